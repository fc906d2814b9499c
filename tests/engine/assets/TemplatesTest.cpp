/*
 * Checks that object hierarchies are built from JSON template files or from builders registered in
 * code. The fixture writes small templates to a temporary assets root, registers a test component
 * and a layer resolver, and clears the shared registry around each test. Instantiate then looks up
 * a name, builds the object with its children and components, and returns null with a logged line
 * when the name or file is unusable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Test component that notes in Awake whether its speed had been set by then. The note tells apart
// a factory that runs before Awake from one that runs after it, which the final value of speed
// could not show.
struct Spin : Component {
    float speed = 0;
    bool awokeWithSpeed = false;
    void Awake() override { awokeWithSpeed = speed != 0; }
};

// The process id in the folder name keeps test processes that run at the same time out of each
// other's files. The root has to be set and the registry filled before a test instantiates
// anything.
struct TemplatesTest : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("skate-templates-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(root / "Prefabs");
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before a test reads it.
        std::ofstream(root / "Prefabs/Coin.json") << R"({"name":"Coin","layer":"Coin","position":[1,2,3],
            "components":[{"type":"Spin","speed":2.5}],
            "children":[{"name":"Mesh","scale":[2,2,2]},{"name":"Glow","active":false}]})";
        // The JSON stops in the middle of an object, so the file is found but cannot be parsed.
        std::ofstream(root / "Prefabs/Broken.json") << R"({"name":)";
        Assets::SetRoot(root.string());
        // The registry is static and outlives a test, so a builder left by another one must go
        // before the new registrations.
        Templates::ClearForTests();
        Templates::RegisterComponent("Spin", [](GameObject* o, const Vantor::Core::JsonValue& p) {
            auto* s = o->AddComponent<Spin>();
            // Find's result is used without a null check, so a template that uses Spin here must
            // give a speed.
            s->speed = static_cast<float>(p.Find("speed")->AsDouble());
            return s;
        });
        Templates::SetLayerResolver([](std::string_view n) { return n == "Coin" ? 9 : -1; });
    }
    void TearDown() override {
        Templates::ClearForTests();
        fs::remove_all(root);
    }
};
}  // namespace

TEST_F(TemplatesTest, BuildsHierarchyFromFileWithParametersBeforeAwake) {
    Scene scene;
    GameObject* coin = Templates::Instantiate(scene, "Prefabs/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->layer(), 9);
    EXPECT_EQ(coin->transform().position(), Vector3(1, 2, 3));
    auto* spin = coin->GetComponent<Spin>();
    ASSERT_NE(spin, nullptr);
    // True only if the factory's 2.5 was in place when Awake ran.
    EXPECT_TRUE(spin->awokeWithSpeed);
    ASSERT_NE(coin->transform().Find("Mesh"), nullptr);
    // The coin sets no scale of its own, so the mesh's world scale equals its local 2.
    EXPECT_EQ(coin->transform().Find("Mesh")->lossyScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(coin->transform().Find("Glow")->gameObject()->activeSelf());
    // A second instance is a separate hierarchy.
    EXPECT_NE(Templates::Instantiate(scene, "Prefabs/Coin"), coin);
}

TEST_F(TemplatesTest, MissingBrokenAndEscapingNamesFailWithALineNamingThem) {
    Scene scene;
    LogCapture log;
    EXPECT_EQ(Templates::Instantiate(scene, "Prefabs/Nope"), nullptr);
    EXPECT_TRUE(log.Contains("template not found: 'Prefabs/Nope'"));
    EXPECT_EQ(Templates::Instantiate(scene, "Prefabs/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Broken.json"));
    EXPECT_EQ(Templates::Instantiate(scene, "../../etc/passwd"), nullptr);
    EXPECT_FALSE(Assets::Resolve("../x").has_value());
    EXPECT_FALSE(Assets::Resolve("/etc/passwd").has_value());
    // None of the failures above may leave a partly built object in the scene.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(TemplatesTest, CodeBuildersWin) {
    Scene scene;
    // A template file of the same name exists and would give an object called "Coin", so the name
    // "Built" proves that the registered builder was chosen.
    Templates::Register("Prefabs/Coin",
                        [](Scene& s, GameObject* parent) { return s.CreateObject("Built", parent); });
    EXPECT_EQ(Templates::Instantiate(scene, "Prefabs/Coin")->name(), "Built");
}

TEST_F(TemplatesTest, ATemplateThatIncludesItselfFailsInsteadOfOverflowingTheStack) {
    // Loop refers to itself at the top and so yields no object. Tree names a real object first and
    // refers to itself from a child, so its outer levels can still be built.
    std::ofstream(root / "Prefabs/Loop.json") << R"({"template":"Prefabs/Loop"})";
    std::ofstream(root / "Prefabs/Tree.json")
        << R"({"name":"Tree","children":[{"template":"Prefabs/Tree"}]})";
    Scene scene;
    LogCapture log;
    EXPECT_EQ(Templates::Instantiate(scene, "Prefabs/Loop"), nullptr);
    EXPECT_TRUE(log.Contains("template 'Prefabs/Loop': nested more than"));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // Through a child: the hierarchy stops at the limit and the next template still builds.
    EXPECT_NE(Templates::Instantiate(scene, "Prefabs/Tree"), nullptr);
    // The depth limit is reported even though the call returned an object. The coin built next
    // shows that the nesting count was unwound afterwards.
    EXPECT_TRUE(log.Contains("template 'Prefabs/Tree': nested more than"));
    EXPECT_NE(Templates::Instantiate(scene, "Prefabs/Coin"), nullptr);
}
