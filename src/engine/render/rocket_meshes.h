#pragma once
// The rocket's parts as procedural meshes (sizes and sub-meshes listed in primitives.h).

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
