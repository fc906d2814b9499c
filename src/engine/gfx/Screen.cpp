/*
 * Holds the screen metrics in file-level variables, written through the setters and read through
 * the getters. The size and dpi setters replace unusable values, so the scale derived from the
 * size stays above zero.
 */
#include "engine/gfx/Screen.h"

#include <algorithm>

namespace engine {
namespace {
// Main-thread state, like the rest of the scene.
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
float g_dpi = Screen::kDefaultDpi;
bool g_fullScreen = false;
int g_sleepTimeout = -1;
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
float Screen::dpi() {
    return g_dpi;
}
bool Screen::fullScreen() {
    return g_fullScreen;
}
int Screen::minScreenLength() {
    return std::min(g_width, g_height);
}
float Screen::screenScale() {
    // The default 1280 x 720 has a shorter side of 720 and so a scale of 1.125.
    return static_cast<float>(minScreenLength()) / 640.0f;
}
int Screen::sleepTimeout() {
    return g_sleepTimeout;
}

void Screen::SetSize(int width, int height) {
    // A minimised window reports 0; keep the scale meaningful.
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}
void Screen::SetDpi(float dpi) {
    // The comparison also fails for NaN, which therefore gives the default too.
    g_dpi = dpi > 0 ? dpi : kDefaultDpi;
}
void Screen::SetFullScreen(bool on) {
    g_fullScreen = on;
}
void Screen::SetSleepTimeout(int seconds) {
    g_sleepTimeout = seconds;
}

void Screen::Reset() {
    g_width = kDefaultWidth;
    g_height = kDefaultHeight;
    g_dpi = kDefaultDpi;
    g_fullScreen = false;
    g_sleepTimeout = -1;
}

}  // namespace engine
