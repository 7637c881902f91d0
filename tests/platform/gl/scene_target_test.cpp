// The scene drawn at a fraction of the frame's size and stretched over it, the screen UI on top at
// the full size: the picture is the same scene, the UI's pixels are those of a full-size frame
// (not of a small frame scaled up), multisampled or not; at a scale of 1 or more nothing changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "gl_fixture.h"

namespace apogee {
namespace {

using test::DrawShowcase;
using test::GlFixture;
using test::PlainTarget;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

int ChannelDifference(const gl::Image& a, const gl::Image& b, size_t pixel) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a.rgba[pixel * 4 + c] - b.rgba[pixel * 4 + c]));
    return most;
}

double MeanError(const gl::Image& a, const gl::Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / static_cast<double>(a.rgba.size());
}

// `small` scaled up to `width` x `height` with bilinear filtering: a whole frame drawn small.
gl::Image ScaledUp(const gl::Image& small, int width, int height) {
    gl::Image out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    const auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, small.width - 1);
        y = std::clamp(y, 0, small.height - 1);
        return static_cast<float>(small.rgba[(static_cast<size_t>(y) * small.width + x) * 4 + c]);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float sx = (x + 0.5f) * small.width / width - 0.5f, sy = (y + 0.5f) * small.height / height - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const float fx = sx - x0, fy = sy - y0;
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
                const float bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                out.rgba[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    return out;
}

// Of the pixels the HUD changes in the full-size frame, the share `candidate` shows as it does.
double UiAgreement(const gl::Image& full, const gl::Image& fullWithoutUi, const gl::Image& candidate) {
    size_t ui = 0, same = 0;
    for (size_t p = 0; p < full.rgba.size() / 4; ++p) {
        if (ChannelDifference(full, fullWithoutUi, p) < 48) continue;
        ++ui;
        if (ChannelDifference(full, candidate, p) <= 24) ++same;
    }
    return ui ? static_cast<double>(same) / static_cast<double>(ui) : 0;
}

class SceneTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!GlFixture::Renderer(&why)) GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << why;
        std::string error;
        ASSERT_TRUE(renderer.Init(&error)) << error;
        target = std::make_unique<PlainTarget>(kWidth, kHeight);  // in the context made above
        ASSERT_TRUE(target->complete);
        renderer.SetFramebuffer(target->framebuffer);
    }
    gl::Image Draw(float scale, int samples, const ShowcaseOptions& options = {}) {
        renderer.SetSceneScale(scale);
        renderer.SetMultisampling(samples);
        return DrawShowcase(renderer, kWidth, kHeight, options);
    }
    gl::GlRenderer renderer;
    std::unique_ptr<PlainTarget> target;
};

TEST_F(SceneTargetTest, TheSceneIsStretchedAndTheUiKeepsEveryPixel) {
    ShowcaseOptions withoutHud;
    withoutHud.hud = false;
    const gl::Image full = Draw(1, 0);
    const gl::Image fullWithoutUi = Draw(1, 0, withoutHud);
    // A whole frame drawn at half size and scaled up, as a browser does with a capped buffer.
    const gl::Image allSmall = ScaledUp(DrawShowcase(renderer, kWidth / 2, kHeight / 2), kWidth, kHeight);
    const double smallUi = UiAgreement(full, fullWithoutUi, allSmall);
    for (const int samples : {0, 4}) {
        SCOPED_TRACE(samples ? "multisampled" : "single-sampled");
        const gl::Image half = Draw(0.5f, samples);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The same scene over the whole frame: not a quarter of it in a corner, not black.
        EXPECT_LT(MeanError(full, half), 4.0);
        EXPECT_GT(MeanError(full, half), 0.0) << "the scene was drawn at the full size after all";
        const double halfUi = UiAgreement(full, fullWithoutUi, half);
        EXPECT_GT(halfUi, 0.95) << "the HUD is not drawn at the full size";
        EXPECT_GT(halfUi, smallUi + 0.1) << "no sharper than the whole frame scaled up (" << smallUi << ")";
        const uint8_t* corner = &half.rgba[half.rgba.size() - 4];
        EXPECT_EQ(corner[3], 255) << "frames end opaque";
    }
}

TEST_F(SceneTargetTest, AtAScaleOfOneOrMoreTheFrameIsDrawnAsBefore) {
    const gl::Image before = Draw(1, 0);
    // Smaller first, then back to the full size: the target is freed, the picture the same.
    (void)Draw(0.5f, 0);
    for (const float scale : {1.0f, 1.5f, 0.0f, -1.0f}) {
        SCOPED_TRACE(scale);
        const gl::Image again = Draw(scale, 0);
        EXPECT_EQ(again.rgba, before.rgba);
    }
}

}  // namespace
}  // namespace apogee
