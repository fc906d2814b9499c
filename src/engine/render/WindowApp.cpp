/*
 * Runs a scene in an SDL window: events go in, the scene advances, and its cameras and ImGui
 * screens are drawn and swapped to the display. WindowSession::Open starts the font atlas on a
 * worker while Window brings up SDL and OpenGL, then fetches the shader programs and attaches
 * ImGui and Input. Each Step pumps events, runs one scene frame, calls Draw, takes any screenshot
 * due and swaps; Present only draws and swaps. Window keeps the drawable size and the
 * points-to-pixels scale that input, the UI and the cameras share. GL objects here are made and
 * freed with the window's context current, so Impl holds the window longer than their owners.
 */
#include "engine/render/WindowApp.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

#include "engine/core/ExternalPages.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlKeys.h"
#include "engine/render/UiRenderer.h"

namespace engine {
namespace {

// Accepts only a whole decimal number: "720" passes, while "", "+5", " 5", "720p" and a value
// beyond int64_t are refused. A minus sign is accepted, so callers check the range themselves.
bool ParseInt(std::string_view s, int64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops quietly at the first character it can't use; the pointer check is what
    // turns "12a" into a failure rather than 12.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Owns the SDL video subsystem, the window and its GL context, and turns SDL events into Input
// calls. It must outlive whatever holds GL objects made in its context.
class Window {
public:
    ~Window() { Close(); }

    // Each failure returns at once and leaves what was already made in the fields; Close, run by
    // the destructor, takes down just that much.
    bool Open(const WindowOptions& o) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Window: no video: ") + SDL_GetError());
            return false;
        }
        videoUp_ = true;
        // Outside pages open in the system's browser through SDL, never a shell.
        ExternalPages::SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        // These must be set before SDL_CreateWindow, because the window's pixel format (double
        // buffer, depth bits) is chosen when it is created.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!window_) {
            Log::Error(std::string("Window: cannot create: ") + SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
            return false;
        }
        // Both the swap interval and the loading of GL functions act on the current context, so
        // this comes before them.
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        const char* missing = nullptr;
        if (!gl::Load(&missing)) {
            Log::Error(std::string("Window: OpenGL function missing: ") + (missing ? missing : "?"));
            return false;
        }
        Log::Write(std::string("Window: OpenGL ") + reinterpret_cast<const char*>(gl::GetString(GL_VERSION)) +
                   " on " + reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + ", video driver " +
                   SDL_GetCurrentVideoDriver());
        return true;
    }

    // The window's size and density into Screen, once the scene may read them.
    void Publish(const WindowOptions& o) {
        // Falls back to 96 dots per inch when the window's display can't be found or doesn't
        // report its density.
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(window_);
        Screen::SetDpi(display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 ? ddpi
                                                                                                : 96.0f);
        Screen::SetFullScreen(o.fullscreen);
        UpdateSize();
    }

    // A short-lived context sharing objects with the window's, current while
    // shaders compile: the compiler's memory goes with it (see ProgramCache).
    // Null, and the window's context current, when the driver cannot make one.
    SDL_GLContext OpenCompileContext() {
        // Sharing is with whichever context is current at this moment, so the window's must be.
        // SDL makes the new context current as it creates it. The attribute is then put back to 0,
        // so that a context made later doesn't share by accident.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        SDL_GLContext c = SDL_GL_CreateContext(window_);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (!c) {
            Log::Write(std::string("Window: shaders compiled in the window's context: ") + SDL_GetError());
            SDL_GL_MakeCurrent(window_, context_);
        }
        return c;
    }

    // Counterpart of OpenCompileContext, and does nothing for its null. The window's context is
    // made current before the other is deleted, since deleting the current one would leave GL
    // calls with no context; linked programs live on because the two share objects.
    void CloseCompileContext(SDL_GLContext c) {
        if (!c) return;
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_DeleteContext(c);
#ifdef __GLIBC__
        // The compiler's megabytes lie freed among what stays; hand their
        // pages back now rather than leave them resident until reused.
        malloc_trim(0);
#endif
    }

    // Takes things down in the reverse of their making: context, window, subsystem. The fields are
    // cleared at the end, so a second call finds nothing left to free.
    void Close() {
        if (context_) SDL_GL_DeleteContext(context_);
        ExternalPages::SetOpener(nullptr);
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        context_ = nullptr;
        window_ = nullptr;
        videoUp_ = false;
    }

    // Recomputes pixels per window point: a window of 1280x720 points with a drawable of 2560x1440
    // gives 2 on both axes. A window size of 0 gives 1 instead of a division by zero. Screen
    // receives the size in pixels, not points.
    void UpdateSize() {
        SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        scaleX_ = w > 0 ? static_cast<float>(drawW_) / w : 1.0f;
        scaleY_ = h > 0 ? static_cast<float>(drawH_) / h : 1.0f;
        Screen::SetSize(drawW_, drawH_);
    }

    // Reads the current state from the window's own flags, so no separate flag can drift from it.
    // The size is refreshed right here, without waiting for SDL's size event.
    void ToggleFullscreen() {
        bool on = !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Screen::SetFullScreen(on);
        UpdateSize();
    }

    // Pixels from the bottom-left, from window points from the top-left.
    float X(float x) const { return x * scaleX_; }
    // Flips the axis on pixel rows numbered from 0: with a drawable 1440 high and a scale of 2, y
    // = 0 becomes 1439 and y = 100 becomes 1239.
    float Y(float y) const { return static_cast<float>(drawH_ - 1) - y * scaleY_; }

    // Feeds the frame's events to ImGui and Input; false when the window was closed.
    bool Pump(Scene& scene, bool imguiUp) {
        // The queue is emptied even after a quit or close event, so later events of the same frame
        // still reach Input.
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            if (imguiUp) ImGui_ImplSDL2_ProcessEvent(&e);
            // Debug panels under the pointer keep presses and typing to themselves.
            bool uiMouse = imguiUp && ImGui::GetIO().WantCaptureMouse;
            // ImGui settles both capture flags in its NewFrame, so what is tested here reflects
            // the panels as they stood in the last drawn frame.
            bool uiKeys = imguiUp && ImGui::GetIO().WantCaptureKeyboard;
            switch (e.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_RESIZED)
                        UpdateSize();
                    // Keys or buttons let go while another window has the focus may never be
                    // reported here; releasing them all now keeps them from staying held.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectReleaseAll();
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    scene.Pause(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    scene.Pause(false);
                    break;
                case SDL_MOUSEMOTION:
                    // Moves are passed on even when ImGui wants the mouse, so Input's pointer
                    // position stays current for the release that may follow.
                    Input::InjectPointerMove(X(e.motion.x), Y(e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // SDL numbers the buttons left 1, middle 2, right 3, while Input is given left
                    // 0, right 1, middle 2, so the order has to be mapped, not shifted. Other
                    // buttons become -1 and are dropped.
                    int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                            : e.button.button == SDL_BUTTON_RIGHT  ? 1
                            : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : -1;
                    if (b < 0) break;
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        if (!uiMouse) Input::InjectPointerDown(X(e.button.x), Y(e.button.y), b);
                    } else {
                        Input::InjectPointerUp(X(e.button.x), Y(e.button.y),
                                               b);  // a release is never held back
                    }
                    break;
                }
                case SDL_MOUSEWHEEL:
                    if (!uiMouse)
                        Input::InjectScroll(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Touches skip the points-to-pixels scale, since SDL gives them as shares of
                    // the window: y = 0.25 on a drawable 1440 high lands at 1080 from the bottom.
                    TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
                    // Finger positions are 0..1 from the top-left.
                    Input::InjectTouch(static_cast<int>(e.tfinger.fingerId), phase, e.tfinger.x * drawW_,
                                       (1.0f - e.tfinger.y) * drawH_);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    bool down = e.type == SDL_KEYDOWN;
                    // Auto-repeat sends further key-downs while a key is held; dropping them
                    // leaves one press for each time the key goes down.
                    if (down && e.key.repeat) break;
                    SDL_Keycode k = e.key.keysym.sym;
                    // The press that toggles fullscreen is kept from the scene. Enter without Alt
                    // falls through and is handled as an ordinary key.
                    if (down && (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) &&
                                                   (e.key.keysym.mod & KMOD_ALT)))) {
                        ToggleFullscreen();
                        break;
                    }
                    KeyCode key = KeyFromSdl(k);
                    // Only presses are withheld when ImGui wants the keyboard. A release goes
                    // through regardless, or a key pressed before a panel took the focus would
                    // stay down.
                    if (key != KeyCode::None && !(down && uiKeys)) Input::InjectKey(key, down);
                    break;
                }
                case SDL_TEXTINPUT:
                    if (!uiKeys) Input::InjectText(e.text.text);
                    break;
                default:
                    break;
            }
        }
        return open;
    }

    // Call after drawing and before the swap: the back buffer's contents are undefined once it has
    // been swapped.
    bool Screenshot(const std::string& path) {
        std::vector<uint8_t> pixels(static_cast<size_t>(drawW_) * static_cast<size_t>(drawH_) * 3);
        // Rows of three-byte pixels need not end on a multiple of four. At a width of 1281 a row
        // is 3843 bytes; GL's default alignment of 4 would pad it to 3844 and write past the end
        // of the vector.
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadBuffer(GL_BACK);
        gl::ReadPixels(0, 0, drawW_, drawH_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        bool ok = WritePng(path, drawW_, drawH_, 3, pixels.data(), true);
        Log::Write(ok ? "Screenshot written: " + path : "Screenshot failed: " + path);
        return ok;
    }

    // UI coordinates in drawable pixels, as Screen and Input count them, also
    // on high-density displays where SDL's window points are larger.
    void ImGuiInPixels(ImGuiIO& io) const {
        // At one pixel per point on both axes SDL's numbers are already pixels, and ImGui's values
        // can stay as the backend set them.
        if (scaleX_ == 1.0f && scaleY_ == 1.0f) return;
        io.DisplaySize = ImVec2(static_cast<float>(drawW_), static_cast<float>(drawH_));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        // ImGui marks an absent mouse with -FLT_MAX; scaling that would overflow to infinity, so
        // it is left as it is.
        if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x * scaleX_, io.MousePos.y * scaleY_);
    }

    bool minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
    SDL_Window* window() const { return window_; }
    SDL_GLContext context() const { return context_; }
    int width() const { return drawW_; }
    int height() const { return drawH_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    // Set only once SDL_InitSubSystem has succeeded. SDL counts these calls, so Close must not
    // quit a subsystem this object never started.
    bool videoUp_ = false;
    // The drawable's size in pixels, which can exceed the window's size in points. It stays at 1x1
    // until the first UpdateSize.
    int drawW_ = 1, drawH_ = 1;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace

// Options are written as they are read, so after a failure those before the bad one have already
// been changed. argv[0], the program's name, is skipped.
bool ParseWindowArgs(int argc, const char* const* argv, WindowOptions& o, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--screenshot") {
            if (!hasValue) return fail("--screenshot needs a file");
            o.screenshotPath = argv[++i];
        } else if (a == "--at-frame" || a == "--frames") {
            int64_t n = 0;
            // The value is read ahead at i + 1, and i moves past it only after it has been
            // accepted. That step keeps the value from being looked at as an option on the next
            // turn.
            if (!hasValue || !ParseInt(argv[i + 1], n) || n < 1)
                return fail(std::string(a) + " needs a frame count of 1 or more");
            ++i;
            (a == "--frames" ? o.maxFrames : o.screenshotFrame) = n;
        } else if (a == "--size") {
            if (!hasValue) return fail("--size needs WIDTHxHEIGHT");
            std::string_view v = argv[++i];
            // "1280x720" splits at index 4 into "1280" and "720". "1280x720x2" is refused, because
            // "720x2" isn't wholly a number.
            size_t x = v.find('x');
            int64_t w = 0, h = 0;
            if (x == std::string_view::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail("--size needs WIDTHxHEIGHT, each 64 to 16384");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--fixed-dt") {
            // atof gives 0 for text that is no number, and a missing value is 0 too, so both fail
            // the range test. The test is written as a negated "in range" so that NaN, for which
            // every comparison is false, is refused as well.
            double v = hasValue ? std::atof(argv[i + 1]) : 0;
            if (!(v > 0 && v <= 1)) return fail("--fixed-dt needs seconds per frame, above 0 and at most 1");
            o.fixedFrameTime = v;
            ++i;
        } else if (a == "--scene-scale") {
            double v = hasValue ? std::atof(argv[i + 1]) : 0;
            // Same form as for --fixed-dt: 0.5 passes, while 0.2, 1.5, NaN and plain text are
            // refused.
            if (!(v >= 0.25 && v <= 1)) return fail("--scene-scale needs a share from 0.25 to 1");
            o.sceneScale = static_cast<float>(v);
            ++i;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        }
    }
    // Words that match no option were passed over without an error, which lets a caller read its
    // own arguments from the same argv.
    return true;
}

// Starts video only to ask about it and quits it again. SDL counts subsystem starts, so a window
// already open elsewhere keeps its own.
bool DisplayAvailable(bool allowOffscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view d = driver ? driver : "";
    // The "dummy" driver draws nowhere and is refused whatever the caller allows. The name is
    // compared before SDL_QuitSubSystem, while the driver it belongs to is still up.
    bool ok = SDL_GetNumVideoDisplays() > 0 && d != "dummy" && (allowOffscreen || d != "offscreen");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

// A font atlas's texture: its one-channel coverage read as (1, 1, 1, a),
// which is what ImGui's RGBA copy of it holds, in a quarter of the memory
// (the software renderer keeps its own copy of every texture).
class AtlasTexture {
public:
    ~AtlasTexture() { Release(); }
    // May be called again after the atlas is rebuilt: the old texture goes first, and the atlas is
    // given the new one's name.
    void Upload(ImFontAtlas& atlas) {
        Release();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Builds the atlas first if that hasn't happened yet. The pixels stay the atlas's property
        // and are valid until ClearTexData below.
        atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
        gl::GenTextures(1, &texture_);
        gl::BindTexture(GL_TEXTURE_2D, texture_);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        // One byte per pixel means rows of w bytes with no padding, whereas GL's default expects
        // each row to start on a multiple of four.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)));
        // TexImage2D has taken its copy by now, so the pixels in memory can go. The glyph
        // positions, which text layout needs, remain in the atlas.
        atlas.ClearTexData();
    }
    void Release() {
        if (texture_) gl::DeleteTextures(1, &texture_);
        texture_ = 0;
    }

private:
    GLuint texture_ = 0;
};

// The font page of characters met after load, in its own texture.
class FontPage {
public:
    // The old texture is released even if no page gets built, so a failed build leaves none
    // behind.
    void Rebuild() {
        texture_.Release();
        if (Fonts::BuildPage(atlas_)) texture_.Upload(atlas_);
    }

private:
    ImFontAtlas atlas_;
    AtlasTexture texture_;
};

// The order of the members matters, since they are destroyed from the last to the first: the UI,
// the renderer, the scene target and the font textures go while the window still holds their GL
// context, and the atlas goes after the window.
struct WindowSession::Impl {
    // Held by reference, so the scene must outlive the session; the options beside it are a copy.
    Scene& scene;
    WindowOptions o;
    // Shared with the ImGui context, which leaves it alone at its end.
    std::unique_ptr<ImFontAtlas> atlas = std::make_unique<ImFontAtlas>();
    Window window;
    AtlasTexture fontTexture;  // the main atlas's
    FontPage fontPage;
    RenderTexturePtr sceneTarget;  // the scene below full resolution
    GlRenderer renderer;
    UiRenderer ui;
    DrawListBuilder drawList;
    // Set once the window, the programs and the fonts are ready. Until then Step and Present do
    // nothing, and the destructor has nothing to detach.
    bool open = false;
    bool imgui = false;
    bool screenshotRun = false;
    // Never cleared once set: from then on Step returns false and Present draws nothing.
    bool ended = false;
    bool warming = true;  // the renderer's shader states, one a frame
    Uint64 freq = 0, last = 0;
    // Frames drawn by Step, not by Present or while minimised; maxFrames is measured against this.
    int64_t frames = 0;
    int result = 0;

    Impl(Scene& s, const WindowOptions& options) : scene(s), o(options) {}
};

WindowSession::WindowSession(Scene& scene, const WindowOptions& options)
    : impl_(std::make_unique<Impl>(scene, options)) {}

// Runs before impl_ is freed, so the window and the renderer still exist here. The SDL backend
// keeps its state in the ImGui context and has to shut down before that context is destroyed. The
// active renderer is cleared last, so that Renderer isn't left pointing at a freed object.
WindowSession::~WindowSession() {
    if (!impl_->open) return;
    Input::Detach();
    if (impl_->imgui) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    Renderer::SetActive(nullptr);
}

bool WindowSession::Open(const std::function<void()>& alongside) {
    Impl& m = *impl_;
    // The font atlas needs no GL: it is rasterised while the window and its
    // context come up, after whatever the caller builds meanwhile (its texts
    // are the atlas's characters).
    Fonts::SetOptions(m.o.fonts);
    // The worker uses m and alongside by reference. A future from std::async waits for its task
    // when destroyed, so the early returns below can't leave the worker running on references that
    // have gone.
    std::future<bool> fonts = std::async(std::launch::async, [&m, &alongside] {
        if (alongside) alongside();
        return Fonts::Build(*m.atlas);
    });
    if (!m.window.Open(m.o)) return false;
    std::vector<ProgramSource> sources = GlRenderer::ProgramSources();
    // The UI's source goes in last so that its program can be taken off the end of the result,
    // leaving the renderer exactly the programs for its own sources.
    sources.push_back(UiRenderer::Source());
    ProgramCache cache(m.o.programCachePath);
    std::vector<unsigned> programs = cache.Programs(sources, [&m](const std::function<void()>& compile) {
        // The temporary context is closed inside this callback, so the window's own is current
        // again by the time the renderers are initialised.
        SDL_GLContext context = m.window.OpenCompileContext();
        compile();
        m.window.CloseCompileContext(context);
    });
    Log::Write("Window: shader programs: " + std::to_string(cache.loaded()) + " kept from the last launch, " +
               std::to_string(cache.compiled()) + " compiled");
    const unsigned uiProgram = programs.back();
    programs.pop_back();
    if (!m.renderer.Init(programs) || !m.ui.Init(uiProgram)) return false;
    // Waits for the worker. From here on the main thread has the atlas to itself, and the scene
    // can be told the window's size.
    fonts.get();  // rethrows what the worker threw
    m.window.Publish(m.o);
    m.open = true;
    Renderer::SetActive(&m.renderer);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext(m.atlas.get());
    m.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui_ImplSDL2_InitForOpenGL(m.window.window(), m.window.context());
    io.BackendRendererName = "skate";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // long lists need no splitting
    io.FontDefault = Fonts::main();  // debug panels too
    // io.Fonts is the session's own atlas, handed to CreateContext above.
    m.fontTexture.Upload(*io.Fonts);

    Input::Attach(m.scene);
    if (!m.o.screenshotPath.empty()) Renderer::RequestScreenshot(m.o.screenshotPath, m.o.screenshotFrame);
    m.screenshotRun = !m.o.screenshotPath.empty() && m.o.quitAfterScreenshot;
    m.freq = SDL_GetPerformanceFrequency();
    // The clock starts at the very end, so the first real-time frame doesn't count the time spent
    // loading.
    m.last = SDL_GetPerformanceCounter();
    return true;
}

int WindowSession::result() const { return impl_->result; }

bool WindowSession::Step(double frameTime) {
    Impl& m = *impl_;
    if (!m.open || m.ended) return false;
    Scene& scene = m.scene;
    const WindowOptions& o = m.o;
    Uint64 start = SDL_GetPerformanceCounter();
    if (!m.window.Pump(scene, true)) {
        scene.Quit();
        m.ended = true;
        return false;
    }
    // A frameTime of 0 or more wins, then the fixed time from the options, then the measured time:
    // 16,000,000 ticks at 1,000,000,000 a second give 0.016. Since 0 is a valid step, only a
    // negative value means "not given".
    double dt = frameTime >= 0           ? frameTime
                : o.fixedFrameTime > 0 ? o.fixedFrameTime
                                       : static_cast<double>(start - m.last) / static_cast<double>(m.freq);
    // Updated whichever source dt came from, so a later real-time step measures from this one.
    m.last = start;
    if (o.beforeFrame) o.beforeFrame(scene);
    scene.Frame(dt);

    if (m.window.minimised()) {
        // Nothing to show: keep the game running without spinning a core.
        SDL_Delay(10);
        // A minimised step returns before drawing, so it isn't counted in frames, takes no
        // screenshot and doesn't call afterFrame; only the scene's own wish to quit ends the
        // session here.
        m.ended = scene.quitRequested();
        return !m.ended;
    }
    Draw();

    ++m.frames;
    bool shotTaken = false;
    // Several screenshots may be due on one frame, so they are taken until an empty path comes
    // back, all before the swap while the back buffer still holds this picture.
    for (std::string path = Renderer::TakeDueScreenshot(scene.time().frameCount); !path.empty();
         path = Renderer::TakeDueScreenshot(scene.time().frameCount)) {
        // A failed write changes the exit code but still counts as taken, so a screenshot run ends
        // instead of waiting for a file that won't come.
        if (!m.window.Screenshot(path)) m.result = 2;
        shotTaken = true;
    }
    SDL_GL_SwapWindow(m.window.window());
    if (o.afterFrame)
        o.afterFrame(scene,
                     static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(m.freq));

    // A screenshot run also waits until no request is pending, so pictures asked for at later
    // frames are still taken.
    if (scene.quitRequested() || (o.maxFrames > 0 && m.frames >= o.maxFrames) ||
        (m.screenshotRun && shotTaken && Renderer::pendingScreenshots() == 0))
        m.ended = true;
    return !m.ended;
}

void WindowSession::Present() {
    Impl& m = *impl_;
    if (!m.open || m.ended) return;
    // No events are read and neither the frame count nor the last-step time changes. While only
    // Present has drawn, the count is 0 and Draw leaves the shader warm-up alone.
    const Uint64 start = SDL_GetPerformanceCounter();
    Draw();
    SDL_GL_SwapWindow(m.window.window());
    if (m.o.afterFrame)
        m.o.afterFrame(m.scene,
                       static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(m.freq));
}

// The scene's cameras and the UI into the back buffer.
void WindowSession::Draw() {
    Impl& m = *impl_;
    Scene& scene = m.scene;
    const WindowOptions& o = m.o;
    ImGuiIO& io = ImGui::GetIO();
    m.renderer.BeginFrame();
    // A new language: its atlas, once. Characters met since the last frame: a
    // page of their own, the atlas stays.
    if (Fonts::needsRebuild()) {
        // Must come before ImGui::NewFrame, which locks the atlas until the frame is rendered. The
        // rebuild replaces the fonts, so the default font and the texture are set again.
        Fonts::Build(*io.Fonts);
        io.FontDefault = Fonts::main();
        m.fontTexture.Upload(*io.Fonts);
    }
    if (Fonts::pagePending()) m.fontPage.Rebuild();
    // The UI is built first (drawn last): a screen whose opaque backdrop
    // covers the window hides the scene, which is then not drawn at all.
    ImGui_ImplSDL2_NewFrame();
    // The backend has just written the size and mouse position in window points, and
    // ImGui::NewFrame is about to read them; the change to pixels only works between the two.
    m.window.ImGuiInPixels(io);
    ImGui::NewFrame();
    Renderer::RunOverlays();
    scene.RunGui();
    ImGui::Render();
    // Read after the overlays and the scene's GUI have run, since they are what decides it for
    // this frame.
    const bool uiCovers = Renderer::screenCovered();
    auto clearScreen = [&] {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, m.window.width(), m.window.height());
        gl::ClearColor(0, 0, 0, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    // The screen's cameras into a smaller target when the scene is scaled down.
    const float scale = std::clamp(o.sceneScale, 0.25f, 1.0f);
    // Rounded to the nearest pixel and never below 1: 1366 at a scale of 0.75 is 1024.5 and
    // becomes 1025.
    const int sw = std::max(1, static_cast<int>(std::lround(m.window.width() * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(m.window.height() * scale)));
    // At full scale the cameras draw straight to the window and the smaller target is freed.
    // Otherwise it is kept between frames and remade only when its size changes.
    if (scale >= 1.0f) {
        m.sceneTarget.reset();
    } else if (!m.sceneTarget || m.sceneTarget->width != sw || m.sceneTarget->height != sh) {
        m.sceneTarget = std::make_shared<RenderTexture>(sw, sh);
    }
    // Cameras drawing into textures first, so screens can show what they drew.
    bool screenDrawn = false;
    for (Camera* cam : Camera::DrawOrder()) {
        const bool toScreen = !cam->targetTexture;
        // Only the cameras that draw to the screen are skipped; those with a texture still run, as
        // the UI may show what they drew.
        if (toScreen && uiCovers) continue;
        if (toScreen && !screenDrawn) {
            screenDrawn = true;
            // Whatever the cameras leave uncovered is black, not last frame's
            // picture; a first camera over the whole screen clears it anyway.
            const Rect& r = cam->rect;
            // The camera's rectangle is in shares of the screen. A left half, from x = 0 to 0.5,
            // fails the xMax test, so everything is cleared to black first.
            bool covers = cam->clearColor && r.x <= 0 && r.y <= 0 && r.xMax() >= 1 && r.yMax() >= 1;
            if (m.sceneTarget) {
                ViewSetup black;  // an empty pass clears the whole target
                black.target = m.sceneTarget;
                black.width = sw;
                black.height = sh;
                if (!covers) m.renderer.Draw({}, black);
            } else if (!covers) {
                clearScreen();
            }
        }
        const std::vector<DrawItem>& items = m.drawList.Build(scene, *cam);
        if (toScreen && m.sceneTarget) {
            ViewSetup v = ViewSetup::FromCamera(*cam, sw, sh);
            v.target = m.sceneTarget;
            m.renderer.Draw(items, v);
        } else {
            m.renderer.Draw(items, *cam, m.window.width(), m.window.height());
        }
    }
    // Reached when no camera draws to the screen or the UI hides them all. The back buffer's
    // contents are undefined after a swap, so it needs clearing even then.
    if (!screenDrawn) clearScreen();
    if (screenDrawn && m.sceneTarget) {
        m.renderer.BlitToScreen(m.sceneTarget, m.window.width(), m.window.height());
        // The cameras worked at the target's size; the UI pass below needs the whole window.
        gl::Viewport(0, 0, m.window.width(), m.window.height());
    }
    m.renderer.EndFrame();
    Renderer::SetLastStats(m.renderer.stats());
    // Called once per drawn frame until WarmUp returns false, which spreads the work instead of
    // stalling a single frame.
    if (m.warming && m.frames > 0) m.warming = m.renderer.WarmUp();  // after the first frame is up

    // Last, so that it blends over the finished scene at full resolution. ImGui's draw data stays
    // valid until its next NewFrame.
    m.ui.Render(ImGui::GetDrawData());
}

int RunWindow(Scene& scene, const WindowOptions& o) {
    WindowSession session(scene, o);
    if (!session.Open()) return 1;
    // The body is empty because Step does the whole frame and returns false when the session is
    // over.
    while (session.Step()) {
    }
    return session.result();
}

}  // namespace engine
