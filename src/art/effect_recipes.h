#pragma once
// The game's sound effects as synthesiser recipes (engine/services/sound_synth.h renders them): the
// pick-up's chime, the wall's thud, the launch's rumble, the landing fanfare (four notes one after
// the other) and the rest, one recipe per effect.

#include "engine/services/audio.h"
#include "engine/services/sound_synth.h"

namespace apogee {

// The game's recipe of `effect`.
const SynthRecipe& GameEffectRecipe(SoundEffect effect);
// Hands every effect's recipe to the synthesiser.
void SetGameEffectRecipes();

}  // namespace apogee
