#pragma once
// UiAtlas: one texture holding the UI's distance fields: glyphs baked on first use from their
// font with stb_truetype, and the pictograms. Distances are stored in alpha (white colour):
// 0.5 on the outline, rising inwards, covering kSpread pixels of the bake size either side, so
// the shader draws edges sharp at any scale.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/texture.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"

namespace apogee {

class Font;

class UiAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr float kGlyphBakeSize = 48;  // em size glyphs are baked at, pixels
    static constexpr int kSpread = 6;            // distance range either side of an outline, pixels
    static constexpr int kIconSize = 96;         // icon cells, pixels

    struct Entry {
        UiRect uv;       // region of the atlas, v up
        float left = 0;  // glyphs: the bitmap's top-left corner from the pen at the bake size
        float top = 0;
        float width = 0;  // bitmap size in bake pixels
        float height = 0;
        bool valid = false;
    };

    UiAtlas();
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    // The glyph's cell, baked now when new. Invalid for blank glyphs and for a glyph larger than
    // the whole atlas (refused, leaving the atlas as it was).
    const Entry& Glyph(const Font& font, int glyph);
    // The icon's cell (covering its [-1, 1] square plus the spread margin).
    const Entry& Icon(UiIcon icon);
    // Cells baked so far, and times the atlas filled up and started again.
    int CellCount() const { return static_cast<int>(m_glyphs.size() + m_icons.size()); }
    int Resets() const { return m_resets; }

private:
    static constexpr int kGap = 1;  // clear pixels between cells
    static bool FitsEmpty(int width, int height);
    bool Allocate(int width, int height, int& x, int& y);
    void Reset();

    std::shared_ptr<Texture> m_texture;
    std::unordered_map<uint64_t, Entry> m_glyphs;
    std::unordered_map<int, Entry> m_icons;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    int m_resets = 0;
};

}  // namespace apogee
