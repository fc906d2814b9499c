#include "engine/render/Shaders.h"

namespace engine::shaders {

const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    // Uniform or axis scales only, so the model matrix serves the normals.
    v_normal = mat3(u_model) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_viewProj * world;
}
)";

const char* const kSceneFragment = R"(#version 330 core
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec4 u_rim;
uniform float u_rimPower;
uniform int u_unlit;
uniform int u_particle;
uniform int u_hasTexture;
uniform sampler2D u_texture;
uniform vec3 u_lightDir;     // the way the light travels
uniform vec3 u_lightColor;   // colour × intensity
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
out vec4 fragColor;
void main() {
    vec4 base = u_color * v_color;
    if (u_hasTexture != 0) base *= texture(u_texture, v_uv);
    else if (u_particle != 0) {
        float r = length(v_uv * 2.0 - 1.0);
        base.a *= clamp(1.0 - r, 0.0, 1.0) * 1.6;
    }
    vec3 rgb = base.rgb;
    if (u_unlit == 0) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 toEye = normalize(u_cameraPos - v_worldPos);
        float diffuse = max(dot(n, -u_lightDir), 0.0);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), u_rimPower);
        rgb = base.rgb * (u_ambient + u_lightColor * diffuse) + u_rim.rgb * rim;
    }
    fragColor = vec4(rgb * u_tint.rgb, base.a * u_tint.a);
    if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace engine::shaders
