#include "engine/render/Shaders.h"

namespace engine::shaders {

const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec4 u_color;
uniform vec4 u_rim;
uniform float u_rimPower;
uniform int u_unlit;
uniform vec3 u_lightDir;     // the way the light travels
uniform vec3 u_lightColor;   // colour x intensity
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
out vec4 v_color;   // base colour with the light applied
out vec3 v_rim;     // added on top
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec4 base = u_color * a_color;
    v_uv = a_uv;
    if (u_unlit != 0) {
        v_color = base;
        v_rim = vec3(0.0);
    } else {
        // Lit per vertex: on a software rasteriser the per-pixel cost is what
        // limits the frame, and the meshes are fine enough for smooth shading.
        // Uniform or axis scales only, so the model matrix serves the normals.
        vec3 n = normalize(mat3(u_model) * a_normal);
        vec3 toEye = normalize(u_cameraPos - world.xyz);
        // Two-sided sheets are lit on the side that faces the camera.
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max(dot(n, -u_lightDir), 0.0);
        v_color = vec4(base.rgb * (u_ambient + u_lightColor * diffuse), base.a);
        v_rim = u_rim.rgb * pow(1.0 - max(dot(n, toEye), 0.0), u_rimPower);
    }
    gl_Position = u_viewProj * world;
}
)";

const char* const kSceneFragment = R"(#version 330 core
in vec4 v_color;
in vec3 v_rim;
in vec2 v_uv;
uniform vec4 u_tint;
uniform int u_particle;
uniform int u_hasTexture;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
    vec4 c = v_color;
    if (u_hasTexture != 0) c *= texture(u_texture, v_uv);
    else if (u_particle != 0) c.a *= clamp((1.0 - length(v_uv * 2.0 - 1.0)) * 1.6, 0.0, 1.0);
    fragColor = vec4((c.rgb + v_rim) * u_tint.rgb, c.a * u_tint.a);
}
)";

}  // namespace engine::shaders
