#include "engine/render/ui_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/ui/font.h"
#include "engine/ui/ui_icons.h"

namespace apogee {

UiAtlas::UiAtlas() : m_texture(std::make_shared<Texture>("UiAtlas", kSize, kSize)) {
    // Smaller mip levels would blend neighbouring cells, which lie only one texel apart.
    m_texture->mipmaps = false;
    Reset();
}

void UiAtlas::Reset() {
    std::vector<uint8_t>& px = m_texture->EditPixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = 0;
    }
    m_glyphs.clear();
    m_icons.clear();
    m_shelfX = m_shelfY = m_shelfHeight = 0;
}

bool UiAtlas::FitsEmpty(int w, int h) { return w > 0 && h > 0 && w + kGap <= kSize && h + kGap <= kSize; }

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
    // Shelves: fill a row left to right, then open a new row above the tallest cell of this one.
    if (!FitsEmpty(w, h)) return false;
    if (m_shelfX + w + kGap > kSize) {
        m_shelfY += m_shelfHeight + kGap;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + h + kGap > kSize) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += w + kGap;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

const UiAtlas::Entry& UiAtlas::Glyph(const Font& font, int glyph) {
    const uint64_t key =
        (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&font)) << 20) ^ static_cast<uint64_t>(glyph);
    const auto found = m_glyphs.find(key);
    if (found != m_glyphs.end()) return found->second;
    Entry e;
    GlyphBitmap bitmap;
    if (font.RasterizeGlyphSdf(glyph, kGlyphBakeSize, kSpread, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
        // A glyph larger than the whole atlas (a broken or strange font) is refused: it stays
        // blank, and the glyphs already baked stay where they are.
        if (!FitsEmpty(bitmap.width, bitmap.height)) return m_glyphs[key] = e;
        int x = 0, y = 0;
        if (!Allocate(bitmap.width, bitmap.height, x, y)) {
            // Full: start again; the glyphs still in use are baked anew as they are asked for.
            ++m_resets;
            Reset();
            if (!Allocate(bitmap.width, bitmap.height, x, y)) return m_glyphs[key] = e;
        }
        std::vector<uint8_t>& px = m_texture->EditPixels();
        // Bitmap rows run top to bottom; atlas rows bottom to top.
        for (int row = 0; row < bitmap.height; ++row) {
            const int ay = y + bitmap.height - 1 - row;
            for (int col = 0; col < bitmap.width; ++col)
                px[(static_cast<size_t>(ay) * kSize + static_cast<size_t>(x + col)) * 4 + 3] =
                    bitmap.pixels[static_cast<size_t>(row) * static_cast<size_t>(bitmap.width) +
                                  static_cast<size_t>(col)];
        }
        constexpr float k = 1.0f / kSize;
        e.uv = {x * k, y * k, (x + bitmap.width) * k, (y + bitmap.height) * k};
        e.left = bitmap.left;
        e.top = bitmap.top;
        e.width = static_cast<float>(bitmap.width);
        e.height = static_cast<float>(bitmap.height);
        e.valid = true;
    }
    return m_glyphs[key] = e;
}

const UiAtlas::Entry& UiAtlas::Icon(UiIcon icon) {
    const int key = static_cast<int>(icon);
    const auto found = m_icons.find(key);
    if (found != m_icons.end()) return found->second;
    Entry e;
    const int cell = kIconSize + 2 * kSpread;
    int x = 0, y = 0;
    if (icon != UiIcon::None && Allocate(cell, cell, x, y)) {
        std::vector<uint8_t>& px = m_texture->EditPixels();
        // The icon's unit square fills the middle of the cell; the margin holds the outer spread.
        for (int row = 0; row < cell; ++row)
            for (int col = 0; col < cell; ++col) {
                // Texel centres in icon units: the margin cells fall below 0 or above 1, outside
                // the unit square.
                const Vec2 p{(static_cast<float>(col) + 0.5f - kSpread) / kIconSize,
                             (static_cast<float>(row) + 0.5f - kSpread) / kIconSize};
                const float d = IconDistance(icon, p) * kIconSize;
                // The edge is stored as 0.5, rising to 1 at kSpread texels inside and falling to 0
                // at kSpread outside.
                const float v = Clamp01(0.5f - d / (2.0f * kSpread));
                px[(static_cast<size_t>(y + row) * kSize + static_cast<size_t>(x + col)) * 4 + 3] = UnitToByte(v);
            }
        constexpr float k = 1.0f / kSize;
        e.uv = {x * k, y * k, (x + cell) * k, (y + cell) * k};
        e.width = e.height = static_cast<float>(cell);
        e.valid = true;
    }
    return m_icons[key] = e;
}

}  // namespace apogee
