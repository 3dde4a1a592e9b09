#pragma once
// GLSL bodies of the renderer's programs (the #version line comes from ShaderHeader). Only what
// GLSL ES 3.00 also offers: in/out, explicit attribute locations, texture(), sampler2DShadow.
//
// Attribute locations shared by every vertex layout: 0 position, 1 normal, 2 uv, 3 colour.
// Instanced mesh draws add one record per instance (a divisor of 1): 4-7 the model matrix (the
// shadow pass puts the whole light transform there), 8-10 the normal matrix, 11 "_Color",
// 12 "_ShadowColor", 13 the emission with w = 1 for a renderer that receives shadows.
namespace engine::desktop::shaders {

// Stylised lit surfaces: the lit side takes "_Color" (times the light colour), the side turned
// away or in shadow takes "_ShadowColor", with a soft band between; "_MainTex" (offset / scale in
// u_st) and vertex colours multiply both. The directional light's shadow map darkens receivers.
// Each instance brings its own transform and colours, so renderers that share a mesh and a
// texture are drawn in one call whatever their material instances' colours.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 i_model;
layout(location = 8) in mat3 i_normalMatrix;
layout(location = 11) in vec4 i_color;
layout(location = 12) in vec4 i_shadowColor;
layout(location = 13) in vec4 i_emission;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform float u_normalOffset;
uniform vec4 u_st;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadowPos;
out vec3 v_world;
flat out vec4 v_litColor;
flat out vec4 v_shadowColor;
flat out vec4 v_emission;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = i_normalMatrix * a_normal;
  v_litColor = i_color;
  v_shadowColor = i_shadowColor;
  v_emission = i_emission;
  vec2 uv = a_uv * u_st.xy + u_st.zw;
  v_uv = vec2(uv.x, 1.0 - uv.y);
  v_color = a_color;
  // Looking the shadow up a little off the surface keeps it from shadowing itself.
  vec3 n = length(v_normal) > 0.0 ? normalize(v_normal) : vec3(0.0);
  v_shadowPos = u_shadowMatrix * vec4(world.xyz + n * u_normalOffset, 1.0);
  gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadowPos;
in vec3 v_world;
flat in vec4 v_litColor;
flat in vec4 v_shadowColor;
flat in vec4 v_emission;
uniform sampler2D u_mainTex;
uniform highp sampler2DShadow u_shadowMap;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_cameraPos;
uniform float u_shadowStrength;
uniform float u_shadowTexel;
out vec4 o_color;
float Shadow() {
  if (v_emission.w < 0.5) return 1.0;
  vec3 p = v_shadowPos.xyz / v_shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float s = 0.0;
  s += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, -0.5) * u_shadowTexel, p.z));
  s += texture(u_shadowMap, vec3(p.xy + vec2( 0.5, -0.5) * u_shadowTexel, p.z));
  s += texture(u_shadowMap, vec3(p.xy + vec2(-0.5,  0.5) * u_shadowTexel, p.z));
  s += texture(u_shadowMap, vec3(p.xy + vec2( 0.5,  0.5) * u_shadowTexel, p.z));
  return mix(1.0, s * 0.25, u_shadowStrength);
}
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float ndl = dot(n, u_toLight);
  float lit = smoothstep(-0.05, 0.4, ndl) * Shadow();
  vec4 tex = texture(u_mainTex, v_uv);
  vec3 light = v_litColor.rgb * u_lightColor;
  vec3 base = mix(v_shadowColor.rgb, light, lit);
  // A faint rim keeps silhouettes readable against a dark shadow side.
  vec3 toEye = normalize(u_cameraPos - v_world);
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 4.0) * 0.15;
  vec3 rgb = base * tex.rgb * v_color.rgb + rim * light + v_emission.rgb;
  o_color = vec4(rgb, v_litColor.a * tex.a * v_color.a);
}
)";

// Colour times texture times vertex colour: unlit meshes, canvas graphics, text, particles and
// debug lines. u_alphaTexture reads the texture's red channel as coverage (glyph atlases).
inline constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
uniform vec4 u_st;
uniform int u_flipV;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec2 uv = a_uv * u_st.xy + u_st.zw;
  v_uv = u_flipV != 0 ? vec2(uv.x, 1.0 - uv.y) : uv;
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kUnlitFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 u_color;
uniform sampler2D u_mainTex;
uniform int u_alphaTexture;
out vec4 o_color;
void main() {
  vec4 tex = texture(u_mainTex, v_uv);
  if (u_alphaTexture != 0) tex = vec4(1.0, 1.0, 1.0, tex.r);
  vec4 c = u_color * tex * v_color;
  if (c.a <= 0.002) discard;
  o_color = c;
}
)";

// Depth only, for the shadow map; each instance's matrix is its whole transform into the light's view.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in mat4 i_mvp;
void main() { gl_Position = i_mvp * vec4(a_position, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// A vertical gradient behind everything for cameras that clear to a sky.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_position;
out float v_height;
void main() {
  v_height = a_position.y * 0.5 + 0.5;
  gl_Position = vec4(a_position.xy, 0.9999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in float v_height;
uniform vec4 u_top;
uniform vec4 u_bottom;
out vec4 o_color;
void main() { o_color = vec4(mix(u_bottom.rgb, u_top.rgb, v_height), 1.0); }
)";

}  // namespace engine::desktop::shaders
