#pragma once
// TagLayer: the tag and layer names by which the rocket tells what it touched. The tags are the
// ones the level scenes and templates put on their triggers; the layer is in the engine's layer
// table (engine/objects/layers.h).

#include <string_view>

namespace apogee {

class TagLayer {
public:
    static constexpr std::string_view tagMinRocket = "MinRocket";            // pick-ups (MinRocke)
    static constexpr std::string_view tagTarget = "Target";                  // the launch pad's trigger
    static constexpr std::string_view tagObstacleWall = "ObstacleWall";      // walls
    static constexpr std::string_view tagObstacleGround = "ObstacleGround";  // dangerous ground
    static constexpr std::string_view tagObstacleGear = "ObstacleGear";      // moving gears
    static constexpr std::string_view tagObstacleBridge = "ObstacleBridge";  // moving bridges
    static constexpr std::string_view tagStopMove = "StopMove";              // stop markers
    static constexpr std::string_view tagPlanet = "Planet";                  // the landing planet
    static constexpr std::string_view layerMinRocket = "MinRocket";          // layer of the pick-ups' colliders
};

}  // namespace apogee
