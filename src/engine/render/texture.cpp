/*
 * Pixels are reached by bounds-checked access, where reads outside the image give clear and writes
 * there do nothing, leaving the version unchanged.
 */
#include "engine/render/texture.h"

#include <atomic>

namespace apogee {
namespace {
// Atomic, so textures made on different threads still get distinct ids.
std::atomic<uint32_t> g_nextTextureId{1};
}

// Sizes below 1 become 1, so the pixel buffer is never empty; it starts as transparent black.
Texture::Texture(std::string name, int width, int height)
    : m_name(std::move(name)),
      m_id(g_nextTextureId.fetch_add(1)),
      m_width(width > 0 ? width : 1),
      m_height(height > 0 ? height : 1),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0) {}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    p[0] = UnitToByte(c.r);
    p[1] = UnitToByte(c.g);
    p[2] = UnitToByte(c.b);
    p[3] = UnitToByte(c.a);
    // Each written pixel counts as a new version; for bulk edits EditPixels raises it once.
    ++m_version;
}

}  // namespace apogee
