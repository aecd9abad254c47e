#pragma once
// GLSL ES 3.00 sources of the back end's programs.

namespace engine::shaders {

inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vShadow = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmooth;
uniform int uUnlit;
uniform int uReceiveShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on

float ShadowLight() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    float z = p.z - 0.0008;
    float t = uShadowTexel * 1.2;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), z));
    s += texture(uShadowMap, vec3(p.xy + vec2(t, -t), z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-t, t), z));
    s += texture(uShadowMap, vec3(p.xy + vec2(t, t), z));
    return s * 0.25;
}

void main() {
    vec4 albedo = uColor * texture(uTex, vUv);
    vec3 col;
    if (uUnlit == 1) {
        col = albedo.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        vec3 l = -uLightDir;
        vec3 v = normalize(uCamPos - vWorld);
        float ndl = dot(n, l);
        float diffuse = clamp((ndl + 0.2) / 1.2, 0.0, 1.0) * 0.85;
        float lit = 1.0;
        if (uReceiveShadow == 1 && ndl > 0.0) {
            lit = mix(1.0, ShadowLight(), uShadowStrength);
        }
        vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmooth)) * uSmooth * 0.5;
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
        col = albedo.rgb * (ambient + uLightColor * diffuse * lit) + uLightColor * spec * lit + uAmbSky * rim;
    }
    col += uEmission;
    if (uFog.z > 0.5) {
        float d = length(uCamPos - vWorld);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        col = mix(col, uFogColor, f);
    }
    fragColor = vec4(col, albedo.a);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 col = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, pow(-dir.y, 0.35));
    col += uSunColor * pow(max(dot(dir, -uSunDir), 0.0), 48.0) * 0.35;
    fragColor = vec4(col, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform int uSprite;
void main() {
    float a = 1.0;
    if (uSprite == 0) {
        float r = length(vUv * 2.0 - 1.0);
        a = pow(clamp(1.0 - r, 0.0, 1.0), 1.5);
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

inline constexpr const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in float aRadius;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out float vRadius;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vRadius = aRadius;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in float vRadius;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (vRadius > 0.0) {
        vec2 q = abs(vLocal) - vHalf + vRadius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace engine::shaders
