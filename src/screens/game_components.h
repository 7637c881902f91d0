#pragma once
// Registers every component type of the game (the engine registers its own) so scene and
// prefab files can name them. Programs call it once before loading the first scene.

namespace apogee {
void RegisterGameComponents();
}
