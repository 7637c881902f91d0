#pragma once
// The effects' sounds, made at start-up from a small table of recipes instead of shipped audio
// files (the game sets the recipes: SetEffectRecipe). A recipe is a handful of layers, each one
// oscillator (or filtered noise) sweeping from one frequency to another under an attack / hold /
// release envelope.
//
// Every rendered effect starts and ends on a zero sample (the envelope opens from and closes to
// silence, so a voice never clicks as it starts or runs out) and its peak is scaled to the
// recipe's level, below full scale, so no effect clips on its own. Rendering is deterministic
// (the noise has a fixed seed).

#include <cstdint>
#include <vector>

#include "engine/services/audio.h"

namespace apogee {

enum class SynthWave : uint8_t { Sine, Triangle, Square, Saw, Noise };

struct SynthLayer {
    SynthWave wave = SynthWave::Sine;
    float startHz = 440;  // oscillator pitch, or the noise's low-pass cut-off
    float endHz = 440;    // swept exponentially over the layer's length
    float delay = 0;      // seconds from the effect's start
    float attack = 0.005f;
    float hold = 0;
    float release = 0.1f;
    float gain = 1;
};

struct SynthRecipe {
    static constexpr int kMaxLayers = 4;
    SynthLayer layers[kMaxLayers];
    int layerCount = 0;
    float level = 0.7f;  // peak of the rendered effect, 0..1
};

// Sets the recipe of `effect` (an effect no recipe was set for is silent: one zero sample).
void SetEffectRecipe(SoundEffect effect, const SynthRecipe& recipe);
// The recipe of `effect`.
const SynthRecipe& EffectRecipe(SoundEffect effect);
// Seconds from the effect's first sample to its last.
float EffectDuration(SoundEffect effect);
// Mono 16-bit samples of `effect` at `sampleRate` (8000..192000 Hz; other rates are clamped).
std::vector<int16_t> SynthesiseEffect(SoundEffect effect, int sampleRate);

}  // namespace apogee
