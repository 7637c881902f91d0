#include "engine/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// The renderer's floor on the envelope: never a step into or out of sound.
constexpr float kMinAttack = 0.002f;
constexpr float kMinRelease = 0.01f;

float Attack(const SynthLayer& l) { return std::max(l.attack, kMinAttack); }
float Release(const SynthLayer& l) { return std::max(l.release, kMinRelease); }
float Length(const SynthLayer& l) { return Attack(l) + std::max(l.hold, 0.0f) + Release(l); }

// 0 outside the layer; opens linearly, closes on a square curve to exactly 0.
float Envelope(const SynthLayer& l, float t) {
    const float a = Attack(l), h = std::max(l.hold, 0.0f), r = Release(l);
    if (t <= 0 || t >= a + h + r) return 0;
    if (t < a) return t / a;
    if (t < a + h) return 1;
    const float u = 1 - (t - a - h) / r;
    return u * u;
}

float Oscillator(SynthWave wave, double phase) {  // phase in cycles, 0..1
    switch (wave) {
        case SynthWave::Sine:
            return static_cast<float>(std::sin(2 * std::numbers::pi * phase));
        case SynthWave::Triangle:
            return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        case SynthWave::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case SynthWave::Saw:
            return static_cast<float>(2 * phase - 1);
        case SynthWave::Noise:
            break;
    }
    return 0;
}

}  // namespace

const SynthRecipe& EffectRecipe(SoundEffect effect) {
    const auto i = std::min(static_cast<size_t>(effect), static_cast<size_t>(kSoundEffectCount - 1));
    return kRecipes[i];
}

float EffectDuration(SoundEffect effect) {
    const SynthRecipe& r = EffectRecipe(effect);
    float end = 0;
    for (int i = 0; i < r.layerCount; ++i) end = std::max(end, std::max(r.layers[i].delay, 0.0f) + Length(r.layers[i]));
    return end;
}

std::vector<int16_t> SynthesiseEffect(SoundEffect effect, int sampleRate) {
    const int rate = std::clamp(sampleRate, 8000, 192000);
    const SynthRecipe& recipe = EffectRecipe(effect);
    const float duration = EffectDuration(effect);
    const size_t count = static_cast<size_t>(std::ceil(duration * static_cast<float>(rate))) + 1;
    std::vector<float> mix(count, 0.0f);
    const float nyquist = 0.45f * static_cast<float>(rate);

    for (int li = 0; li < recipe.layerCount; ++li) {
        const SynthLayer& l = recipe.layers[li];
        const float start = std::max(l.delay, 0.0f);
        const float length = Length(l);
        const float f0 = std::clamp(l.startHz, 1.0f, nyquist), f1 = std::clamp(l.endHz, 1.0f, nyquist);
        double phase = 0;
        uint32_t seed = 0x9E3779B9u + static_cast<uint32_t>(li) * 0x85EBCA6Bu;  // fixed: same sound every run
        float low1 = 0, low2 = 0;
        const size_t first = static_cast<size_t>(start * static_cast<float>(rate));
        for (size_t i = first; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate) - start;
            if (t >= length) break;
            const float env = Envelope(l, t);
            const float hz = f0 * std::pow(f1 / f0, std::clamp(t / length, 0.0f, 1.0f));
            float s;
            if (l.wave == SynthWave::Noise) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                const float white = static_cast<float>(seed) / 2147483648.0f - 1.0f;
                // Two one-pole low-passes: the cut-off is the noise's "pitch".
                const float k = 1 - std::exp(-2 * std::numbers::pi_v<float> * hz / static_cast<float>(rate));
                low1 += k * (white - low1);
                low2 += k * (low1 - low2);
                s = low2;
            } else {
                s = Oscillator(l.wave, phase);
                phase += static_cast<double>(hz) / rate;
                phase -= std::floor(phase);
            }
            mix[i] += s * env * l.gain;
        }
    }

    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    const float level = std::clamp(recipe.level, 0.0f, 0.95f);
    const float scale = peak > 0 ? level / peak * 32767.0f : 0.0f;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    out.front() = 0;
    out.back() = 0;
    return out;
}

}  // namespace apogee
