#pragma once
// StateHash: a 64-bit fingerprint of what a run left behind, equal for two runs exactly when
// they ended the same way (to the precision below). It covers the active scene, every live
// scene object in tree order (name, active flag, world position to 1/256 unit), the rocket's
// stack and flags and the player's saved settings and progress. Positions are rounded so that
// the same run built with other optimisation or the sanitizers gives the same hash.

#include <cstdint>

namespace apogee {
class Engine;
}

namespace apogee::tools {

uint64_t StateHash(Engine& engine);

}  // namespace apogee::tools
