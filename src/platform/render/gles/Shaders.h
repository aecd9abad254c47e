/*
 * Holds the GLSL text of five kinds of program as constant strings: meshes, their depth-only
 * shadow pass, sky, particles and flat screen-space quads. The mesh and shadow sources paste in
 * one uniform block from a macro, undefined again after its last use, so both stages and both
 * programs read the same layout; the others take plain uniforms. The mesh sources carry no version
 * line, because that line and the variant defines have to go in front of them, while the rest
 * begin with their own. Outputs of a vertex source must keep the names and types of its fragment
 * source's inputs.
 */
#pragma once
// GLSL ES 3.00 sources of the back end's programs.

namespace engine::shaders {

// The frame's values shared by the mesh and shadow programs: uploaded once a frame into a uniform
// buffer bound at kFrameBlockBinding (std140; FrameBlock in ScenePass.cpp mirrors it).
#define BULWARK_FRAME_BLOCK            \
    "layout(std140) uniform Frame {\n" \
    "    mat4 uViewProj;\n"            \
    "    mat4 uLightViewProj;\n"       \
    "    vec4 uLightDir;\n"            \
    "    vec4 uLightColor;\n"          \
    "    vec4 uAmbSky;\n"              \
    "    vec4 uAmbGround;\n"           \
    "    vec4 uCamPos;\n"              \
    "    vec4 uFogColor;\n"            \
    "    vec4 uFog;\n"                 \
    "    vec4 uShadow;\n"              \
    "};\n"

// Every mesh piece is an instance: its model matrix and look come as per-instance attributes
// (InstanceData in DrawItems.h), so identical meshes draw in one call. The surface program comes in
// variants (SurfaceVariant in GpuResources.h), chosen by defines put before these sources, because a
// software rasteriser runs both sides of a branch: TEXTURED (0 or 1), UNLIT (0 or 1), ADDITIVE (0 or
// 1, unlit light that fades out in fog) and SHADOW_TAPS (0, 1 or 4 filtered shadow samples).
inline constexpr const char* kSurfaceVertex = BULWARK_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iTexST;
layout(location = 10) in vec4 iRim;
out float vFog;  // 0 (clear) to 1 (all fog)
flat out vec4 vColor;
flat out vec4 vEmission;
#if TEXTURED
out vec2 vUv;
#endif
#if !UNLIT
flat out vec4 vRim;
out vec3 vView;  // from the surface to the camera
out vec3 vNormal;
#if SHADOW_TAPS > 0
out vec3 vShadow;  // in the shadow map: texture coordinates and depth, 0..1
#endif
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vec3 view = uCamPos.xyz - w.xyz;
    // Fog changes slowly over a surface: worked out at the corners (meshes are fine enough for it).
    vFog = uFog.z > 0.5 ? clamp((length(view) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
    vColor = iColor;
    vEmission = iEmission;
#if TEXTURED
    vUv = aUv * iTexST.xy + iTexST.zw;
#endif
#if !UNLIT
    vRim = iRim;
    // Normals turn by the inverse transpose, which is the cofactor matrix over the determinant; only
    // the determinant's sign matters once the normal is normalised.
    vec3 a = iModel0.xyz;
    vec3 b = iModel1.xyz;
    vec3 c = iModel2.xyz;
    vec3 bc = cross(b, c);
    float s = dot(a, bc) < 0.0 ? -1.0 : 1.0;
    vNormal = mat3(bc, cross(c, a), cross(a, b)) * (aNormal * s);
    vView = view;
#if SHADOW_TAPS > 0
    vShadow = (uLightViewProj * w).xyz * 0.5 + 0.5;  // an orthographic box: w stays 1
#endif
#endif
    gl_Position = uViewProj * w;
}
)";

// The precision lines come before the block because fragment shaders have no default precision for
// floats or shadow samplers. Diffuse light wraps past the edge: it is 0 at ndl -0.2, about 0.14 at
// 0 and 0.85 at 1. The shadow map is read only where ndl is above 0, so faces turned from the
// light skip the lookup. In Highlight, e = 8 gives exactly x^8, and e = 96 reaches 0 at x = 1 -
// 8/96, about 0.917; the max stops the even powers from turning negative values bright again.
// Flipping n on back faces lights open meshes from both sides.
inline constexpr const char* kSurfaceFragment =
    "precision highp float;\nprecision highp sampler2DShadow;\n" BULWARK_FRAME_BLOCK R"(
in float vFog;
flat in vec4 vColor;
flat in vec4 vEmission;
out vec4 fragColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#if !UNLIT
flat in vec4 vRim;
in vec3 vView;
in vec3 vNormal;
#if SHADOW_TAPS > 0
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;

// The light reaching this point, 0..1; points outside the map are lit. uShadow: x texel size,
// y strength.
float ShadowLight() {
    vec3 p = vShadow.xyz;
    float z = p.z - 0.0008;
#if SHADOW_TAPS == 1
    float s = textureLod(uShadowMap, vec3(p.xy, z), 0.0);
#else
    // Each tap is already filtered over 2x2 texels; four taps a texel apart around the point make one
    // even 3x3 edge (wider ones leave a thin caster's shadow doubled). Whole-texel offsets from a corner
    // half a texel away and an explicit level spare a software rasteriser the coordinate and level work.
    vec3 corner = vec3(p.xy - 0.5 * uShadow.x, z);
    float s = textureLodOffset(uShadowMap, corner, 0.0, ivec2(0, 0));
    s += textureLodOffset(uShadowMap, corner, 0.0, ivec2(1, 0));
    s += textureLodOffset(uShadowMap, corner, 0.0, ivec2(0, 1));
    s += textureLodOffset(uShadowMap, corner, 0.0, ivec2(1, 1));
    s *= 0.25;
#endif
    bool inside = p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0;
    return inside ? s : 1.0;
}
#endif

// x^e for x in 0..1 and large e, as (1 - e (1 - x) / 8)^8: the same narrow highlight without the cost
// of pow on a software rasteriser.
float Highlight(float x, float e) {
    float t = max(1.0 - e * (1.0 - x) * 0.125, 0.0);
    t *= t;
    t *= t;
    return t * t;
}
#endif

void main() {
#if TEXTURED
    vec4 albedo = vColor * texture(uTex, vUv);
#else
    vec4 albedo = vColor;
#endif
#if UNLIT
    vec3 col = albedo.rgb;
#else
    vec3 n = normalize(vNormal);
    n = gl_FrontFacing ? n : -n;
    vec3 l = -uLightDir.xyz;
    vec3 v = normalize(vView);
    float ndl = dot(n, l);
    float diffuse = clamp((ndl + 0.2) / 1.2, 0.0, 1.0) * 0.85;
#if SHADOW_TAPS > 0
    float lit = ndl > 0.0 ? mix(1.0, ShadowLight(), uShadow.y) : 1.0;
#else
    float lit = 1.0;
#endif
    vec3 ambient = mix(uAmbGround.rgb, uAmbSky.rgb, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float smoothness = vEmission.w;
    float spec = Highlight(max(dot(n, h), 0.0), mix(8.0, 96.0, smoothness)) * smoothness * 0.5;
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.15;
    vec3 col = albedo.rgb * (ambient + uLightColor.rgb * diffuse * lit) + uLightColor.rgb * spec * lit +
               uAmbSky.rgb * rim;
    // The material's rim: a band along the silhouette turns to its colour, whatever the light, so that
    // a figure reads against any floor. A strength of 0 leaves the colour exactly as it is.
    col = mix(col, vRim.rgb, smoothstep(0.25, 0.75, edge) * vRim.w);
#endif
    col += vEmission.rgb;
#if ADDITIVE
    fragColor = vec4(col * (1.0 - vFog), albedo.a);  // added light fades out in fog
#else
    fragColor = vec4(mix(col, uFogColor.rgb, vFog), albedo.a);
#endif
}
)";

// Locations 0 and 3 to 6 match the surface program's, so the same vertex and instance attributes
// can feed both. The position goes through the same uLightViewProj that the surface program uses
// to look up its shadow, so the stored and compared depths agree. The version line has to stay
// ahead of the block, as GLSL ES accepts it only at the very start.
inline constexpr const char* kShadowVertex = "#version 300 es\n" BULWARK_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
void main() { gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0)); }
)";

// The body is empty because depth is written without any shader output, yet an OpenGL ES 3 program
// does not link without a fragment stage.
inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

#undef BULWARK_FRAME_BLOCK

// The sky fills what the meshes left empty: drawn after them at the far plane, with the depth test on,
// so that hidden sky costs nothing. It is a grid over the view (kSkyColumns x kSkyRows cells, made from
// gl_VertexID) whose colours are worked out at the corners: the gradient and the sun's glow are smooth
// enough for that, and the pixels only blend. uGrid gives the counts.
inline constexpr int kSkyColumns = 16;
// A full grid is 16 x 32 cells of 6 vertices, so 3072 vertices in one draw; the uGrid uniform has
// to carry these same two counts or the cells land in the wrong places.
inline constexpr int kSkyRows = 32;
// Vertex 100 is corner 4 of cell 16, the first cell of the second row: cx and cy are 1, so p is
// (1/16, 2/32), or (-0.875, -0.875) after scaling. The view ray runs from the unprojected near
// point to the far one, which works for perspective and orthographic cameras alike. Splitting on
// the sign of dir.y keeps the base of pow from being negative, where GLSL leaves it undefined, and
// both sides meet at uHorizon. Depth comes out as exactly 1, so the depth test must accept
// equality with a buffer cleared to 1.
inline constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform ivec2 uGrid;  // columns and rows
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    // Two triangles a cell: corners (0,0) (1,0) (1,1), (0,0) (1,1) (0,1).
    int cx = corner == 1 || corner == 2 || corner == 4 ? 1 : 0;
    int cy = corner == 2 || corner == 4 || corner == 5 ? 1 : 0;
    vec2 p = vec2(float(cell % uGrid.x + cx) / float(uGrid.x), float(cell / uGrid.x + cy) / float(uGrid.y));
    p = p * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 col = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, pow(-dir.y, 0.35));
    col += uSunColor * pow(max(dot(dir, -uSunDir), 0.0), 48.0) * 0.35;
    vColor = col;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Alpha is fixed at 1, so the sky is opaque.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Corners arrive already in world space, so there is no model matrix. The view matrix is a plain
// uniform here, not part of the frame block, and has to be set on this program separately.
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

// The shape goes into alpha alone and the colour is not premultiplied, so blending has to weight
// by source alpha. For the disc, the centre gives 1, half way out gives 0.75^3, about 0.42, and
// the rim gives 0; the clamp matters in the quad's corners, where dot(p, p) reaches 2 and alpha
// would go negative. A ribbon gives 1 at v = 0.5, 0.75 at v = 0.25 and 0 at both edges.
inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform int uSprite;  // 0 soft disc, 1 square, 2 ribbon (soft across v, which runs across it)
void main() {
    float a = 1.0;
    if (uSprite == 0) {
        vec2 p = vUv * 2.0 - 1.0;
        float r = clamp(1.0 - dot(p, p), 0.0, 1.0);
        a = r * r * r;  // close to (1 - |p|)^1.5 without a square root
    } else if (uSprite == 2) {
        float r = abs(vUv.y * 2.0 - 1.0);
        a = 1.0 - r * r;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Positions run from 0 to uScreen and map to -1..1 without a flip, so y = 0 is the bottom of clip
// space; with a width of 800, x = 200 becomes -0.5. aHalf and aRadius are interpolated like the
// rest, so a quad's corners must all carry the same values for them to stay constant across it.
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

// A radius above 0 cuts the quad to a rounded box through d, the signed distance to its outline,
// negative inside. With a half size of (50, 20) and radius 8, the middle of the right edge has q =
// (8, -12) and d = 0, so half the alpha stays; the sharp corner has q = (8, 8) and d of about 3.3,
// so it vanishes. The edge fades over one local unit. The texture is sampled for each quad, so a
// plain coloured one needs a white texel.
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
