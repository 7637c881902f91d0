#pragma once
// Font: a TrueType font read with stb_truetype. Sizes are em sizes in the caller's units (a
// font size of 40 makes the em square 40 units tall); every metric comes back in those units,
// y up, relative to the pen position on the baseline.
//
// The renderer rasterizes glyphs through RasterizeGlyph/RasterizeGlyphSdf at the pixel size a
// draw list item states, so text stays sharp at any canvas scale.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_rect.h"

namespace apogee {

struct FontVMetrics {
    float ascent = 0;   // above the baseline (positive)
    float descent = 0;  // below the baseline (negative)
    float lineGap = 0;
    float LineHeight() const { return ascent - descent + lineGap; }
};

// An 8-bit coverage (or signed distance) bitmap of one glyph, rows top to bottom. The bitmap's
// top-left corner sits at (left, top) from the pen position, y up.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    float left = 0;
    float top = 0;
    std::vector<uint8_t> pixels;
};

class Font {
public:
    // Nullptr when the file cannot be read or is not a TrueType font.
    static std::unique_ptr<Font> FromFile(const std::string& path);
    static std::unique_ptr<Font> FromMemory(std::vector<uint8_t> data, std::string name = "memory");
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return m_name; }

    FontVMetrics VMetrics(float size) const;
    // The font's glyph for a code point; 0 (the font's "missing" glyph) when it has none.
    int GlyphIndex(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }
    float Advance(int glyph, float size) const;
    // Adjustment of the pen between two glyphs (usually negative), from the kerning tables.
    float Kerning(int left, int right, float size) const;
    // The glyph's outline bounds relative to the pen position; empty for blank glyphs.
    UiRect GlyphBox(int glyph, float size) const;

    bool RasterizeGlyph(int glyph, float pixelSize, GlyphBitmap& out) const;
    // A signed-distance bitmap: 128 on the outline, `padding` pixels of falloff around it
    // (outlines and soft shadows in the shader).
    bool RasterizeGlyphSdf(int glyph, float pixelSize, int padding, GlyphBitmap& out) const;

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name);
    float Scale(float size) const { return size * m_emScale; }

    std::unique_ptr<Impl> m_impl;
    std::string m_name;
    float m_emScale = 0;  // em size 1 -> font units factor
    int m_ascent = 0, m_descent = 0, m_lineGap = 0;

    // Latin-1 code points are looked up once.
    struct CachedGlyph {
        int glyph = 0;
        int advance = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::array<CachedGlyph, 256> m_latin{};
};

}  // namespace apogee
