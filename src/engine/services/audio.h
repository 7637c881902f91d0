#pragma once
// Audio: the game's sound effects. The engine owns one backend (OpenAL natively and in the
// browser, a silent recorder in headless runs and tests) and the game asks it for effects by
// name. Effects are synthesised once at start-up from small parameter tables (sound_synth.h);
// nothing is loaded from files.
//
// The front end here holds the two switches every backend obeys: muted (the player's sound
// switch: voices fade out at once and new effects are dropped until it is lifted) and paused
// (the window or page is hidden, or the page has had no gesture yet: voices freeze and new
// effects are dropped, since a moment that passed unheard should not sound later). Play never
// allocates; a backend keeps at most kMaxVoices effects sounding and fades a voice it cuts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace apogee {

class EngineLog;
class RecordingAudio;

enum class SoundEffect : uint8_t {
    PickUp,     // chime as a stage joins the stack (pitched up the scale with its height)
    WallThud,   // the rocket meets a wall
    GearClank,  // a gear knocks a stage off
    WearFizz,   // dangerous ground wears a stage away
    StageDrop,  // a burnt stage or a booster falls away
    Launch,     // lift-off rumble
    Burn,       // one stage's burn
    Landing,    // fanfare on the planet
    BreakUp,    // the rocket falls apart
    UiClick,    // a button
    UiToggle,   // a settings switch
};
inline constexpr int kSoundEffectCount = 11;
const char* SoundEffectName(SoundEffect effect);

class Audio {
public:
    static constexpr int kMaxVoices = 8;          // effects sounding at once
    static constexpr float kFadeSeconds = 0.03f;  // a cut voice fades out over this (wall time)
    static constexpr float kMinPitch = 0.25f;     // playback-rate range Play accepts
    static constexpr float kMaxPitch = 4.0f;

    virtual ~Audio() = default;

    // Called once by the engine before its second frame: opens the device and synthesises the
    // effects. A backend without a device stays silent and says so in one info line.
    void Start(EngineLog& log);
    bool Started() const { return m_started; }

    // One effect at `pitch` times its synthesised rate (clamped to kMinPitch..kMaxPitch) and
    // `gain` (clamped to 0..1). False when it was dropped: muted, paused, not started, no
    // device, or no voice free.
    bool Play(SoundEffect effect, float pitch = 1.0f, float gain = 1.0f);

    // The sound switch. Muting fades every sounding voice out and drops later effects.
    void SetMuted(bool muted);
    bool Muted() const { return m_muted; }
    // Hidden window or page (or no gesture yet on the web): voices freeze, later effects drop.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }

    // Once per displayed frame with its wall-clock step: fades and finished voices.
    virtual void Update(float unscaledDeltaSeconds) { (void)unscaledDeltaSeconds; }
    // Whether a sound device is open (false: silent).
    virtual bool HasDevice() const { return false; }
    // Effects sounding now (fading ones included).
    virtual int SoundingVoices() const { return 0; }
    // The recorder behind this interface, when it is one (tests).
    virtual RecordingAudio* Recorder() { return nullptr; }

    // Requests dropped so far (muted, paused, no device, no voice).
    int DroppedCount() const { return m_dropped; }

    // Playback rate of the n-th step up a major scale (0 -> 1, 7 -> 2, 14 -> 4); negative steps
    // go down.
    static float ScalePitch(int step);

protected:
    virtual void OnStart(EngineLog& log) = 0;
    // Starts one voice; false when none is free or there is no device.
    virtual bool StartVoice(SoundEffect effect, float pitch, float gain) = 0;
    // Every sounding voice fades out over kFadeSeconds and stops.
    virtual void FadeOutAll() = 0;
    virtual void PauseVoices(bool paused) = 0;

private:
    bool m_started = false;
    bool m_muted = false;
    bool m_paused = false;
    int m_dropped = 0;
};

// Silent: records what would have sounded. The engine's default (headless, tests). Counts
// every effect; keeps the first kKept plays in order, reserved up front, so a long headless run
// neither grows nor allocates.
class RecordingAudio final : public Audio {
public:
    static constexpr size_t kKept = 512;
    struct Played {
        SoundEffect effect;
        float pitch;
        float gain;
    };
    RecordingAudio();

    // Effects that would have sounded, in order (the first kKept of them).
    std::vector<Played> played;
    int total = 0;     // every effect that would have sounded
    int fadeOuts = 0;  // mutes that cut what was sounding
    int pauses = 0;    // pause requests
    int resumes = 0;   // pauses lifted

    int Count(SoundEffect effect) const { return m_counts[static_cast<size_t>(effect)]; }
    // The kept plays of `effect`, in order.
    std::vector<Played> Of(SoundEffect effect) const;
    void Clear();

    RecordingAudio* Recorder() override { return this; }

protected:
    void OnStart(EngineLog&) override {}
    bool StartVoice(SoundEffect effect, float pitch, float gain) override;
    void FadeOutAll() override { ++fadeOuts; }
    void PauseVoices(bool paused) override { ++(paused ? pauses : resumes); }

private:
    std::array<int, kSoundEffectCount> m_counts{};
};

}  // namespace apogee
