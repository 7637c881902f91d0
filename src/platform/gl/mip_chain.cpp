#include "platform/gl/mip_chain.h"

#include <algorithm>
#include <cstddef>

namespace apogee::gl {
namespace {

// The source texels [first, last] of one axis that make destination texel `i`: two each, the
// last destination texel of an odd length taking the third as well, so no source row is lost.
void Span(int i, int sourceLength, int levelLength, int& first, int& last) {
    if (sourceLength == 1) {
        first = last = 0;
        return;
    }
    first = i * 2;
    last = i == levelLength - 1 ? sourceLength - 1 : first + 1;
}

}  // namespace

void HalveRgba8(const std::vector<uint8_t>& source, int width, int height, std::vector<uint8_t>& level, int& levelWidth,
                int& levelHeight) {
    levelWidth = std::max(1, width / 2);
    levelHeight = std::max(1, height / 2);
    level.resize(static_cast<size_t>(levelWidth) * static_cast<size_t>(levelHeight) * 4);
    for (int y = 0; y < levelHeight; ++y) {
        int y0 = 0, y1 = 0;
        Span(y, height, levelHeight, y0, y1);
        for (int x = 0; x < levelWidth; ++x) {
            int x0 = 0, x1 = 0;
            Span(x, width, levelWidth, x0, x1);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy <= y1; ++sy)
                for (int sx = x0; sx <= x1; ++sx) {
                    const uint8_t* t =
                        &source[(static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += t[c];
                }
            const unsigned count = static_cast<unsigned>((y1 - y0 + 1) * (x1 - x0 + 1));
            uint8_t* out =
                &level[(static_cast<size_t>(y) * static_cast<size_t>(levelWidth) + static_cast<size_t>(x)) * 4];
            for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

}  // namespace apogee::gl
