#pragma once
// LevelGenerator: composes a course from the pieces of level_layout.h for a stack count and a
// target difficulty (the share of random runs that should break up), seeded and deterministic:
// the same definition gives the same layout on every machine (its own small random source, no
// standard distribution). Each candidate is checked with the real game (CheckOneLevel on a copy
// of the assets with the candidate as the first layout); the first that meets the level rules
// a single level can meet (lands with a margin, no straight landing, most runs that get through
// burn out) on a line the greedy pilot finds (the check then needs no search) within `tolerance`
// of the target is kept, else the nearest that meets them.

#include <cstdint>
#include <set>
#include <string>

#include "levels/level_layout.h"

namespace apogee::tools {

struct GenerateDef {
    std::string assetRoot;
    uint32_t seed = 1;
    int target = 60;    // percent of random runs that should break up
    int stages = 0;     // the stack the planet asks for; 0: from the target
    int tries = 16;     // candidates checked at most
    int tolerance = 8;  // points from the target that end the search early
    int randomRuns = 32;
    std::string name = "Level11";
    bool verbose = false;         // one line per candidate on stderr
    std::set<std::string> avoid;  // piece sequences already taken (the other layouts')
};

struct GenerateResult {
    bool ok = false;  // false: no candidate met the rules (error says the nearest)
    std::string error;
    LevelLayout layout;
    std::string description;
    int failPercent = 0;  // the kept candidate's, as checked
    int bestStages = 0;
    int tried = 0;
};

// One candidate from `seed` (no check): what the generator composes before checking.
LevelLayout ComposeLayout(uint32_t seed, int target, int stages, const std::string& name);
GenerateResult GenerateLevel(const GenerateDef& def);

}  // namespace apogee::tools
