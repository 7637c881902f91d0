// Mipmap levels halved on the CPU: sizes, rounding and the odd edges a GPU box filter covers.
#include "platform/gl/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace apogee::gl {
namespace {

// An image of one channel value per texel, the same in all four channels.
std::vector<uint8_t> Gray(const std::vector<uint8_t>& values) {
    std::vector<uint8_t> rgba;
    for (uint8_t v : values) rgba.insert(rgba.end(), {v, v, v, v});
    return rgba;
}

TEST(MipChain, HalvesEachLevelIntoRoundedMeans) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> texels;
        int levelWidth, levelHeight;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"2x2 block, mean rounded to nearest", 2, 2, {1, 2, 2, 2}, 1, 1, {2}},
        {"2x2 block, mean rounded down", 2, 2, {1, 1, 1, 2}, 1, 1, {1}},
        {"odd width: the last texel takes three columns", 3, 1, {0, 0, 255}, 1, 1, {85}},
        {"a column of width 1 halves in height only", 1, 4, {10, 20, 30, 50}, 1, 2, {15, 40}},
        {"a row of height 1 halves in width only", 4, 1, {0, 255, 255, 255}, 2, 1, {128, 255}},
        {"5x3: every source texel counted once",
         5,
         3,
         {0, 0, 90, 90, 90,  //
          0, 0, 90, 90, 90,  //
          30, 30, 60, 60, 60},
         2,
         1,
         {10, 80}},
        {"1x1 stays 1x1", 1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> level;
        int w = 0, h = 0;
        HalveRgba8(Gray(c.texels), c.width, c.height, level, w, h);
        EXPECT_EQ(w, c.levelWidth) << c.what;
        EXPECT_EQ(h, c.levelHeight) << c.what;
        EXPECT_EQ(level, Gray(c.expected)) << c.what;
    }
}

TEST(MipChain, AveragesChannelsApart) {
    // Alpha is not premultiplied into colour: each channel is its own mean.
    const std::vector<uint8_t> texels = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255};
    std::vector<uint8_t> level;
    int w = 0, h = 0;
    HalveRgba8(texels, 2, 2, level, w, h);
    EXPECT_EQ(level, (std::vector<uint8_t>{128, 0, 128, 128}));
}

}  // namespace
}  // namespace apogee::gl
