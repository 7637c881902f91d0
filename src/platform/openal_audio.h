#pragma once
// OpenAlAudio: the sound effects through OpenAL, natively (OpenAL Soft) and in the browser
// (emscripten's OpenAL on Web Audio). At start it opens the output, synthesises every effect
// once into a buffer and makes its voices; without a sound device it stays silent and writes one
// info line, never a warning or an error.
//
// Voices: at most Audio::kMaxVoices effects sound at once; a further one takes the place of the
// oldest, which fades out over Audio::kFadeSeconds on one of a few spare sources, so nothing is
// cut with a click. Muting fades every voice the same way. Play does not allocate.
//
// For tests, Loopback() renders into memory through OpenAL Soft's loopback device
// (ALC_SOFT_loopback) instead of a speaker.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace apogee {

class OpenAlAudio final : public Audio {
public:
    static constexpr int kSampleRate = 22050;  // of the synthesised effects
    static constexpr int kSpareVoices = 4;     // sources for voices fading out past the cap

    // `deviceName` empty: the system's default output.
    explicit OpenAlAudio(std::string deviceName = {});
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // Renders stereo float samples at `sampleRate` into memory instead of a speaker; nullptr
    // when this OpenAL has no loopback device (ALC_SOFT_loopback).
    static std::unique_ptr<OpenAlAudio> Loopback(int sampleRate);
    // The next `frames` stereo frames (2 floats each) of a loopback device; false otherwise.
    bool RenderLoopback(float* stereo, int frames);

    void Update(float unscaledDeltaSeconds) override;
    bool HasDevice() const override { return m_context != nullptr; }
    int SoundingVoices() const override;
    // Bytes of synthesised sound held in the device's buffers.
    size_t SynthesisedBytes() const { return m_bytes; }
    // The sample rate of a loopback device (Loopback); 0 for a real output. The web build has
    // no loopback and reads it nowhere else.
    int LoopbackRate() const { return m_loopbackRate; }

protected:
    void OnStart(EngineLog& log) override;
    bool StartVoice(SoundEffect effect, float pitch, float gain) override;
    void FadeOutAll() override;
    void PauseVoices(bool paused) override;

private:
    struct Voice {
        unsigned source = 0;
        float gain = 0;      // current source gain
        float fadeRate = 0;  // gain lost per second while fading out; 0: not fading
        uint32_t order = 0;  // start order, to find the oldest
        bool busy = false;
        bool pausedByUs = false;
    };
    static constexpr int kVoices = kMaxVoices + kSpareVoices;

    void CloseDevice();
    void Reap();  // frees voices whose sound ran out
    void Free(Voice& v);
    bool Playing(const Voice& v) const;

    std::string m_deviceName;
    int m_loopbackRate = 0;     // > 0: a loopback device at this rate
    void* m_device = nullptr;   // ALCdevice*
    void* m_context = nullptr;  // ALCcontext*
    std::array<Voice, kVoices> m_voices{};
    std::array<unsigned, kSoundEffectCount> m_buffers{};
    uint32_t m_nextOrder = 1;
    size_t m_bytes = 0;
};

}  // namespace apogee
