/*
 * Reads a TrueType font through stb_truetype and converts its font units to whatever size the
 * caller asks for. FromFile loads the bytes and passes them to FromMemory, which constructs the
 * Font only once stb_truetype has accepted the data. The constructor then stores the em scale, the
 * vertical metrics and the first 256 glyphs, and later queries multiply by size times em scale, so
 * one Font serves many sizes.
 */
#include "engine/ui/font.h"

#include <cstdio>
#include <utility>

// The implementation stays private to this file so that another user of stb_truetype in the
// same program cannot clash with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace apogee {

// Keeps the stb_truetype types out of the header. `info` points into `data` instead of copying it,
// so the bytes must stay in place and unchanged for as long as the font lives.
struct Font::Impl {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
};

std::unique_ptr<Font> Font::FromFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> data;
    uint8_t buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return FromMemory(std::move(data), path);
}

std::unique_ptr<Font> Font::FromMemory(std::vector<uint8_t> data, std::string name) {
    // A TrueType file opens with a 12-byte table, so anything shorter, an empty buffer included,
    // is turned away before stb_truetype reads from it.
    if (data.size() < 12) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(data);
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

Font::Font(std::unique_ptr<Impl> impl, std::string name) : m_impl(std::move(impl)), m_name(std::move(name)) {
    const stbtt_fontinfo* info = &m_impl->info;
    // For a font with 2048 units per em this is 1/2048, so an advance of 1024 units at size 40
    // comes out as 20.
    m_emScale = stbtt_ScaleForMappingEmToPixels(info, 1.0f);
    stbtt_GetFontVMetrics(info, &m_ascent, &m_descent, &m_lineGap);
    for (int cp = 0; cp < 256; ++cp) {
        CachedGlyph& g = m_latin[static_cast<size_t>(cp)];
        g.glyph = stbtt_FindGlyphIndex(info, cp);
        int lsb = 0;
        stbtt_GetGlyphHMetrics(info, g.glyph, &g.advance, &lsb);
        if (!stbtt_GetGlyphBox(info, g.glyph, &g.x0, &g.y0, &g.x1, &g.y1)) g.x0 = g.y0 = g.x1 = g.y1 = 0;
    }
}

Font::~Font() = default;

FontVMetrics Font::VMetrics(float size) const {
    const float s = Scale(size);
    return {static_cast<float>(m_ascent) * s, static_cast<float>(m_descent) * s, static_cast<float>(m_lineGap) * s};
}

int Font::GlyphIndex(char32_t cp) const {
    if (cp < 256) return m_latin[cp].glyph;
    return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(cp));
}

float Font::Advance(int glyph, float size) const {
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_impl->info, glyph, &advance, &lsb);
    return static_cast<float>(advance) * Scale(size);
}

float Font::Kerning(int left, int right, float size) const {
    // Glyph 0 and negative indices get no kerning, so a caller with no previous glyph can pass
    // either.
    if (left <= 0 || right <= 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_impl->info, left, right)) * Scale(size);
}

UiRect Font::GlyphBox(int glyph, float size) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetGlyphBox(&m_impl->info, glyph, &x0, &y0, &x1, &y1)) return {};
    const float s = Scale(size);
    return {static_cast<float>(x0) * s, static_cast<float>(y0) * s, static_cast<float>(x1) * s,
            static_cast<float>(y1) * s};
}

bool Font::RasterizeGlyph(int glyph, float pixelSize, GlyphBitmap& out) const {
    const float s = Scale(pixelSize);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetGlyphBitmap(&m_impl->info, s, s, glyph, &w, &h, &xoff, &yoff);
    out.width = w;
    out.height = h;
    out.left = static_cast<float>(xoff);
    // stb_truetype gives this offset with y down, so a yoff of -30 becomes a top edge 30 pixels
    // above the baseline.
    out.top = static_cast<float>(-yoff);
    out.pixels.assign(bitmap, bitmap + static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_FreeBitmap(bitmap, nullptr);
    return true;
}

bool Font::RasterizeGlyphSdf(int glyph, float pixelSize, int padding, GlyphBitmap& out) const {
    const float s = Scale(pixelSize);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Spreads the 128 levels below the outline value across the padding: padding 4 gives 32 per
    // pixel, which reaches 0 four pixels outside the outline. The other branch avoids dividing by
    // zero when there is no padding.
    const float perPixel = padding > 0 ? 128.0f / static_cast<float>(padding) : 128.0f;
    unsigned char* bitmap = stbtt_GetGlyphSDF(&m_impl->info, s, glyph, padding, 128, perPixel, &w, &h, &xoff, &yoff);
    out.width = w;
    out.height = h;
    out.left = static_cast<float>(xoff);
    out.top = static_cast<float>(-yoff);
    if (!bitmap) {
        out.pixels.clear();
        return w == 0 && h == 0;  // a blank glyph has no bitmap and is not an error
    }
    out.pixels.assign(bitmap, bitmap + static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_FreeSDF(bitmap, nullptr);
    return true;
}

}  // namespace apogee
