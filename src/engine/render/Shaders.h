#pragma once
// GLSL 3.30 sources of the scene shader: vertex colour x base colour x
// texture, lambert from one directional light plus ambient and a rim light
// ("_RimColor"), both per vertex, then a tint ("_TintColor"); unlit materials
// skip the light, particle quads fade to a soft round edge. Each variant is
// the same sources compiled after its define, so plain colours pay for no
// texture lookup or edge fade.
namespace engine::shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;

enum Variant { kPlain = 0, kTextured = 1, kParticle = 2, kVariantCount = 3 };
// The line that selects a variant, placed after "#version".
extern const char* const kVariantDefines[kVariantCount];

// The UI's: ImGui's vertices (2D position in window pixels, uv, colour) by
// an orthographic projection, the colour times the texture.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Vertex attribute slots, bound before linking.
enum Attribute { kPosition = 0, kNormal = 1, kColor = 2, kUv = 3 };

}  // namespace engine::shaders
