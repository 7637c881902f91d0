/*
 * Holds the GLSL text of the mesh, sky, shadow, particle and UI programs, each exported as a name
 * with a vertex and a fragment source. One fog function is pasted into the mesh, shadow and
 * particle fragments; the sky reads only the fog mode and colour, and the UI has no fog. The mesh
 * fragment is a single text built four ways by defines placed in front of it. Attribute locations
 * and uniform names are a contract with the C++ side: a vertex layout or uniform call there has to
 * change together with the text here.
 */
#include "platform/gl/gl_shaders.h"

#include <string>

namespace apogee::gl {

// Shared by every fragment shader that fogs: uFog = (start, end, density, mode), mode 0 = off,
// 1 = linear, 2 = exponential, 3 = exponential squared. Returns how much of the surface shows.
// A software rasteriser runs both sides of every branch, uniform or not: one exp serves both
// exponential modes, and LINEAR_FOG_ONLY (defined in front) leaves the exp out altogether.
#define APOGEE_FOG_GLSL                                                                          \
    "uniform vec4 uFog;\n"                                                                       \
    "uniform vec3 uFogColor;\n"                                                                  \
    "float FogVisibility(float d) {\n"                                                           \
    "    if (uFog.w < 0.5) return 1.0;\n"                                                        \
    "#ifdef LINEAR_FOG_ONLY\n"                                                                   \
    "    return clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);\n"                   \
    "#else\n"                                                                                    \
    "    if (uFog.w < 1.5) return clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);\n" \
    "    float k = uFog.z * d;\n"                                                                \
    "    return exp(uFog.w < 2.5 ? -k : -k * k);\n"                                              \
    "#endif\n"                                                                                   \
    "}\n"

namespace {

// Builds the model matrix from four per-instance columns, so one draw can place many copies. For
// the normal, scales of (2, 1, 1) give s2 = (4, 1, 1): the normal (1, 1, 0) becomes (0.25, 1, 0),
// and the matrix turns that into (0.5, 1, 0), leaning away from the stretched axis as it should.
// This holds only while the columns are perpendicular, so sheared matrices would light wrongly.
// The 1e-8 floor avoids dividing by zero for a flattened axis. The length is left for the fragment
// shader to normalise.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of a translate-rotate-scale matrix: divide by the squared scales.
    vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor * iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
)";

// Both mesh programs' fragment shader; TEXTURED (defined in front) samples the decal texture.
const char* const kMeshFragment = APOGEE_FOG_GLSL R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform float uUnlit;
uniform vec3 uMaterial;  // rim power, highlight strength, darkness of the unlit side
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    // The texture is a premultiplied decal over the vertex and material colour.
    vec4 decal = texture(uTexture, vUv);
    vec3 albedo = vColor.rgb * (1.0 - decal.a) + decal.rgb;
#else
    vec3 albedo = vColor.rgb;
#endif
    vec3 color;
    if (uUnlit > 0.5) {
        color = albedo;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 l = -uLightDir;
        float ndl = dot(n, l);
        // Soft two-tone ramp: the lit side shows the authored colour, the other side takes the
        // ambient light's tint.
        float lit = smoothstep(-0.02, 0.22, ndl);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 shadowSide = ambient * (1.0 - uMaterial.z);
        vec3 lighting = mix(shadowSide, uLightColor * (0.92 + 0.08 * ndl), lit);
        color = albedo * lighting;
        float facing = max(dot(n, v), 0.0);
        float rim = pow(1.0 - facing, uMaterial.x) * vEmission.w;
        color += rim * mix(uAmbientSky, uLightColor, 0.5) * (0.45 + 0.55 * lit);
        vec3 h = normalize(l + v);
        color += uLightColor * smoothstep(0.93, 0.96, dot(n, h)) * uMaterial.y * lit;
    }
    color += vEmission.rgb;
    float visible = FogVisibility(distance(uCameraPos, vWorld));
    fragColor = vec4(mix(uFogColor, color, visible), vColor.a);
}
)";

// The order of the parts matters. GLSL wants #version first, a fragment shader has no default
// float precision so that line must precede the fog function, and the defines must come before the
// #ifdef lines that test them.
std::string MeshFragment(bool textured, bool linearFogOnly) {
    return std::string("#version 300 es\nprecision highp float;\n") + (textured ? "#define TEXTURED\n" : "") +
           (linearFogOnly ? "#define LINEAR_FOG_ONLY\n" : "") + kMeshFragment;
}

// Kept as named strings because the ShaderSource objects below store only their c_str() pointers,
// which would dangle if the strings were temporaries. They must also stay above those objects, as
// variables in one file are initialised in order of definition. Static initialisers in other files
// can't count on either being ready.
const std::string kMeshFragmentUntextured = MeshFragment(false, true);
const std::string kMeshFragmentTextured = MeshFragment(true, true);
// Without LINEAR_FOG_ONLY the mode in uFog.w picks the curve. With density 0.02 at distance 100, k
// is 2, so mode 2 shows exp(-2), about 0.14 of the surface, and mode 3 exp(-4), about 0.02. The
// linear-only variants treat any mode from 0.5 up as linear.
const std::string kMeshFragmentUntexturedAnyFog = MeshFragment(false, false);
const std::string kMeshFragmentTexturedAnyFog = MeshFragment(true, false);

}  // namespace

// The light ramp is 0 up to ndl = -0.02, about 0.02 at ndl = 0 and full from 0.22, so the step
// between the two tones is narrow but not hard. Back faces flip their normal, which lets meshes
// drawn without culling be lit from both sides. Emission is added after lighting, and to unlit
// meshes as well, but before fog, so glowing surfaces fade with distance too. The w of the
// emission is the rim light's strength, not an alpha.
const ShaderSource kMeshShader{"mesh", kMeshVertex, kMeshFragmentUntextured.c_str()};
const ShaderSource kTexturedMeshShader{"textured mesh", kMeshVertex, kMeshFragmentTextured.c_str()};
const ShaderSource kMeshAnyFogShader{"mesh (exponential fog)", kMeshVertex, kMeshFragmentUntexturedAnyFog.c_str()};
const ShaderSource kTexturedMeshAnyFogShader{"textured mesh (exponential fog)", kMeshVertex,
                                             kMeshFragmentTexturedAnyFog.c_str()};

// Needs a draw of three vertices and no attributes: gl_VertexID 0, 1, 2 gives the corners (-1,
// -1), (3, -1), (-1, 3), which cover the whole screen without a diagonal seam. Depth comes out as
// exactly 1, so over a buffer cleared to 1 it passes GL_LEQUAL, which SetDepth uses, but would
// fail GL_LESS. The gradient runs on height: straight down is 0, the horizon 0.5, straight up 1,
// then scaled by uShape.x and bent by uShape.y. The noise stays within half a step of an 8-bit
// channel.
const ShaderSource kSkyShader{"sky",
                              R"(#version 300 es
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDirection;
void main() {
    // One triangle covering the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far plane is parallel to the screen, so the point on it under a pixel, and the view
    // ray to it, are linear across the screen: interpolated from the corners, not found per pixel.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)",
                              R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec4 uFog;  // only w is read: 0 when fog is off
uniform vec3 uFogColor;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uShape;  // _mult, _pwer
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDirection);
    float h = dir.y * 0.5 + 0.5;
    float t = pow(clamp(h * uShape.x, 0.0, 1.0), max(uShape.y, 1e-3));
    vec3 color = mix(uBottom.rgb, uTop.rgb, t);
    // With fog on, the sky turns to the fog colour towards the horizon and is all fog colour at
    // and below it, where fogged ground and water far away meet it: no seam along the horizon.
    if (uFog.w > 0.5) color = mix(uFogColor, color, smoothstep(0.0, 0.12, dir.y));
    // A little ordered noise keeps the wide gradient free of bands.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    color += (noise - 0.5) / 255.0;
    fragColor = vec4(color, 1.0);
}
)"};

// Lays each quad flat in the XZ plane, 0.015 above the blob's centre so that it doesn't flicker
// against ground at that height. Darkness is full out to r = 0.2, half at 0.6 and gone at 1, so
// the quad's corners never show. Fog scales it down as well, which makes distant shadows vanish
// instead of darkening the fog. Each value of uPass goes through the same fade and discard, so the
// passes agree on which pixels a blob covers; keep the discard ahead of the branches.
const ShaderSource kShadowShader{"shadow",
                                 R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iBlob;   // centre, radius
layout(location = 2) in float iAlpha;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vAlpha;
out vec3 vWorld;
void main() {
    vec3 world = iBlob.xyz + vec3(aCorner.x * iBlob.w, 0.015, aCorner.y * iBlob.w);
    vCorner = aCorner;
    vAlpha = iAlpha;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)",
                                 "#version 300 es\n"
                                 "precision highp float;\n" APOGEE_FOG_GLSL
                                 R"(in vec2 vCorner;
in float vAlpha;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uShadowColor;
// 0: gather darkness in alpha, 1: apply it once, 2: plain blending, 3 and 4: alpha set to 0 and 1
uniform float uPass;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vAlpha * (1.0 - smoothstep(0.2, 1.0, r)) * FogVisibility(distance(uCameraPos, vWorld));
    if (a < 0.004) discard;
    if (uPass < 0.5) fragColor = vec4(0.0, 0.0, 0.0, a);
    else if (uPass < 1.5) fragColor = vec4(uShadowColor, 0.0);
    else if (uPass > 2.5) fragColor = vec4(0.0, 0.0, 0.0, uPass - 3.0);
    else fragColor = vec4(uShadowColor, a);
}
)"};

// Positions arrive in world space, so there is no model matrix. The sprite number is compared with
// halfway values because it travels as a float. The ring is centred on r = 0.82 with a half width
// of 0.12, from 0.70 to 0.94, which keeps it inside the quad. The fwidth terms hold edges to about
// a pixel at any size. In fog, additive particles fade towards black, since adding the fog colour
// would brighten the scene; the others blend towards the fog colour.
const ShaderSource kParticleShader{"particle",
                                   R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSprite;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vSprite;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSprite = aSprite;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)",
                                   "#version 300 es\n"
                                   "precision highp float;\n" APOGEE_FOG_GLSL
                                   R"(in vec2 vUv;
in vec4 vColor;
in float vSprite;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    float aa = max(fwidth(r), 1e-3);
    float a;
    if (vSprite < 0.5) {            // soft disc
        float k = clamp(1.0 - r * r, 0.0, 1.0);
        a = k * k;
    } else if (vSprite < 1.5) {     // disc
        a = 1.0 - smoothstep(1.0 - aa, 1.0, r);
    } else if (vSprite < 2.5) {     // ring
        a = 1.0 - smoothstep(0.12 - aa, 0.12 + aa, abs(r - 0.82));
    } else if (vSprite < 3.5) {     // square
        vec2 e = 1.0 - smoothstep(1.0 - fwidth(p) * 1.5, vec2(1.0), abs(p));
        a = e.x * e.y;
    } else {                        // spark: thin across, bright at the head
        float across = 1.0 - p.x * p.x;
        a = across * across * smoothstep(0.0, 0.6, vUv.y);
    }
    a *= vColor.a;
    float visible = FogVisibility(distance(uCameraPos, vWorld));
    vec3 color = uAdditive > 0.5 ? vColor.rgb * visible : mix(uFogColor, vColor.rgb, visible);
    if (a < 0.002) discard;
    fragColor = vec4(color, a);
}
)"};

// Kinds 0 to 3 are box, rounded box, ellipse and ring, 4 is a distance-field glyph and anything
// above is an image. Distances are negative inside, so an edge at d = 0 gets half coverage, and
// full coverage starts half a pixel in. The ring keeps a band of the given thickness inward from
// the ellipse's edge. Radial fill measures degrees from the sweep's start in its direction: with
// start 90 and sweep -90, an angle of 45 has turned 45 and stays, while 135 has turned 315 and is
// dropped. The clip rectangle is in the same space as aBatch.
const ShaderSource kUiShader{"ui",
                             R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aBatch;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aMode;
layout(location = 7) in vec4 aClip;
uniform mat4 uMatrix;
out vec2 vBatch;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vMode;
out vec4 vClip;
void main() {
    vBatch = aBatch;
    vLocal = aLocal;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vMode = aMode;
    vClip = aClip;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)",
                             R"(#version 300 es
precision highp float;
in vec2 vBatch;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;  // half size, corner radius, ring thickness
in vec4 vMode;   // kind, radial fill, sweep start, signed sweep
in vec4 vClip;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 fragColor;

float Box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Ellipse(vec2 p, vec2 halfSize) {
    vec2 h = max(halfSize, vec2(1e-4));
    return (length(p / h) - 1.0) * min(h.x, h.y);
}

void main() {
    if (vBatch.x < vClip.x || vBatch.y < vClip.y || vBatch.x > vClip.z || vBatch.y > vClip.w) discard;
    if (vMode.y > 0.5) {
        float a = degrees(atan(vLocal.y, vLocal.x));
        float turned = mod((a - vMode.z) * sign(vMode.w), 360.0);
        if (turned > abs(vMode.w)) discard;
    }
    vec4 color = vColor;
    float coverage = 1.0;
    float kind = vMode.x;
    if (kind < 3.5) {
        // One box and one ellipse for the four shapes: a software rasteriser shades every
        // branch, so the shapes share what they can.
        float box = Box(vLocal, vShape.xy, kind < 0.5 ? 0.0 : vShape.z);
        float ellipse = Ellipse(vLocal, vShape.xy);
        float d;
        if (kind < 1.5) d = box;
        else if (kind < 2.5) d = ellipse;
        else d = abs(ellipse + vShape.w * 0.5) - vShape.w * 0.5;
        // One pixel of soft edge, whatever the scale.
        float pixel = max(length(fwidth(vLocal)) * 0.7071, 1e-5);
        coverage = clamp(0.5 - d / pixel, 0.0, 1.0);
    } else if (kind < 4.5) {
        float field = texture(uAtlas, vUv).a;
        float w = max(fwidth(field) * 0.75, 1e-3);
        coverage = smoothstep(0.5 - w, 0.5 + w, field);
    } else {
        color *= texture(uImage, vUv);
    }
    color.a *= coverage;
    if (color.a < 0.002) discard;
    fragColor = color;
}
)"};

}  // namespace apogee::gl
