#pragma once
// Makes the render components known to scene and prefab files by type name ("Camera",
// "MeshRenderer", "Light", "ParticleSystem"). Call once at start-up, before loading content;
// calling again is harmless.
//
//   {"type": "MeshRenderer", "mesh": "RocketStage", "castShadows": true,
//    "materials": ["RocketBody", {"shader": "Lit", "color": "#FF4D5C", "floats": {"_Rim": 0.5}}]}
//   {"type": "Camera", "fieldOfView": 60, "farClipPlane": 400, "depthTextureMode": "Depth"}
//   {"type": "ParticleSystem", "settings": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}],
//    "startSpeed": [2, 5], "sizeOverLifetime": [[0, 1], [1, 0]], "colorOverLifetime": [[0, "#FFFFFF"],
//    [1, [1, 1, 1, 0]]], "sprite": "Square", "space": "World"}}
//
// A material is a name from MaterialLibrary or an object: "name", "shader" (Lit, Unlit, Sky),
// "blend" (Opaque, Alpha, Additive), "cull" (Back, Front, Off), "color" (shorthand for
// "_Color"), and maps "colors", "floats" and "textures" (texture names from MaterialLibrary).
// Copies of an object share its materials and meshes, as instances of a prefab do.

namespace apogee {

void RegisterRenderComponents();

}  // namespace apogee
