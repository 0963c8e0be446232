#include "platform/shaders.h"

#include <string>

#include "platform/gl_target.h"

namespace platform::shaders {

// Light is worked out at the corners and blended across each triangle: the faces are
// flat or finely divided and the light has no highlight, so it looks the same as
// lighting every pixel, and software GL pays for every instruction of a pixel. The
// source is built three ways (see MeshVariant); it starts after the prelude (ShaderPrelude).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance (mesh_draws.h): one draw places every mesh of a kind.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aUvPlace;  // offset, then scale
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // the way the light travels, normalised
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uClipPlane;  // in the world; what lies below it is clipped where clipping is on
LIGHT out vec3 vLight;
flat out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  vec3 n = normalize(aNormalMatrix * aNormal);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vLight = ambient + uLightColor * max(dot(n, -uLightDirection), 0.0);
  vColor = aColor;
#ifdef TEXTURED
  vUv = aUv * aUvPlace.zw + aUvPlace.xy;
#endif
  gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
  CLIP(dot(uClipPlane, aModel * vec4(aPosition, 1.0)));
}
)";

const char* const kMeshFragment = R"(
LIGHT in vec3 vLight;
flat in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
  CLIP_DISCARD
#ifdef TEXTURED
  vec4 albedo = vColor * texture(uTexture, vUv);
#else
  vec4 albedo = vColor;
#endif
  fragColor = vec4(min(albedo.rgb * vLight, vec3(1.0)), albedo.a);
}
)";

std::string MeshSource(const char* body, MeshVariant variant) {
  std::string source =
      ShaderPrelude(body == kMeshVertex ? ShaderStage::Vertex : ShaderStage::Fragment);
  // Faces of boxes and planes are flat: one light for the whole triangle is exact.
  source += variant == MeshVariant::Flat ? "#define LIGHT flat\n" : "#define LIGHT smooth\n";
  if (variant == MeshVariant::Textured) source += "#define TEXTURED\n";
  return source + body;
}

// A quad's colour, corner radius and half size are the same at its four corners, so
// they are not blended across it. The source is built two ways (see QuadVariant); it
// starts after the #version line.
const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // position in the rectangle from its centre, half size
layout(location = 4) in float aRadius;
uniform mat4 uViewProjection;
uniform vec4 uClipPlane;  // what lies below it is clipped where clipping is on
flat out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec2 vShape;
flat out vec2 vHalf;
flat out float vRadius;
void main() {
  vColor = aColor;
#ifdef TEXTURED
  vUv = aUv;
#endif
  vShape = aShape.xy;
  vHalf = aShape.zw;
  vRadius = aRadius;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
  CLIP(dot(uClipPlane, vec4(aPosition, 1.0)));
}
)";

const char* const kQuadFragment = R"(
flat in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec2 vShape;
flat in vec2 vHalf;
flat in float vRadius;
out vec4 fragColor;
void main() {
  CLIP_DISCARD
#ifdef TEXTURED
  vec4 c = texture(uTexture, vUv) * vColor;
#else
  vec4 c = vColor;
#endif
  if (vRadius > 0.0) {
    vec2 q = abs(vShape) - vHalf + vec2(vRadius);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

std::string QuadSource(const char* body, QuadVariant variant) {
  std::string source =
      ShaderPrelude(body == kQuadVertex ? ShaderStage::Vertex : ShaderStage::Fragment);
  if (variant == QuadVariant::Textured) source += "#define TEXTURED\n";
  return source + body;
}

}  // namespace platform::shaders
