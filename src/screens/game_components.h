#pragma once
// Registers every component type of the game (the engine registers its own) and the game's art
// (art_register.h) so scene and prefab files can name them. Programs call it once before loading
// the first scene.

namespace apogee {
void RegisterGameComponents();
}
