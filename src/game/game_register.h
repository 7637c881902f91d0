#pragma once
// Makes the game-flow components (and the level scene) known to scene and prefab files.

namespace apogee {
void RegisterGameFlowComponents();
}
