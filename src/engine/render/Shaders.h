#pragma once
// GLSL 3.30 sources of the scene shader: vertex colour × base colour ×
// texture, lambert from one directional light plus ambient, a rim light
// ("_RimColor") and a tint ("_TintColor"); unlit materials skip the light,
// particle quads fade to a soft round edge.
namespace engine::shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;

// Vertex attribute slots, bound before linking.
enum Attribute { kPosition = 0, kNormal = 1, kColor = 2, kUv = 3 };

}  // namespace engine::shaders
