#pragma once
// GLSL ES 3.00 sources of the renderer's programs. WebGL 2 takes the same text unchanged.

namespace apogee::gl {

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Lit and unlit meshes, instanced: toon ramp, rim light, toon highlight, linear/exp fog. The
// textured variant lays a premultiplied decal texture over the colour; the plain one (most
// meshes) samples nothing.
// Both fog only when it is off or linear; the AnyFog pair takes every mode.
extern const ShaderSource kMeshShader;
extern const ShaderSource kTexturedMeshShader;
extern const ShaderSource kMeshAnyFogShader;
extern const ShaderSource kTexturedMeshAnyFogShader;
// The gradient sky, a full-screen triangle at the far plane (drawn where nothing else is).
extern const ShaderSource kSkyShader;
// Soft round shadows on the ground plane, instanced quads.
extern const ShaderSource kShadowShader;
// Camera-facing particle quads with procedural sprites.
extern const ShaderSource kParticleShader;
// UI quads: signed-distance shapes, distance-field glyphs and icons, images; clip and radial fill.
extern const ShaderSource kUiShader;

// Attribute locations shared by the C++ side and the shaders.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kModel0 = 4,  // 4..7: instance matrix columns
    kInstanceColor = 8,
    kInstanceEmission = 9,
};

}  // namespace apogee::gl
