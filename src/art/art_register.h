#pragma once
// Hands the game's look made in code to the engine: the rocket's meshes to the mesh library (by
// the names scenes use: RocketStage, RocketBottom, NoseCone, MiniRocket), the four faces to the
// material library as textures (Face_Normal, Face_Smile, Face_Doubt, Face_Shocked) and the sound
// effects' recipes to the synthesiser. Programs call it once before the first scene loads
// (RegisterGameComponents does); calling it again changes nothing.

namespace apogee {
void RegisterArt();
}
