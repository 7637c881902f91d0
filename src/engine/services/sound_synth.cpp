/*
 * Renders an effect's recipe into 16-bit samples. EffectDuration sizes the buffer from the layer
 * that ends last, each layer is then added into a float mix at its own delay, and one final pass
 * scales the mix to the recipe's level. Recipes sit in a shared table without a lock and are read
 * at render time, so SetEffectRecipe must come before SynthesiseEffect and does not alter samples
 * already made.
 */
#include "engine/services/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace apogee {
namespace {

// The effects' recipes a game set (SetEffectRecipe); an effect without one is silent.
SynthRecipe& RecipeSlot(size_t i) {
    static SynthRecipe recipes[kSoundEffectCount];
    return recipes[i];
}

// The renderer's floor on the envelope: never a step into or out of sound.
constexpr float kMinAttack = 0.002f;
constexpr float kMinRelease = 0.01f;

float Attack(const SynthLayer& l) { return std::max(l.attack, kMinAttack); }
float Release(const SynthLayer& l) { return std::max(l.release, kMinRelease); }
// With all times at zero a layer still lasts 0.012 s because of the two floors.
float Length(const SynthLayer& l) { return Attack(l) + std::max(l.hold, 0.0f) + Release(l); }

// 0 outside the layer; opens linearly, closes on a square curve to exactly 0.
float Envelope(const SynthLayer& l, float t) {
    const float a = Attack(l), h = std::max(l.hold, 0.0f), r = Release(l);
    if (t <= 0 || t >= a + h + r) return 0;
    if (t < a) return t / a;
    if (t < a + h) return 1;
    // u falls from 1 to 0 over the release, so halfway through the level is 0.25.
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

void SetEffectRecipe(SoundEffect effect, const SynthRecipe& recipe) {
    // An out-of-range effect falls on the last slot, UiToggle, rather than outside the table.
    const auto i = std::min(static_cast<size_t>(effect), static_cast<size_t>(kSoundEffectCount - 1));
    RecipeSlot(i) = recipe;
}

const SynthRecipe& EffectRecipe(SoundEffect effect) {
    const auto i = std::min(static_cast<size_t>(effect), static_cast<size_t>(kSoundEffectCount - 1));
    return RecipeSlot(i);
}

float EffectDuration(SoundEffect effect) {
    const SynthRecipe& r = EffectRecipe(effect);
    float end = 0;
    // Layers overlap, so the latest end counts, not the sum: a delay of 0.05 with 0.002 attack,
    // 0.02 hold and 0.06 release ends at 0.132 s.
    for (int i = 0; i < r.layerCount; ++i) end = std::max(end, std::max(r.layers[i].delay, 0.0f) + Length(r.layers[i]));
    return end;
}

std::vector<int16_t> SynthesiseEffect(SoundEffect effect, int sampleRate) {
    const int rate = std::clamp(sampleRate, 8000, 192000);
    const SynthRecipe& recipe = EffectRecipe(effect);
    const float duration = EffectDuration(effect);
    // The extra sample holds the closing zero and keeps the buffer non-empty for a recipe without
    // layers, which front() and back() below rely on.
    const size_t count = static_cast<size_t>(std::ceil(duration * static_cast<float>(rate))) + 1;
    std::vector<float> mix(count, 0.0f);
    // Kept below half the sample rate, above which a tone would alias; at 48000 Hz the limit is
    // 21600 Hz.
    const float nyquist = 0.45f * static_cast<float>(rate);

    for (int li = 0; li < recipe.layerCount; ++li) {
        const SynthLayer& l = recipe.layers[li];
        const float start = std::max(l.delay, 0.0f);
        const float length = Length(l);
        // The lower bound of 1 Hz keeps the ratio f1 / f0 below finite and positive.
        const float f0 = std::clamp(l.startHz, 1.0f, nyquist), f1 = std::clamp(l.endHz, 1.0f, nyquist);
        double phase = 0;
        // Differs by layer, so noise layers do not repeat each other. It must not be zero, or the
        // xorshift steps would yield zero forever.
        uint32_t seed = 0x9E3779B9u + static_cast<uint32_t>(li) * 0x85EBCA6Bu;  // fixed: same sound every run
        float low1 = 0, low2 = 0;
        const size_t first = static_cast<size_t>(start * static_cast<float>(rate));
        for (size_t i = first; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate) - start;
            if (t >= length) break;
            const float env = Envelope(l, t);
            // Equal times give equal ratios: a sweep from 400 to 100 Hz passes 200 Hz halfway.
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
                // Phase is accumulated instead of computed from t, so the wave stays continuous
                // while hz changes; the wrap keeps it in the 0..1 that Oscillator expects.
                phase += static_cast<double>(hz) / rate;
                phase -= std::floor(phase);
            }
            mix[i] += s * env * l.gain;
        }
    }

    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    const float level = std::clamp(recipe.level, 0.0f, 0.95f);
    // Dividing by the measured peak means layer gains set only the balance between layers. A
    // silent mix gets scale 0 instead of a division by zero, and the 0.95 cap keeps samples within
    // about 31129, inside int16_t.
    const float scale = peak > 0 ? level / peak * 32767.0f : 0.0f;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    out.front() = 0;
    out.back() = 0;
    return out;
}

}  // namespace apogee
