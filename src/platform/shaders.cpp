#include "platform/shaders.h"

namespace platform::shaders {

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vNormal = normalize(uNormalMatrix * aNormal);
  vUv = aUv * uUvScale + uUvOffset;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uTextured;  // plain colours skip the sampling: software GL pays for every fetch
uniform vec3 uLightDirection;  // the way the light travels, normalised
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = uTextured ? uColor * texture(uTexture, vUv) : uColor;
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float sun = max(dot(n, -uLightDirection), 0.0);
  vec3 lit = albedo.rgb * (ambient + uLightColor * sun);
  fragColor = vec4(min(lit, vec3(1.0)), albedo.a);
}
)";

const char* const kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // position in the rectangle from its centre, half size
layout(location = 4) in float aRadius;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out float vRadius;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vRadius = aRadius;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in float vRadius;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  if (vRadius > 0.0) {
    vec2 q = abs(vShape.xy) - vShape.zw + vec2(vRadius);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

}  // namespace platform::shaders
