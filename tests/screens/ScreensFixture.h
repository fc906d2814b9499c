#pragma once
// The game scene booted headless on a data folder of its own, up to the main
// menu, with helpers that press widgets and step frames the way a player's
// taps arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "app/Config.h"
#include "app/Driver.h"
#include "app/GameScene.h"
#include "core/Json.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/TempDir.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Board.h"

namespace screenstest {

struct Launch {
    engine::Scene scene;
    std::ostringstream out, err;
    app::Driver driver{scene, out, err};

    Launch() { app::BuildGameScene(scene, &driver); }
    ~Launch() {
        if (!scene.quitRequested()) scene.Quit();
        engine::Prefs::Close();
    }
    GameState& game() { return *GameState::Instance(); }
    GameUI& ui() { return *game().gameUI; }
    Board& board() { return *scene.FindObjectOfType<Board>(true); }
    void Frames(int n) { driver.Frames(n); }
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            driver.Frame();
        }
        return done();
    }
    // For what the services module's own thread brings: `limit` frames, then on,
    // a little apart, for up to ten seconds (a loaded machine holds it back).
    bool FramesUntilCallback(const std::function<bool()>& done, int limit) {
        if (FramesUntil(done, limit)) return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            driver.Frame();
            if (done()) return true;
        }
        return false;
    }
    bool ToMainMenu() {
        return FramesUntil([] { return GameState::currentGameState == gameState::MainMenu; }, 600);
    }
    // A click through the same hit test as the mouse; false when it cannot land.
    bool Press(const std::string& path) {
        auto r = engine::UiSystem::Instance().Press(path);
        if (!r) return false;
        Frames(2);
        return true;
    }
    void Key(engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        engine::Input::InjectKey(key, false);
        Frames(2);
    }
    // Names of the visible screens and dialogs, as the headless dump lists them.
    std::string VisibleScreens() {
        std::string names;
        for (auto* w : engine::UiSystem::Instance().Screens())
            if (w->activeSelf()) names += w->name + " ";
        return names;
    }
};

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetHeadless(true);
        engine::Application::SetPersistentDataPath(dir_.Path().string());
        app::Config::SetForTests(Vantor::Core::Json::Deserialize("{\"countryLookup\":{\"url\":\"\"}}"));
        engine::Input::Reset();
    }
    void TearDown() override {
        app::Config::SetForTests(Vantor::Core::JsonValue());
        engine::Input::Reset();
    }
    engine::test::TempDir dir_;
};

}  // namespace screenstest
