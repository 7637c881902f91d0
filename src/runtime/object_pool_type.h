#pragma once
// ObjectPoolType: the names of the object pools. ResoucesPath: the resource paths of their
// templates, member for member. The game flow creates the pools of RocketMiddle, NumberCanvas,
// WaterEffect and RocketEffect at start-up (in that order); PickUpEffect has no pool.

#include <string_view>

namespace apogee {

struct ObjectPoolType {
    static constexpr std::string_view PickUpEffect = "PickUpEffect";
    static constexpr std::string_view RocketMiddle = "RocketMiddle";
    static constexpr std::string_view NumberCanvas = "NumberCanvas";
    static constexpr std::string_view WaterEffect = "WaterEffect";
    static constexpr std::string_view RocketEffect = "RocketEffect";
};

struct ResoucesPath {
    static constexpr std::string_view PickUpEffect = "Effect/";
    static constexpr std::string_view RocketMiddle = "Items/Rocket_middle";
    static constexpr std::string_view NumberCanvas = "Items/NumberCanvas";
    static constexpr std::string_view WaterEffect = "Effect/WaterRipples";
    static constexpr std::string_view RocketEffect = "Effect/collide";
};

}  // namespace apogee
