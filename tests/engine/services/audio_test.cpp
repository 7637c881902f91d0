// The engine's sound service seen through its recorder (the switches, the clamps, the scale),
// and the synthesiser on a recipe of its own (the game's recipes are tested with the art).
#include "engine/services/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/services/engine_log.h"
#include "engine/services/sound_synth.h"

namespace apogee {
namespace {

TEST(Audio, TheSwitchesDropEffectsUntilLiftedAndCountWhatTheyCut) {
    RecordingAudio audio;
    EXPECT_FALSE(audio.Play(SoundEffect::UiClick)) << "before the engine started it";
    EngineLog log;
    log.SetConsoleEnabled(false);
    audio.Start(log);
    EXPECT_TRUE(audio.Play(SoundEffect::UiClick));

    audio.SetMuted(true);
    audio.SetMuted(true);  // once is enough: one fade
    EXPECT_FALSE(audio.Play(SoundEffect::PickUp));
    audio.SetPaused(true);
    // Mute and pause are separate switches and either one alone drops effects, so lifting the mute
    // must not let sound through a pause.
    audio.SetMuted(false);
    EXPECT_FALSE(audio.Play(SoundEffect::PickUp)) << "still paused";
    audio.SetPaused(false);
    EXPECT_TRUE(audio.Play(SoundEffect::Landing));

    // Five plays were asked for: two sounded, and the three drops are the one before Start, the
    // one while muted and the one while paused.
    EXPECT_EQ(audio.total, 2);
    EXPECT_EQ(audio.DroppedCount(), 3);
    EXPECT_EQ(audio.fadeOuts, 1);
    EXPECT_EQ(audio.pauses, 1);
    EXPECT_EQ(audio.resumes, 1);
    EXPECT_EQ(audio.Count(SoundEffect::PickUp), 0);
    EXPECT_EQ(audio.Count(SoundEffect::Landing), 1);
}

TEST(Audio, PitchAndGainAreClampedAndAnUnknownEffectIsDropped) {
    struct Case {
        float pitch, gain, expectedPitch, expectedGain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN row needs care: NaN compares false with everything, so a plain clamp can hand it
    // straight through. Here both values must land on their lower bound.
    const Case cases[] = {
        {1.5f, 0.5f, 1.5f, 0.5f},
        {0.1f, 2.0f, Audio::kMinPitch, 1.0f},
        {9.0f, -1.0f, Audio::kMaxPitch, 0.0f},
        {nan, nan, Audio::kMinPitch, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f, Audio::kMaxPitch, 1.0f},
    };
    RecordingAudio audio;
    EngineLog log;
    log.SetConsoleEnabled(false);
    audio.Start(log);
    // ASSERT keeps the recorder's list in step with the cases, since the loop below pairs them by
    // index.
    for (const Case& c : cases) ASSERT_TRUE(audio.Play(SoundEffect::WallThud, c.pitch, c.gain));
    ASSERT_EQ(audio.played.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_FLOAT_EQ(audio.played[i].pitch, cases[i].expectedPitch);
        EXPECT_FLOAT_EQ(audio.played[i].gain, cases[i].expectedGain);
    }
    // The count itself is used as an effect, one past the last known value; the name lookup must
    // cope with it too.
    EXPECT_FALSE(audio.Play(static_cast<SoundEffect>(kSoundEffectCount)));
    EXPECT_STREQ(SoundEffectName(static_cast<SoundEffect>(kSoundEffectCount)), "?");
}

TEST(Audio, ScalePitchWalksTheMajorScaleBothWays) {
    struct Case {
        int step;
        float semitones;
    };
    // Seven steps make an octave of 12 semitones. Below zero the octave must round down: step -8
    // is two octaves down plus degree 6, so -24 + 11 = -13.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 5}, {6, 11}, {7, 12}, {14, 24}, {-1, -1}, {-7, -12}, {-8, -13}};
    for (const Case& c : cases)
        EXPECT_NEAR(Audio::ScalePitch(c.step), std::exp2(c.semitones / 12.0f), 1e-5f) << "step " << c.step;
}

TEST(Audio, TheRecorderKeepsItsFirstPlaysAndCountsTheRest) {
    RecordingAudio audio;
    EngineLog log;
    log.SetConsoleEnabled(false);
    audio.Start(log);
    // Taken before the first play, so any growth of the list shows up as a changed capacity.
    const size_t capacity = audio.played.capacity();
    for (size_t i = 0; i < RecordingAudio::kKept + 100; ++i)
        audio.Play(i % 2 ? SoundEffect::Burn : SoundEffect::UiClick);
    EXPECT_EQ(audio.played.size(), RecordingAudio::kKept);
    EXPECT_EQ(audio.played.capacity(), capacity) << "grew during play";
    EXPECT_EQ(audio.total, static_cast<int>(RecordingAudio::kKept) + 100);
    EXPECT_EQ(audio.Count(SoundEffect::Burn), audio.total / 2);
    // Count covers every play, while Of sees only the kept ones. Effects alternate, so half of
    // those are Burn.
    EXPECT_EQ(audio.Of(SoundEffect::Burn).size(), RecordingAudio::kKept / 2);
}

TEST(SoundSynth, ARecipeRendersFromZeroToZeroAtItsLevelAndAnEffectWithoutOneIsSilent) {
    // Silence is one zero sample, not an empty buffer, so front() and back() stay valid on it.
    EXPECT_EQ(SynthesiseEffect(SoundEffect::Landing, 22050), std::vector<int16_t>{0}) << "no recipe set";
    SynthRecipe tone;
    // The four times, 0.05, 0.01, 0.1 and 0.1, add up to the 0.26 s expected below: 2080 samples
    // at 8000 Hz, give or take three.
    tone.layers[0] = {SynthWave::Triangle, 400, 800, 0.05f, 0.01f, 0.1f, 0.1f, 1};
    tone.layerCount = 1;
    tone.level = 0.5f;
    SetEffectRecipe(SoundEffect::Landing, tone);
    const std::vector<int16_t> pcm = SynthesiseEffect(SoundEffect::Landing, 8000);
    EXPECT_EQ(pcm.front(), 0);
    EXPECT_EQ(pcm.back(), 0);
    int peak = 0;
    for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_NEAR(peak, 0.5f * 32767, 2);
    EXPECT_NEAR(EffectDuration(SoundEffect::Landing), 0.26f, 1e-5f);
    EXPECT_NEAR(static_cast<float>(pcm.size()) / 8000.0f, 0.26f, 3.0f / 8000);
    // Recipes are held outside the test, so the empty one is put back; otherwise the check at the
    // top would fail when the test is repeated.
    SetEffectRecipe(SoundEffect::Landing, SynthRecipe{});
}

}  // namespace
}  // namespace apogee
