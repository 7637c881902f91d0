#include "art/effect_recipes.h"

#include <algorithm>
#include <cstddef>

namespace apogee {
namespace {

using W = SynthWave;

// {wave, startHz, endHz, delay, attack, hold, release, gain}
const SynthRecipe kRecipes[kSoundEffectCount] = {
    // PickUp: a bell-like chime, fundamental with an octave and a twelfth that die faster.
    {{{W::Sine, 880, 880, 0, 0.004f, 0.03f, 0.26f, 1},
      {W::Sine, 1760, 1760, 0, 0.004f, 0.01f, 0.16f, 0.35f},
      {W::Sine, 2640, 2640, 0, 0.003f, 0, 0.08f, 0.2f}},
     3,
     0.6f},
    // WallThud: a falling low sine under a short dark noise burst.
    {{{W::Sine, 140, 45, 0, 0.003f, 0.02f, 0.22f, 1}, {W::Noise, 900, 150, 0, 0.002f, 0, 0.12f, 0.8f}}, 2, 0.75f},
    // GearClank: metal, two inharmonic partials and a bright tick.
    {{{W::Square, 520, 480, 0, 0.002f, 0, 0.09f, 0.5f},
      {W::Sine, 1390, 1350, 0, 0.002f, 0, 0.14f, 0.6f},
      {W::Noise, 4000, 2000, 0, 0.002f, 0, 0.04f, 0.6f}},
     3,
     0.6f},
    // WearFizz: bright hiss that darkens as it goes.
    {{{W::Noise, 7000, 3500, 0, 0.02f, 0.1f, 0.18f, 1}}, 1, 0.45f},
    // StageDrop: a falling whistle with some air.
    {{{W::Triangle, 520, 140, 0, 0.01f, 0.05f, 0.3f, 1}, {W::Noise, 1500, 400, 0, 0.02f, 0, 0.25f, 0.4f}}, 2, 0.55f},
    // Launch: a slow-swelling rumble with a sub tone and the ignition's hiss.
    {{{W::Noise, 350, 220, 0, 0.25f, 1.2f, 0.9f, 1},
      {W::Sine, 48, 62, 0, 0.3f, 1.2f, 0.8f, 0.7f},
      {W::Noise, 1200, 600, 0, 0.05f, 0.3f, 0.5f, 0.3f}},
     3,
     0.7f},
    // Burn: one stage's roar, 0.6 s, rising.
    {{{W::Noise, 900, 1400, 0, 0.05f, 0.4f, 0.15f, 1}, {W::Saw, 90, 110, 0, 0.05f, 0.4f, 0.15f, 0.25f}}, 2, 0.5f},
    // Landing: C, E, G, then a held high C.
    {{{W::Triangle, 523.25f, 523.25f, 0, 0.005f, 0.08f, 0.2f, 1},
      {W::Triangle, 659.25f, 659.25f, 0.12f, 0.005f, 0.08f, 0.2f, 1},
      {W::Triangle, 783.99f, 783.99f, 0.24f, 0.005f, 0.08f, 0.2f, 1},
      {W::Triangle, 1046.5f, 1046.5f, 0.36f, 0.005f, 0.25f, 0.5f, 1}},
     4,
     0.6f},
    // BreakUp: a crack, a long crumbling noise and a collapsing buzz.
    {{{W::Noise, 2500, 200, 0, 0.003f, 0.05f, 0.6f, 1},
      {W::Square, 180, 40, 0, 0.003f, 0.05f, 0.4f, 0.5f},
      {W::Noise, 6000, 3000, 0, 0.002f, 0, 0.1f, 0.4f}},
     3,
     0.75f},
    // UiClick: a short high tick.
    {{{W::Sine, 1800, 1200, 0, 0.002f, 0, 0.03f, 1}, {W::Noise, 5000, 5000, 0, 0.002f, 0, 0.01f, 0.2f}}, 2, 0.45f},
    // UiToggle: two quick rising blips.
    {{{W::Sine, 900, 900, 0, 0.002f, 0.02f, 0.04f, 1}, {W::Sine, 1350, 1350, 0.05f, 0.002f, 0.02f, 0.06f, 1}},
     2,
     0.45f},
};

}  // namespace

const SynthRecipe& GameEffectRecipe(SoundEffect effect) {
    const auto i = std::min(static_cast<size_t>(effect), static_cast<size_t>(kSoundEffectCount - 1));
    return kRecipes[i];
}

void SetGameEffectRecipes() {
    for (int i = 0; i < kSoundEffectCount; ++i)
        SetEffectRecipe(static_cast<SoundEffect>(i), GameEffectRecipe(static_cast<SoundEffect>(i)));
}

}  // namespace apogee
