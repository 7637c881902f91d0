// How a program sets the renderer up: multisampling in a buffer of its own (the native window's
// way) draws the same picture as a multisampled target (the offscreen image tests' way), at any
// target size; programs left compiling by Init (the web game's way) are ready when a frame needs them.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "image_compare.h"

namespace apogee {
namespace {

using test::DrawShowcase;
using test::GlFixture;
using test::PlainTarget;

TEST(RendererSetup, MultisampledInItsOwnBufferMatchesAMultisampledTarget) {
    std::string why;
    if (!GlFixture::Renderer(&why)) GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << why;
    gl::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
    renderer.SetMultisampling(4);
    // One target, as a window's framebuffer is, its frames first smaller then full size (the
    // window resized): a stale small buffer would leave most of the full picture black.
    PlainTarget target(GlFixture::kWidth, GlFixture::kHeight);
    ASSERT_TRUE(target.complete);
    renderer.SetFramebuffer(target.framebuffer);
    const gl::Image small = DrawShowcase(renderer, GlFixture::kWidth / 2, GlFixture::kHeight / 2);
    const uint8_t* corner = &small.rgba[small.rgba.size() - 4];  // bottom right: ground, never black
    EXPECT_GT(corner[0] + corner[1] + corner[2], 30);
    const gl::Image full = DrawShowcase(renderer, GlFixture::kWidth, GlFixture::kHeight);
    const test::ImageVerdict v = test::MatchReference("showcase", full);
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer.SetFramebuffer(0);
}

TEST(RendererSetup, ProgramsLeftCompilingAreFinishedByTheFirstSceneFrame) {
    std::string why;
    gl::GlRenderer* shared = GlFixture::Renderer(&why);
    if (!shared) GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << why;
    gl::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(&error, gl::GlRenderer::ProgramWait::UiOnly)) << error;
    EXPECT_FALSE(renderer.ProgramsFinished());
    PlainTarget target(GlFixture::kWidth, GlFixture::kHeight);
    ASSERT_TRUE(target.complete);
    renderer.SetFramebuffer(target.framebuffer);
    renderer.SetMultisampling(4);
    const test::ImageVerdict v =
        test::MatchReference("showcase", DrawShowcase(renderer, GlFixture::kWidth, GlFixture::kHeight));
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_TRUE(renderer.ProgramsFinished());
    EXPECT_TRUE(renderer.FinishPrograms(&error)) << error;
    EXPECT_TRUE(renderer.Error().empty());
}

}  // namespace
}  // namespace apogee
