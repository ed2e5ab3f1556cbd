// GLSL sources of the renderer, written to compile both as "#version 330 core" and as
// "#version 300 es" (the backend prepends the header).
#pragma once

namespace zen::shaders {

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform vec4 u_texST;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
void main() {
  gl_Position = u_mvp * vec4(a_position, 1.0);
  v_world = (u_model * vec4(a_position, 1.0)).xyz;
  v_normal = u_normalMatrix * a_normal;
  v_color = a_color;
  v_uv = a_uv * u_texST.xy + u_texST.zw;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_world;
uniform vec4 u_color;
uniform vec4 u_emission;
uniform vec3 u_cameraPos;
uniform vec4 u_rim;          // atmosphere colour, alpha the strength; 0: none
uniform float u_rimPower;
uniform vec3 u_lightDir;     // direction the light travels
uniform vec3 u_lightColor;   // colour * intensity
uniform vec3 u_ambient;
uniform int u_lit;
uniform int u_useTexture;
uniform int u_flipV;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 base = u_color * v_color;
  if (u_useTexture != 0) {
    vec2 uv = vec2(v_uv.x, u_flipV != 0 ? 1.0 - v_uv.y : v_uv.y);
    base *= texture(u_texture, uv);
  }
  vec3 rgb = base.rgb;
  if (u_lit != 0) {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDir), 0.0);
    rgb = base.rgb * (u_ambient + u_lightColor * diffuse);
    if (u_rim.a > 0.0) {
      // Air seen edge-on glows, most on the day side.
      float facing = max(dot(n, normalize(u_cameraPos - v_world)), 0.0);
      float rim = pow(1.0 - facing, max(u_rimPower, 0.5));
      rgb += u_rim.rgb * u_rim.a * rim * (0.25 + 0.75 * max(dot(n, -u_lightDir) + 0.3, 0.0));
    }
  }
  o_color = vec4(rgb + u_emission.rgb, base.a);
}
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_corner;
out vec4 v_color;
void main() {
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
  v_corner = a_corner;
  v_color = a_color;
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
  float d = length(v_corner);
  float a = clamp((1.0 - d) * 2.0, 0.0, 1.0);  // a soft round sprite
  if (a <= 0.0) discard;
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

inline constexpr const char* k2DVertex = R"(
layout(location = 0) in vec2 a_position;   // pixels, bottom-left origin
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// One fragment shader per kind of 2D quad rather than a branch on a uniform: a software
// rasteriser runs both sides of a branch, so a textured quad would sample twice.
inline constexpr const char* k2DColorFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  o_color = v_color;
}
)";

inline constexpr const char* k2DTextureFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = v_color * texture(u_texture, v_uv);
}
)";

// A texture drawn as it is (an untinted image, a render texture's picture): one multiply
// and one interpolated colour less per pixel.
inline constexpr const char* k2DUntintedFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv);
}
)";

// Glyph atlases hold coverage only: the quad's colour with the texel as alpha.
inline constexpr const char* k2DAlphaFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = vec4(v_color.rgb, v_color.a * texture(u_texture, v_uv).r);
}
)";

}  // namespace zen::shaders
