// The OpenAL backend rendered into memory through OpenAL Soft's loopback device: what a speaker
// would get, frame by frame as the game steps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "art/effect_recipes.h"
#include "engine/engine.h"
#include "engine/services/engine_log.h"
#include "engine/services/sound_synth.h"
#include "platform/openal_audio.h"

namespace apogee {
namespace {

constexpr int kRate = 44100;
// 44100 / 60 is exactly 735, so rendering one block per step of kFrame keeps the rendered audio
// and the stepped time in line. A rate that 60 does not divide would be truncated here and the two
// would drift apart.
constexpr int kFrameSamples = kRate / 60;  // one game frame at 60 Hz
constexpr float kFrame = 1.0f / 60.0f;

// A started loopback backend, or a skip when this OpenAL has no loopback device.
struct Loopback {
    std::unique_ptr<OpenAlAudio> audio;
    EngineLog log;
    std::vector<LogLine> lines;

    // False both when no loopback backend could be made and when it started without a device, so
    // the caller skips in either case. The sink is added before Start so that lines logged during
    // start-up are kept too. It captures `this`, so a Loopback has to stay where it was opened.
    bool Open() {
        audio = OpenAlAudio::Loopback(kRate);
        if (!audio) return false;
        log.SetConsoleEnabled(false);
        log.AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
        SetGameEffectRecipes();
        audio->Start(log);
        return audio->HasDevice();
    }
    // `frames` game frames of output, left channel (the effects are centred: both sides alike).
    std::vector<float> Render(int frames) {
        std::vector<float> out;
        std::vector<float> stereo(static_cast<size_t>(kFrameSamples) * 2);
        for (int f = 0; f < frames; ++f) {
            // Output is rendered before Update, so whatever Update changes for a voice is heard
            // from the next block on. A call made between two Render calls, such as Play or
            // SetMuted, therefore meets a rendered block before the next Update.
            audio->RenderLoopback(stereo.data(), kFrameSamples);
            // The buffer interleaves left and right, so the left sample of pair i sits at 2 * i.
            for (int i = 0; i < kFrameSamples; ++i) out.push_back(stereo[static_cast<size_t>(i) * 2]);
            audio->Update(kFrame);
        }
        return out;
    }
};

// A macro rather than a function because GTEST_SKIP returns from the function it stands in; inside
// a helper it would leave only the helper and the test would run on without a device.
#define OPEN_LOOPBACK_OR_SKIP(lb) \
    if (!(lb).Open()) GTEST_SKIP() << "this OpenAL has no loopback device (ALC_SOFT_loopback): nothing to render into"

// Largest magnitude in the half-open range [from, to), with `to` cut to the length. An empty range
// gives 0, so a check for silence means something only if the range really holds samples.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(OpenAlLoopback, EffectsSoundWithoutClippingAndStartAndEndAtZero) {
    struct Case {
        SoundEffect effect;
        float pitch;
    };
    // Raised pitches are tried as well because they shorten an effect and so move its end. exp2(9
    // / 12) is about 1.68, nine equal-tempered semitones up.
    const Case cases[] = {{SoundEffect::PickUp, 1.0f},   {SoundEffect::PickUp, Audio::ScalePitch(9)},
                          {SoundEffect::WallThud, 1.0f}, {SoundEffect::GearClank, 1.0f},
                          {SoundEffect::WearFizz, 1.0f}, {SoundEffect::Launch, 1.0f},
                          {SoundEffect::Landing, 1.0f},  {SoundEffect::BreakUp, 1.0f},
                          {SoundEffect::UiClick, 1.0f},  {SoundEffect::StageDrop, 0.8f},
                          {SoundEffect::Burn, 1.0f},     {SoundEffect::Burn, std::exp2(9.0f / 12.0f)},
                          {SoundEffect::UiToggle, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SoundEffectName(c.effect)) + " at pitch " + std::to_string(c.pitch));
        // A new backend for each case, so the silence before the effect and the voice count after
        // it concern this effect alone.
        Loopback lb;
        OPEN_LOOPBACK_OR_SKIP(lb);
        const std::vector<float> before = lb.Render(2);
        EXPECT_EQ(Peak(before), 0.0f) << "output before any effect";
        ASSERT_TRUE(lb.audio->Play(c.effect, c.pitch));
        // A higher pitch plays the effect faster, hence the division. An effect of 0.51 s at pitch
        // 1 takes 30.6 frames, rounded up to 31, plus 6 spare frames for the silence checked
        // below; at pitch 2 it would be 16 plus 6.
        const int frames = static_cast<int>(std::ceil(EffectDuration(c.effect) / c.pitch / kFrame)) + 6;
        const std::vector<float> out = lb.Render(frames);

        const float peak = Peak(out);
        EXPECT_GT(peak, 0.05f) << "too quiet to hear";
        EXPECT_LT(peak, 1.0f) << "clips";
        // Onset and end: the first and last audible samples, and half a millisecond beside each.
        const auto audible = [](float s) { return std::abs(s) > 1e-4f; };
        const auto first = std::find_if(out.begin(), out.end(), audible);
        const auto last = std::find_if(out.rbegin(), out.rend(), audible);
        // Has to stop the test here: with no audible sample `off` would be 0 and `off - halfMs`
        // below would wrap around to a huge index.
        ASSERT_NE(first, out.end());
        const size_t on = static_cast<size_t>(first - out.begin());
        // One past the last audible sample. With 1000 samples and the last audible one at index
        // 799, the reverse search advances 200 steps and `off` is 800.
        const size_t off = out.size() - static_cast<size_t>(last - out.rbegin());
        const size_t halfMs = kRate / 2000;
        EXPECT_LT(Peak(out, on, on + halfMs), 0.35f * peak) << "starts with a step (click)";
        EXPECT_LT(Peak(out, off - halfMs, off), 0.35f * peak) << "ends with a step (click)";
        // Asks for more than one whole frame of silence at the end of the render, which the spare
        // frames leave room for.
        EXPECT_LT(off + kFrameSamples, out.size()) << "still sounding when the effect should be over";
        EXPECT_EQ(lb.audio->SoundingVoices(), 0) << "voice not handed back after the effect ran out";
    }
}

TEST(OpenAlLoopback, MutingFadesOutWithinAFewFramesAndUnmutingPlaysAgain) {
    Loopback lb;
    OPEN_LOOPBACK_OR_SKIP(lb);
    ASSERT_TRUE(lb.audio->Play(SoundEffect::Launch));
    const std::vector<float> running = lb.Render(30);  // half a second into the rumble
    // Only the last rendered frame is measured, so the fade is compared with the loudness just
    // before the switch and not with the onset.
    const float level = Peak(running, running.size() - kFrameSamples);
    ASSERT_GT(level, 0.05f);

    lb.audio->SetMuted(true);
    const std::vector<float> fade = lb.Render(6);
    // Not cut: the first frame after the switch still sounds, and nothing is louder than before.
    EXPECT_GT(Peak(fade, 0, kFrameSamples / 4), 0.3f * level) << "cut off instead of faded";
    // The 20 percent allowance is there because `level` is the peak of a single frame, which the
    // following samples need not match exactly.
    EXPECT_LE(Peak(fade), level * 1.2f);
    // The fade reaches zero before the voice stops: no step at its end either.
    const auto audible = [](float s) { return std::abs(s) > 1e-4f; };
    // One past the last audible sample, or 0 if the fade is silent throughout; the assertion below
    // catches that before `end - halfMs` can wrap.
    const size_t end =
        fade.size() - static_cast<size_t>(std::find_if(fade.rbegin(), fade.rend(), audible) - fade.rbegin());
    const size_t halfMs = kRate / 2000;
    ASSERT_GT(end, halfMs);
    EXPECT_LT(Peak(fade, end - halfMs, end), 0.2f * level) << "the fade ends with a step (click)";
    // Silent within Audio::kFadeSeconds plus two frames; no voice left.
    const size_t silentFrom = static_cast<size_t>((Audio::kFadeSeconds + 2 * kFrame) * kRate);
    // The six rendered frames must reach past `silentFrom`. If kFadeSeconds grew to four frames or
    // more, the range would be empty and Peak would return 0 whatever was rendered.
    EXPECT_EQ(Peak(fade, silentFrom), 0.0f) << "still sounding after the fade";
    EXPECT_EQ(lb.audio->SoundingVoices(), 0);
    EXPECT_FALSE(lb.audio->Play(SoundEffect::PickUp)) << "an effect while muted";
    // Shows that the refused effect was not held back to sound later.
    EXPECT_EQ(Peak(lb.Render(10)), 0.0f);

    lb.audio->SetMuted(false);
    EXPECT_TRUE(lb.audio->Play(SoundEffect::PickUp));
    EXPECT_GT(Peak(lb.Render(10)), 0.05f) << "silent after unmuting";
}

TEST(OpenAlLoopback, PausedVoicesFreezeAndGoOnWhenResumed) {
    Loopback lb;
    OPEN_LOOPBACK_OR_SKIP(lb);
    ASSERT_TRUE(lb.audio->Play(SoundEffect::Launch));
    lb.Render(10);
    lb.audio->SetPaused(true);
    // One unchecked frame lets the pause take effect; the silence is required from the frame after
    // it.
    lb.Render(1);
    EXPECT_EQ(Peak(lb.Render(60)), 0.0f) << "sounds while paused";
    EXPECT_EQ(lb.audio->SoundingVoices(), 1) << "the paused voice was dropped";
    EXPECT_FALSE(lb.audio->Play(SoundEffect::UiClick)) << "an effect while paused";
    lb.audio->SetPaused(false);
    EXPECT_GT(Peak(lb.Render(10)), 0.05f) << "the rumble did not go on";
}

TEST(OpenAlLoopback, AtMostEightVoicesAndTheOldestFadesForANewOne) {
    Loopback lb;
    OPEN_LOOPBACK_OR_SKIP(lb);
    int started = 0;
    // No Update runs between these calls, so no voice can be handed back while the twenty requests
    // are counted.
    for (int i = 0; i < 20; ++i) started += lb.audio->Play(SoundEffect::Launch, Audio::ScalePitch(i % 8)) ? 1 : 0;
    // Eight sounding plus the spare sources fading the ones they replaced; the rest dropped.
    EXPECT_EQ(started, Audio::kMaxVoices + OpenAlAudio::kSpareVoices);
    // Each of the twenty requests is either started or counted as dropped, so the two add up to
    // 20.
    EXPECT_EQ(lb.audio->DroppedCount(), 20 - started);
    const std::vector<float> out = lb.Render(6);
    EXPECT_EQ(lb.audio->SoundingVoices(), Audio::kMaxVoices) << "the replaced voices did not fade away";
    EXPECT_LT(Peak(out), 1.0f) << "eight voices together clip";
    // A new effect still gets a voice: the oldest makes room.
    EXPECT_TRUE(lb.audio->Play(SoundEffect::PickUp));
}

TEST(OpenAlAudioDevice, AMissingDeviceIsSilentWithOneInfoLine) {
    EngineLog log;
    log.SetConsoleEnabled(false);
    std::vector<LogLine> lines;
    log.AddSink([&lines](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
    OpenAlAudio audio("Apogee test: no such sound device");
    audio.Start(log);
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_FALSE(audio.Play(SoundEffect::PickUp));
    audio.SetMuted(true);
    audio.SetPaused(true);
    audio.Update(kFrame);
    audio.SetPaused(false);
    audio.SetMuted(false);
    EXPECT_FALSE(audio.Play(SoundEffect::Landing));
    // Counted after all the calls above, so refused effects and the mute and pause switches must
    // not add lines of their own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_NE(lines[0].text.find("no sound device"), std::string::npos) << lines[0].text;
}

TEST(OpenAlAudioDevice, AnEngineOnAMissingDeviceRunsItsFramesQuietly) {
    EngineDef def;
    def.consoleLog = false;
    def.audio = std::make_unique<OpenAlAudio>("Apogee test: no such sound device");
    Engine engine(std::move(def));
    std::vector<LogLine> lines;
    // The sink can be added only once the engine exists, and the device's single line is still
    // expected to reach it.
    engine.log().AddSink([&lines](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
    for (int i = 0; i < 5; ++i) {
        engine.audio().Play(SoundEffect::UiClick);
        engine.Step(kFrame);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_FALSE(engine.audio().HasDevice());
}

}  // namespace
}  // namespace apogee
