/*
 * Builds objects from JSON template text and checks that the 3D physics components come out with
 * the shapes, masses, layer masks and joint links the data asks for. Layer names and component
 * types are registered before each test, since the templates refer to both by name. The ragdoll is
 * then stepped and released to show that the built parts work together, and a last template with
 * bad data checks the log messages.
 */
#include <gtest/gtest.h>

#include "core/Json.h"
#include "engine/assets/Templates.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/Joint3D.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/physics3d/Ragdoll.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/physics3d/TriggerVolume3D.h"

using namespace engine;
using Vantor::Core::Json;

namespace {
// Templates and layer names outlive a single scene, so they are reset both before and after each
// test. Layer 8 gets its name before any Build, because "Player" in a mask is looked up by name.
struct TemplatesFixture : ::testing::Test {
    Scene scene;
    void SetUp() override {
        Templates::ClearForTests();
        Layers::ResetNames();
        Layers::SetName(8, "Player");
        RegisterPhysics3DComponents();
    }
    void TearDown() override {
        Templates::ClearForTests();
        Layers::ResetNames();
    }
    GameObject* Build(const char* json) {
        return Templates::Build(scene, Json::Deserialize(json), nullptr, "test");
    }
};
}  // namespace

TEST_F(TemplatesFixture, RagdollAndTriggerComeFromTemplateData) {
    // The root carries the Ragdoll but no body of its own; its three bodies sit on Spine, Head and
    // Shin below it. Head's joint names no connected body while Shin's names Spine, which covers
    // both ways of finding one.
    GameObject* skater = Build(R"({"name": "Skater", "position": [0, 3, 0],
        "components": [{"type": "Ragdoll"}],
        "children": [{"name": "Spine", "layer": 8,
            "components": [{"type": "Rigidbody3D", "shape": "capsule", "radius": 0.2, "height": 0.8,
                            "mass": 4, "collisionMask": ["Default", "Player"]}],
            "children": [
                {"name": "Head", "layer": 8, "position": [0, 0.6, 0],
                 "components": [{"type": "Rigidbody3D", "shape": "sphere", "radius": 0.15},
                                {"type": "Joint3D", "anchor": [0, -0.15, 0], "axis": [0, 1, 0]}]},
                {"name": "Shin", "layer": 8, "position": [0, -0.7, 0],
                 "components": [{"type": "Rigidbody3D", "shape": "box", "size": [0.1, 0.5, 0.1], "mass": 2},
                                {"type": "Joint3D", "joint": "hinge", "connectedBody": "Spine",
                                 "anchor": [0, 0.25, 0], "low": -120, "high": 0}]}]}]})");
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_NE(skater, nullptr);
    auto* doll = skater->GetComponent<Ragdoll>();
    ASSERT_NE(doll, nullptr);
    ASSERT_EQ(doll->bodies().size(), 3u);
    auto* spine = skater->transform().Find("Spine")->gameObject()->GetComponent<Rigidbody3D>();
    auto* head = skater->transform().Find("Spine/Head")->gameObject();
    auto* shin = skater->transform().Find("Spine/Shin")->gameObject();
    EXPECT_EQ(spine->shape().type, Shape3DType::Capsule);
    EXPECT_EQ(spine->mass(), 4.0f);
    // "Default" is layer 0 and "Player" layer 8, so the mask is 1 + 256 = 257.
    EXPECT_EQ(spine->collisionMask(), Layers::Bit(0) | Layers::Bit(8));
    EXPECT_EQ(shin->GetComponent<Rigidbody3D>()->shape().size, Vector3(0.1f, 0.5f, 0.1f));
    EXPECT_EQ(head->GetComponent<Joint3D>()->connectedBody(), spine);  // the nearest body above
    EXPECT_EQ(shin->GetComponent<Joint3D>()->connectedBody(), spine);  // by name
    EXPECT_EQ(shin->GetComponent<Joint3D>()->desc().type, Joint3DType::Hinge);
    // Until Release the bodies are kinematic, so physics does not yet throw them about.
    for (auto& b : doll->bodies()) EXPECT_TRUE(b->isKinematic());

    // One frame runs before the release and one after it. By then both joints must be attached,
    // and the doll must move at the x speed of 2 passed to Release.
    scene.Frame(1.0 / 60.0);
    doll->Release({2, 0, 0});
    scene.Frame(1.0 / 60.0);
    EXPECT_TRUE(head->GetComponent<Joint3D>()->attached());
    EXPECT_TRUE(shin->GetComponent<Joint3D>()->attached());
    EXPECT_NEAR(doll->velocity().x, 2.0f, 1e-3f);

    GameObject* coin = Build(R"({"name": "Pickup",
        "components": [{"type": "TriggerVolume3D", "shape": "sphere", "radius": 0.4, "layerMask": ["Player"]}]})");
    auto* trigger = coin->GetComponent<TriggerVolume3D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->layerMask(), Layers::Bit(8));
    EXPECT_EQ(trigger->shape().radius, 0.4f);

    // Must exist before the Build below, whose messages it collects.
    LogCapture log;
    // One build has to report all three problems, so the bad trigger must not stop the joint after
    // it from being handled. Odd has no Rigidbody3D and no parent, which leaves its joint nothing
    // to hold.
    Build(
        R"({"name": "Odd", "components": [{"type": "TriggerVolume3D", "shape": "cone", "layerMask": ["Nope"]},
                                              {"type": "Joint3D"}]})");
    EXPECT_TRUE(log.Contains("unknown shape 'cone'"));
    EXPECT_TRUE(log.Contains("unknown layer 'Nope'"));
    EXPECT_TRUE(log.Contains("joint on Odd has no body"));
}
