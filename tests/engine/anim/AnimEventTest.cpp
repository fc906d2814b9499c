/*
 * Checks when clip events and state-entry callbacks fire as an animator advances. The fixture
 * builds a controller with one-shot and looping clips, and its listener turns each event into a
 * "name@time" string in one shared list. Tests move time either in small frames or in one large
 * jump and then compare that list, so missed, repeated and misordered events all show up. Several
 * animators may use the same controller and listen into the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestControllers.h"
#include "engine/anim/AnimatorInstance.h"

using namespace engine;
using animtest::Advance;

namespace {

struct AnimEvents : ::testing::Test {
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    std::vector<std::string> fired;  // "function@clipTime"

    void SetUp() override {
        // Begin is added last although its time is 0; the tests expect events in time order, not
        // in the order they were added.
        controller->AddClip("HandPlant", 1.0f)
            .AddEvent(0.5f, "Mid")
            .AddEvent(1.0f, "HandPlantFinished")
            .AddEvent(0, "Begin");
        controller->AddClip("Roll", 0.5f, true).AddEvent(0.25f, "Step");
        controller->AddClip("Machine_EnterScene", 2.0f);
        controller->AddClip("Other", 1.0f).AddEvent(0.5f, "OtherMid");
        AnimLayerDef& base = controller->AddLayer("Base");
        base.AddState("Roll", "Roll");
        base.AddState("HandPlant", "HandPlant");
        base.AddState("Enter", "Machine_EnterScene");
        base.AddState("Other", "Other");
        // This layer starts at weight 0 and its state has an event of its own, which must stay
        // silent until the weight is raised.
        controller->AddLayer("Extra", 0).AddState("Other", "Other");
    }
    void Listen(AnimatorInstance& a) {
        a.AddEventListener([this](const AnimationEvent& e) {
            char at[32];
            // %g drops trailing zeros, so 0.5 is written as "@0.5" and 1 as "@1", the form the
            // expected lists use.
            std::snprintf(at, sizeof at, "@%g", static_cast<double>(e.time));
            fired.push_back(e.function + at);
        });
    }
    size_t Count(const std::string& function) const {
        size_t n = 0;
        for (const auto& f : fired) n += f.rfind(function + "@", 0) == 0;
        return n;
    }
};

}  // namespace

TEST_F(AnimEvents, OneShotClipFiresEachEventOnceAtItsTime) {
    AnimatorInstance a(controller);
    Listen(a);
    a.Play("HandPlant");
    // 120 frames make 2 s, twice the clip's length, so an event that repeated after the end would
    // be caught.
    for (int i = 0; i < 120; ++i) {
        a.Update(1.0f / 60.0f);
        float t = (i + 1) / 60.0f;
        // Each event arrives in the frame that reaches its time, not before.
        EXPECT_EQ(Count("Mid"), t >= 0.5f - 1e-4f ? 1u : 0u) << t;
        // The small tolerance absorbs rounding: the animator sums 1/60 steps while t comes from a
        // single division.
        EXPECT_EQ(Count("HandPlantFinished"), t >= 1.0f - 1e-4f ? 1u : 0u) << t;
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"Begin@0", "Mid@0.5", "HandPlantFinished@1"}));
}

TEST_F(AnimEvents, AFrameThatJumpsOverEventsStillFiresThemInOrder) {
    AnimatorInstance a(controller);
    Listen(a);
    a.Play("HandPlant");
    a.Update(0.9f);
    EXPECT_EQ(fired, (std::vector<std::string>{"Begin@0", "Mid@0.5"}));
    a.Update(5.0f);
    EXPECT_EQ(fired.back(), "HandPlantFinished@1");
    // The clip has ended and does not loop, so further time adds nothing to the three events
    // already fired.
    a.Update(1.0f);
    EXPECT_EQ(fired.size(), 3u);

    // Play at a normalised time starts there: earlier events are not replayed.
    fired.clear();
    // 0.6 of a 1 s clip starts at 0.6 s, and the 0.5 s step crosses only the event at 1 s.
    a.Play("HandPlant", 0, 0.6f);
    a.Update(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"HandPlantFinished@1"}));
}

TEST_F(AnimEvents, LoopingClipFiresOncePerPass) {
    AnimatorInstance a(controller);
    Listen(a);
    // No Play is needed, because Roll was added first and is the state the layer starts in. Step
    // is crossed at 0.25, 0.75, 1.25 and 1.75 s.
    Advance(a, 2.0f);  // four passes of 0.5 s
    EXPECT_EQ(Count("Step"), 4u);
    fired.clear();
    a.Update(1.0f);  // two more passes in one frame
    EXPECT_EQ(Count("Step"), 2u);
    fired.clear();
    a.SetSpeed(0);
    Advance(a, 1.0f);
    EXPECT_TRUE(fired.empty()) << "a frozen animator fires nothing";
}

TEST_F(AnimEvents, AVanishinglyShortLoopStillFiresAtMostSixteenPassesAFrame) {
    // Pass numbers beyond double precision: the frame must still end.
    controller->AddClip("Blip", 1e-25f, true).AddEvent(0, "Blip");
    controller->layers[0].AddState("Blip", "Blip");
    AnimatorInstance a(controller);
    Listen(a);
    a.Play("Blip");
    for (int frame = 1; frame <= 3; ++frame) {
        a.Update(1.0f / 60.0f);
        EXPECT_GE(Count("Blip"), 1u);
        // The list is not cleared between frames, so the limit grows by 16 with each one.
        EXPECT_LE(Count("Blip"), 16u * static_cast<size_t>(frame));
    }
}

TEST_F(AnimEvents, EventsOfAFadingOutStateStillFire) {
    AnimatorInstance a(controller);
    Listen(a);
    a.Play("HandPlant", 0, 0.8f);
    a.CrossFadeInFixedTime("Other", 0.5f);
    // HandPlant moves from 0.8 to 1.1 s and crosses its end while still fading out; Other has only
    // reached 0.3 s, before its event at 0.5 s.
    Advance(a, 0.3f);
    EXPECT_EQ(Count("HandPlantFinished"), 1u);
    EXPECT_EQ(Count("OtherMid"), 0u);
    Advance(a, 0.3f);
    EXPECT_EQ(Count("OtherMid"), 1u);
}

TEST_F(AnimEvents, LayersAtZeroWeightFireNoEvents) {
    AnimatorInstance a(controller);
    Listen(a);
    a.Play("Roll", 0);
    Advance(a, 1.0f);
    EXPECT_EQ(Count("OtherMid"), 0u);
    a.SetLayerWeight(1, 1);
    // Starts Other again from 0, so its event at 0.5 s is crossed exactly once in the second that
    // follows.
    a.Play("Other", 1);
    Advance(a, 1.0f);
    EXPECT_EQ(Count("OtherMid"), 1u);
}

TEST_F(AnimEvents, EventsAddedAtRunTimeStayWithThisAnimator) {
    AnimatorInstance a(controller);
    AnimatorInstance b(controller);
    Listen(a);
    Listen(b);
    // Looks the clip up by part of its name.
    std::string clip = a.FindClipName("EnterScene");
    ASSERT_EQ(clip, "Machine_EnterScene");
    ASSERT_TRUE(a.AddClipEvent(clip, 1.0f, "EnterSceneFinished"));
    EXPECT_FALSE(a.AddClipEvent("NoClip", 1.0f, "X"));
    a.Play("Enter");
    b.Play("Enter");
    Advance(a, 0.9f);
    EXPECT_TRUE(fired.empty());
    Advance(a, 0.2f);
    // b plays the same clip past 1 s and listens into the same list, so an event leaking through
    // the shared controller would appear twice.
    Advance(b, 1.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"EnterSceneFinished@1"}));
}

TEST_F(AnimEvents, StateEnterHookSeesEveryEntryAndMayChangeState) {
    AnimatorInstance a(controller);
    std::vector<std::string> entered;
    int id = a.AddStateEnterListener([&](int layer, const std::string& state) {
        entered.push_back(std::to_string(layer) + ":" + state);
        // Changes state from inside the callback. The name is recorded before the nested Play, so
        // Other stands ahead of Roll in the list, and Roll must still be current once the outer
        // call returns.
        if (state == "Other") a.Play("Roll");  // a behaviour that redirects
    });
    a.Play("HandPlant");
    a.CrossFadeInFixedTime("Other", 0.1f);
    // Entries are reported during Play and CrossFadeInFixedTime themselves; no Update has run yet.
    EXPECT_EQ(entered, (std::vector<std::string>{"0:HandPlant", "0:Other", "0:Roll"}));
    EXPECT_EQ(a.GetCurrentStateName(), "Roll");
    a.RemoveStateEnterListener(id);
    a.Play("HandPlant");
    EXPECT_EQ(entered.size(), 3u);
}
