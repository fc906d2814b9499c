/*
 * Holds the GLSL text of the scene and UI programs. The scene pair has no "#version" line of its
 * own: that line and a variant's define go in front, and the define then selects the varyings and
 * the fragment formula. Both stages of a program need the same define, since the outputs of one
 * are the inputs of the other. The UI pair is complete as it stands.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// Everything that is linear in the interpolated values (light, rim, tint) is
// done per vertex, so the fragment stage, which limits a software rasteriser,
// reads as few varyings as each variant needs.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec4 u_rim;
uniform float u_rimPower;
uniform int u_unlit;
uniform vec3 u_lightDir;     // the way the light travels
uniform vec3 u_lightColor;   // colour x intensity
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
out vec4 v_color;
#ifdef TEXTURED
out vec3 v_rim;     // added on top of the texture's colour
#endif
#if defined(TEXTURED) || defined(PARTICLE)
out vec2 v_uv;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec4 base = u_color * a_color;
    vec3 lit = base.rgb;
    vec3 rim = vec3(0.0);
    if (u_unlit == 0) {
        // Uniform or axis scales only, so the model matrix serves the normals.
        vec3 n = normalize(mat3(u_model) * a_normal);
        vec3 toEye = normalize(u_cameraPos - world.xyz);
        // Two-sided sheets are lit on the side that faces the camera.
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max(dot(n, -u_lightDir), 0.0);
        lit = base.rgb * (u_ambient + u_lightColor * diffuse);
        rim = u_rim.rgb * pow(1.0 - max(dot(n, toEye), 0.0), u_rimPower);
    }
#ifdef TEXTURED
    v_color = vec4(lit * u_tint.rgb, base.a * u_tint.a);
    v_rim = rim * u_tint.rgb;
#else
    v_color = vec4((lit + rim) * u_tint.rgb, base.a * u_tint.a);
#endif
#if defined(TEXTURED) || defined(PARTICLE)
    v_uv = a_uv;
#endif
    gl_Position = u_viewProj * world;
}
)";

// The textured variant adds the rim after the texture product, so a dark texel does not dim it. In
// the particle variant the uv is remapped to -1..1 and opacity falls with distance from the
// centre: up to 0.375 it stays full, at 0.7 it is 0.3 * 1.6 = 0.48, and from 1 outwards, corners
// included, it is 0.
const char* const kSceneFragment = R"(
in vec4 v_color;
#ifdef TEXTURED
in vec3 v_rim;
uniform sampler2D u_texture;
#endif
#if defined(TEXTURED) || defined(PARTICLE)
in vec2 v_uv;
#endif
out vec4 fragColor;
void main() {
#if defined(TEXTURED)
    vec4 t = texture(u_texture, v_uv);
    fragColor = vec4(v_color.rgb * t.rgb + v_rim, v_color.a * t.a);
#elif defined(PARTICLE)
    fragColor = vec4(v_color.rgb, v_color.a * clamp((1.0 - length(v_uv * 2.0 - 1.0)) * 1.6, 0.0, 1.0));
#else
    fragColor = v_color;
#endif
}
)";

// Its attribute slots differ from the scene's: here uv is 1 and colour is 2.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = v_color * texture(u_texture, v_uv);
}
)";

// Indexed by Variant, so the order must follow that enum. The newline ends the directive; without
// it the source that follows would join the define's line.
const char* const kVariantDefines[kVariantCount] = {"", "#define TEXTURED\n", "#define PARTICLE\n"};

}  // namespace engine::shaders
