/*
 * Gates each effect request before a backend sees it. Play drops a request unless audio is
 * started, unmuted and unpaused, then clamps pitch and gain and hands it to the backend's
 * StartVoice, which may still refuse it. The mute and pause switches reach the backend only when
 * their state really changes. RecordingAudio counts and stores what gets through instead of
 * sounding it.
 */
#include "engine/services/audio.h"

#include <algorithm>
#include <cmath>

namespace apogee {

const char* SoundEffectName(SoundEffect effect) {
    static const char* const kNames[kSoundEffectCount] = {"PickUp",    "WallThud", "GearClank", "WearFizz",
                                                          "StageDrop", "Launch",   "Burn",      "Landing",
                                                          "BreakUp",   "UiClick",  "UiToggle"};
    const auto i = static_cast<size_t>(effect);
    return i < kSoundEffectCount ? kNames[i] : "?";
}

void Audio::Start(EngineLog& log) {
    if (m_started) return;
    m_started = true;
    OnStart(log);
}

bool Audio::Play(SoundEffect effect, float pitch, float gain) {
    // The range test also protects backends: RecordingAudio::StartVoice indexes its counts by the
    // effect unchecked.
    if (!m_started || m_muted || m_paused || static_cast<size_t>(effect) >= kSoundEffectCount) {
        ++m_dropped;
        return false;
    }
    // NaN fails both comparisons and lands on the low end.
    pitch = pitch >= kMinPitch ? std::min(pitch, kMaxPitch) : kMinPitch;
    gain = gain > 0 ? std::min(gain, 1.0f) : 0.0f;
    if (!StartVoice(effect, pitch, gain)) {
        ++m_dropped;
        return false;
    }
    return true;
}

void Audio::SetMuted(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    if (muted) FadeOutAll();
}

void Audio::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    PauseVoices(paused);
}

float Audio::ScalePitch(int step) {
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    // Rounds down, so degree stays in 0..6 below zero too: step -1 gives octave -1 and degree 6,
    // hence -12 + 11 = -1 semitone, a rate of about 0.944.
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    const int degree = step - octave * 7;
    return std::exp2(static_cast<float>(octave * 12 + kMajor[degree]) / 12.0f);
}

RecordingAudio::RecordingAudio() { played.reserve(kKept); }

bool RecordingAudio::StartVoice(SoundEffect effect, float pitch, float gain) {
    ++total;
    ++m_counts[static_cast<size_t>(effect)];
    if (played.size() < kKept) played.push_back({effect, pitch, gain});
    return true;
}

std::vector<RecordingAudio::Played> RecordingAudio::Of(SoundEffect effect) const {
    std::vector<Played> out;
    for (const Played& p : played)
        if (p.effect == effect) out.push_back(p);
    return out;
}

void RecordingAudio::Clear() {
    // clear() keeps the capacity, so recording still does not allocate afterwards.
    played.clear();
    total = 0;
    m_counts.fill(0);
}

}  // namespace apogee
