#pragma once
// The rocket's parts as procedural meshes. They stand on their origin (the bottom of the part)
// and stack 0.8 apart; the mesh library knows them by these names (art_register.h):
//   RocketStage          diameter 1, height 0.8; sub-mesh 0 body, 1 trim bands and window
//   RocketBottom         a stage with an engine bell below and four fins; 0 body, 1 fins/trim
//   NoseCone             rounded cone, height 0.8; 0 body, 1 the face patch (UV 0..1, facing -z)
//   MiniRocket           a small whole rocket 0.7 high; 0 body, 1 nose, fins and trim

#include <memory>

#include "engine/render/mesh.h"

namespace apogee {

class RocketMeshes {
public:
    static std::shared_ptr<Mesh> Stage();
    static std::shared_ptr<Mesh> Bottom();
    static std::shared_ptr<Mesh> NoseCone();
    static std::shared_ptr<Mesh> MiniRocket();

    // Height of one stage: stages stack this far apart.
    static constexpr float kStageHeight = 0.8f;
};

}  // namespace apogee
