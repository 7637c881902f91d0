#pragma once
// The mipmap levels of an RGBA8 image, made on the CPU. glGenerateMipmap on a software driver
// (llvmpipe, SwiftShader) compiles blit shaders the first time it runs: 50 ms for one 256x256
// texture at start-up, where halving on the CPU takes a fraction of a millisecond.

#include <cstdint>
#include <vector>

namespace apogee::gl {

// The next level down: half the size (rounded down, at least 1), each texel the rounded mean of
// the 2x2 block above it (a 1x2 or 2x1 block on an edge of length 1, a 3-texel span folded into
// the last texel of an odd length). Channels are averaged independently, as GL's box filter does.
void HalveRgba8(const std::vector<uint8_t>& source, int width, int height, std::vector<uint8_t>& level, int& levelWidth,
                int& levelHeight);

}  // namespace apogee::gl
