#pragma once
// GLSL 3.30 sources of the scene shader: vertex colour x base colour x
// texture, lambert from one directional light plus ambient and a rim light
// ("_RimColor"), both per vertex, then a tint ("_TintColor"); unlit materials
// skip the light, particle quads fade to a soft round edge.
namespace engine::shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;

// Vertex attribute slots, bound before linking.
enum Attribute { kPosition = 0, kNormal = 1, kColor = 2, kUv = 3 };

}  // namespace engine::shaders
