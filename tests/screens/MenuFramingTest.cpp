// The main menu's camera shows the skater whole: from the board under the
// feet to the head, clear of the deck of buttons along the bottom.
#include "ScreensFixture.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "run/GameCharacter.h"
#include "screens/UIMainMenu.h"

using namespace screenstest;

TEST_F(Screens, TheMenuFramesTheWholeSkaterAboveTheDeck) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    run.Frames(120);  // the framing has eased in
    Board& board = run.board();
    ASSERT_TRUE(board.character);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Widget* deck = engine::UiSystem::Instance().FindByName("UIDeck");
    ASSERT_NE(deck, nullptr);
    ASSERT_TRUE(deck->activeInHierarchy());
    const float deckTop = deck->ScreenRect().yMax() / static_cast<float>(engine::Screen::height());

    auto seen = [&](const char* path) {
        engine::Transform* t = board.character->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? camera->WorldToViewportPoint(t->position()) : engine::Vector3();
    };
    // The wheels stand at the figure's origin, the head's top a little over its bone.
    engine::Vector3 wheels = camera->WorldToViewportPoint(board.character->transform().position());
    engine::Vector3 head = seen("Hips/Spine/Spine1/Spine2/Neck/Head");
    EXPECT_GT(wheels.y, deckTop + 0.02f) << "the board is under the deck of buttons";
    EXPECT_LT(head.y + 0.08f, 1.0f) << "the head leaves the screen";
    EXPECT_GT(wheels.x, 0.2f);
    EXPECT_LT(wheels.x, 0.8f);

    // A new player's menu shows the news entry alone (the shipped feed has news):
    // it keeps to the left, off the skater's board and feet.
    auto& menu = *run.ui().panelAs<screens::UIMainMenu>("UIMainMenu");
    ASSERT_TRUE(run.FramesUntilCallback([&] { return menu.newsfeedHolder->activeSelf(); }, 120));
    const engine::Vector2 feet{wheels.x * engine::Screen::width(), (wheels.y + 0.03f) * engine::Screen::height()};
    EXPECT_FALSE(menu.newsfeedHolder->ContainsScreenPoint(feet)) << "the news entry stands over the skater";
}
