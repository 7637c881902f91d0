// The game's sound effects: every effect starts and ends on zero, peaks at its recipe's level
// and lasts as long as its recipe says; rendering is the same every time.
#include "art/effect_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace apogee {
namespace {

class SoundSynth : public ::testing::Test {
protected:
    void SetUp() override { SetGameEffectRecipes(); }
};

TEST_F(SoundSynth, EveryEffectStartsAndEndsOnZeroPeaksAtItsLevelAndLastsItsLength) {
    for (int rate : {8000, 22050, 48000}) {
        for (int i = 0; i < kSoundEffectCount; ++i) {
            const auto effect = static_cast<SoundEffect>(i);
            SCOPED_TRACE(std::string(SoundEffectName(effect)) + " at " + std::to_string(rate) + " Hz");
            const std::vector<int16_t> pcm = SynthesiseEffect(effect, rate);
            ASSERT_GT(pcm.size(), 2u);
            EXPECT_EQ(pcm.front(), 0);
            EXPECT_EQ(pcm.back(), 0);
            // The envelope opens and closes: the first and last millisecond stay well below the peak.
            int peak = 0;
            for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
            const float level = std::min(GameEffectRecipe(effect).level, 0.95f);
            EXPECT_NEAR(peak, level * 32767, 2) << "peak";
            const size_t ms = static_cast<size_t>(rate / 1000);
            int edge = 0;
            for (size_t k = 0; k < ms; ++k)
                edge = std::max(
                    {edge, std::abs(static_cast<int>(pcm[k])), std::abs(static_cast<int>(pcm[pcm.size() - 1 - k]))});
            EXPECT_LT(edge, peak / 2) << "a step at the start or the end";
            EXPECT_NEAR(static_cast<float>(pcm.size()) / static_cast<float>(rate), EffectDuration(effect), 2.0f / rate);
        }
    }
}

TEST_F(SoundSynth, RenderingIsTheSameEveryTimeAndOutOfRangeRatesAreClamped) {
    EXPECT_EQ(SynthesiseEffect(SoundEffect::WearFizz, 22050), SynthesiseEffect(SoundEffect::WearFizz, 22050));
    EXPECT_EQ(SynthesiseEffect(SoundEffect::UiClick, 100), SynthesiseEffect(SoundEffect::UiClick, 8000));
    EXPECT_EQ(SynthesiseEffect(SoundEffect::UiClick, 1'000'000), SynthesiseEffect(SoundEffect::UiClick, 192000));
}

}  // namespace
}  // namespace apogee
