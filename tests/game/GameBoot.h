#pragma once
// Launches of the game scene on a data folder of its own, headless, the way
// the skate executable boots: a fresh folder is a first launch, a second
// Launch on the same folder reads back what the first saved. LookupServer is
// a country lookup on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/Config.h"
#include "app/Driver.h"
#include "app/GameScene.h"
#include "core/Json.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/TempDir.h"
#include "game/GameState.h"
#include "game/GameUI.h"

namespace gametest {

class LookupServer {
public:
    // Answers every GET of "/" with status and body, after delay.
    LookupServer(int status, std::string body, std::chrono::milliseconds delay = {}) {
        server_.Get("/", [=](const httplib::Request&, httplib::Response& res) {
            if (delay.count() > 0) std::this_thread::sleep_for(delay);
            res.status = status;
            res.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LookupServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // A loopback address where nothing listens any more.
    static std::string DeadUrl() {
        // A port the system just handed out, bound but never listened on, then closed.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        int port = ntohs(addr.sin_port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// One run of the game scene; quitting (at destruction) saves as the game does.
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

    // Frames until done() holds; the lookup runs in real time, so frames
    // give it a moment while it is in flight. False after realSeconds.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            driver.Frame();
            if (GameState::Instance() && game().countryLookupRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool RunToMainMenu() {
        return RunUntil([] { return GameState::currentGameState == gameState::MainMenu; });
    }
    // Frames on the virtual clock alone.
    void Frames(int n) { driver.Frames(n); }
};

class GameBoot : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetHeadless(true);
        engine::Application::SetPersistentDataPath(dir_.Path().string());
        UseLookup("");
    }
    void TearDown() override { app::Config::SetForTests(Vantor::Core::JsonValue()); }

    void UseLookup(const std::string& url, double connectTimeout = 5, double totalTimeout = 10) {
        std::string cfg = "{\"countryLookup\":{\"url\":\"" + url +
                          "\",\"connectTimeoutSeconds\":" + std::to_string(connectTimeout) +
                          ",\"totalTimeoutSeconds\":" + std::to_string(totalTimeout) + "}}";
        app::Config::SetForTests(Vantor::Core::Json::Deserialize(cfg));
    }

    // Writes values into the folder's store before a launch, as a player's
    // device (or a hostile edit) would have left them.
    void Edit(const std::function<void(engine::PreferenceStore&)>& edit) {
        engine::PreferenceStore store(app::PrefsPath(dir_.Path().string()));
        edit(store);
        ASSERT_TRUE(store.Save());
    }
    engine::PreferenceStore Stored() { return engine::PreferenceStore(app::PrefsPath(dir_.Path().string())); }

    engine::test::TempDir dir_;
};

}  // namespace gametest
