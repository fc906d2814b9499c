#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "core/Json.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/gfx/MeshAsset.h"
#include "engine/gfx/MeshBuilder.h"

using namespace engine;

namespace {

// Every triangle's winding agrees with its normals and the normals are unit length.
void ExpectConsistent(const Mesh& m) {
    ASSERT_TRUE(m.IsValid());
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    for (const auto& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        ASSERT_GT(face.magnitude(), 0.0f) << "degenerate triangle " << t / 3;
        EXPECT_GT(Vector3::Dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0.0f)
            << "triangle " << t / 3;
    }
}

// Normals of a closed convex shape centred on the origin point away from it.
void ExpectOutward(const Mesh& m) {
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (m.vertices[i].magnitude() > 1e-4f) {
            EXPECT_GT(Vector3::Dot(m.normals[i], m.vertices[i]), 0.0f) << "vertex " << i;
        }
}

}  // namespace

TEST(MeshBuilder, PrimitivesHaveExpectedCountsAndOutwardNormals) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        size_t vertices, triangles;
    };
    // Sphere 8x4: 5 rows of 9; the pole rows give one triangle per segment.
    // Capsule 8 segments, 2 rings per cap: 6 rows of 9 with the straight band between the caps.
    // Cylinder 8: side 2 rows of 9 plus two discs of 9.
    Case cases[] = {
        {"box", MeshBuilder::Box({2, 1, 3}), 24, 12},
        {"sphere", MeshBuilder::Sphere(1, 8, 4), 45, 8 * 2 + 8 * 2 * 2},
        {"capsule", MeshBuilder::Capsule(0.5f, 2, 8, 2), 54, 8 * 2 + 8 * 2 * 3},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2, 8), 36, 16 + 16},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh->vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
        ExpectConsistent(*c.mesh);
        ExpectOutward(*c.mesh);
    }
}

TEST(MeshBuilder, BoundsMatchTheRequestedSizes) {
    Bounds box = MeshBuilder::Box({2, 1, 3})->bounds();
    EXPECT_NEAR(box.size().x, 2, 1e-5f);
    EXPECT_NEAR(box.size().y, 1, 1e-5f);
    EXPECT_NEAR(box.size().z, 3, 1e-5f);
    Bounds capsule = MeshBuilder::Capsule(0.25f, 1.8f)->bounds();
    EXPECT_NEAR(capsule.size().y, 1.8f, 1e-5f);
    EXPECT_NEAR(capsule.size().x, 0.5f, 1e-5f);
    Bounds sphere = MeshBuilder::Sphere(2, 16, 8)->bounds();
    EXPECT_NEAR(sphere.size().y, 4, 1e-5f);
}

TEST(MeshBuilder, ExtrudedHalfPipeFacesIntoThePipe) {
    // A half-pipe cross-section drawn left to right: wall, flat, wall.
    std::vector<Vector2> profile;
    for (int i = 0; i <= 8; ++i) {
        float a = Mathf::PI + i * (Mathf::PI / 2) / 8;  // left quarter circle, from the coping down
        profile.push_back({std::cos(a) * 3 - 2, std::sin(a) * 3 + 3});
    }
    profile.push_back({2, 0});
    for (int i = 0; i <= 8; ++i) {
        float a = 1.5f * Mathf::PI + i * (Mathf::PI / 2) / 8;
        profile.push_back({std::cos(a) * 3 + 2, std::sin(a) * 3 + 3});
    }
    ExtrudeOptions o;
    o.width = 4;
    auto m = MeshBuilder::Extrude(profile, o);
    // The right wall starts where the flat ends: that repeated point is dropped.
    size_t distinct = profile.size() - 1;
    ASSERT_EQ(m->vertices.size(), distinct * 2);
    EXPECT_EQ(m->triangleCount(), (distinct - 1) * 2);
    ExpectConsistent(*m);
    Bounds b = m->bounds();
    EXPECT_NEAR(b.min().z, -2, 1e-5f);
    EXPECT_NEAR(b.max().z, 2, 1e-5f);
    // On the flat the surface faces up; on the walls it faces the middle.
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        const Vector3 p = m->vertices[i], n = m->normals[i];
        EXPECT_NEAR(n.z, 0, 1e-5f);
        if (std::fabs(p.x) < 2.01f) {
            EXPECT_NEAR(n.y, 1, 2e-3f) << i;  // the wall ends blend into the flat
        }
        if (p.x < -4.5f) {
            EXPECT_GT(n.x, 0.9f) << i;
        }
        if (p.x > 4.5f) {
            EXPECT_LT(n.x, -0.9f) << i;
        }
    }
}

TEST(MeshBuilder, ExtrudeFlatAndCappedVariants) {
    std::vector<Vector2> ramp = {{0, 0}, {2, 0}, {2, 0}, {4, 1}};  // repeated point is dropped
    ExtrudeOptions flat;
    flat.smooth = false;
    auto m = MeshBuilder::Extrude(ramp, flat);
    EXPECT_EQ(m->vertices.size(), 8u);  // four per segment, so each keeps its own normal
    ExpectConsistent(*m);

    ExtrudeOptions capped;
    capped.capBaseY = -1;
    auto c = MeshBuilder::Extrude(ramp, capped);
    ExpectConsistent(*c);
    EXPECT_NEAR(c->bounds().min().y, -1, 1e-5f);
    size_t front = 0, back = 0;
    for (const auto& n : c->normals) {
        front += n.z < -0.99f;
        back += n.z > 0.99f;
    }
    EXPECT_EQ(front, 6u);
    EXPECT_EQ(back, 6u);

    EXPECT_TRUE(MeshBuilder::Extrude({{1, 1}}, {})->vertices.empty());
}

TEST(MeshAsset, ParsesAFileAndComputesMissingNormals) {
    auto json = Vantor::Core::Json::Deserialize(
        R"({"name":"tri","vertices":[0,0,0, 1,0,0, 0,1,0],"indices":[0,1,2],"uv":[0,0,1,0,0,1]})");
    std::string error;
    auto m = MeshAsset::Parse(json, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "tri");
    ASSERT_EQ(m->normals.size(), 3u);
    EXPECT_NEAR(m->normals[0].z, 1, 1e-6f);
    EXPECT_EQ(m->uv[2], Vector2(0, 1));
}

TEST(MeshAsset, RejectsMalformedData) {
    const char* bad[] = {
        R"([1,2,3])",
        R"({"vertices":[0,0,0,1,0],"indices":[0,0,0]})",
        R"({"vertices":[0,0,0,1,0,0,0,1,0],"indices":[0,1,3]})",
        R"({"vertices":[0,0,0,1,0,0,0,1,0],"indices":[0,1]})",
        R"({"vertices":[0,0,0,1,0,0,0,1,0],"indices":[0,1,2],"colors":[1,1,1,1]})",
        R"({"vertices":[0,0,0,"x",0,0,0,1,0],"indices":[0,1,2]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(MeshAsset::Parse(Vantor::Core::Json::Deserialize(text), &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(MeshAsset, LoadsFromTheAssetsFolderOnceAndLogsBadFiles) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("skate_gfx_assets_" + std::to_string(getpid()));
    fs::create_directories(root / "Models");
    {
        std::ofstream(root / "Models" / "wedge.json")
            << R"({"vertices":[0,0,0, 2,0,0, 0,1,0],"indices":[0,1,2]})";
        std::ofstream(root / "Models" / "broken.json") << R"({"vertices":[0,0,0],"indices":[0,1,2]})";
    }
    std::string previous = Assets::Root();
    Assets::SetRoot(root.string());
    MeshAsset::ClearCache();
    LogCapture log;
    MeshPtr a = MeshAsset::Load("Models/wedge");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->vertices.size(), 3u);
    EXPECT_EQ(MeshAsset::Load("Models/wedge"), a);  // shared, not read again
    EXPECT_FALSE(MeshAsset::Load("Models/broken"));
    EXPECT_TRUE(log.Contains("Models/broken.json"));
    EXPECT_FALSE(MeshAsset::Load("Models/missing"));
    EXPECT_FALSE(MeshAsset::Load("../outside"));
    MeshAsset::ClearCache();
    Assets::SetRoot(previous);
    fs::remove_all(root);
}
