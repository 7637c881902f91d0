/*
 * Turns text into positioned glyphs and line records in a single pass. Build puts characters at
 * the pen and, when one would cross the width, closes the line through FinishLine and moves the
 * unfinished word down to the next. The count of finished lines fixes the current baseline, so a
 * line must be finished before glyphs are placed on the next one. Alignment comes last because it
 * needs the final line widths. MeasureWidth repeats the pen arithmetic without storing glyphs.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/ui/font.h"
#include "engine/ui/utf8.h"

namespace apogee {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr float kWidthSlack = 0.01f;  // rounding room so text measured at a width fits in it

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t'; }

// Scripts written without spaces: a line may break before and after any of their characters.
bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

struct Metrics {
    const Font* font;
    float size;
    int Glyph(char32_t cp) const { return font ? font->GlyphIndex(cp) : -1; }
    float Advance(int glyph) const { return font ? font->Advance(glyph, size) : size * 0.5f; }
    float Kern(int a, int b) const { return font && a >= 0 ? font->Kerning(a, b, size) : 0.0f; }
    UiRect Box(int glyph) const { return font ? font->GlyphBox(glyph, size) : UiRect{}; }
    FontVMetrics V() const { return font ? font->VMetrics(size) : FontVMetrics{size * 0.8f, -size * 0.2f, 0.0f}; }
};

}  // namespace

void TextLayout::FinishLine(size_t start, size_t end, float width) {
    TextLine line;
    line.firstGlyph = static_cast<uint32_t>(start);
    line.glyphCount = static_cast<uint32_t>(end - start);
    line.width = width;
    // Read before the push, m_lines.size() is this line's index: the first line gets -ascent, the
    // third -ascent - 2 x step.
    line.baseline = -m_ascent - m_lineStep * static_cast<float>(m_lines.size());
    m_lines.push_back(line);
}

void TextLayout::Build(const Font* font, std::string_view text, const TextLayoutParams& params) {
    m_glyphs.clear();
    m_lines.clear();
    m_size = {};
    const Metrics m{font, params.fontSize};
    const FontVMetrics v = m.V();
    m_ascent = v.ascent;
    m_lineStep = v.LineHeight() * params.lineSpacing;
    // Empty text gives no lines and a zero size, but ascent and line step are already set for
    // their getters.
    if (text.empty()) return;

    const bool wrap = params.wrap && params.width > 0;
    const float limit = params.width + kWidthSlack;
    size_t lineStart = 0;
    size_t breakAt = kNone;  // where the next line would start if this one broke
    float penX = 0;
    float lineRight = 0;  // right edge of the last non-space glyph
    int prevGlyph = -1;
    bool prevCjk = false;

    const auto baselineNow = [&] { return -m_ascent - m_lineStep * static_cast<float>(m_lines.size()); };
    // Width of the glyphs [lineStart, end) without the spaces that end them.
    const auto contentWidth = [&](size_t end) {
        for (size_t j = end; j-- > lineStart;)
            if (!IsSpace(m_glyphs[j].codepoint)) return m_glyphs[j].pen.x + m_glyphs[j].advance;
        return 0.0f;
    };
    // Ends the current line before glyph k and moves the glyphs from k on to a new line.
    const auto breakBefore = [&](size_t k) {
        // Without a font, at size 10 and width 20, the d of "ab cd" would end at 25, so the line
        // breaks before c (k = 3) with width 10. Then c moves from x 15 to 0, penX drops from 20
        // to 5, and d lands at 5.
        FinishLine(lineStart, k, contentWidth(k));
        const float shift = k < m_glyphs.size() ? m_glyphs[k].pen.x : penX;
        const float baseline = baselineNow();
        for (size_t j = k; j < m_glyphs.size(); ++j) {
            TextGlyph& g = m_glyphs[j];
            const Vec2 delta{-shift, baseline - g.pen.y};
            g.pen += delta;
            g.box = g.box.IsEmpty() ? g.box : g.box.Offset(delta);
        }
        lineStart = k;
        penX -= shift;
        lineRight = contentWidth(m_glyphs.size());
        breakAt = kNone;
        // Nothing moved down, so the next glyph opens the line and must not kern against the one
        // above.
        if (k == m_glyphs.size()) prevGlyph = -1;
    };

    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            FinishLine(lineStart, m_glyphs.size(), lineRight);
            lineStart = m_glyphs.size();
            breakAt = kNone;
            penX = lineRight = 0;
            prevGlyph = -1;
            prevCjk = false;
            continue;
        }
        const bool space = IsSpace(cp);
        const bool cjk = IsCjk(cp);
        const int glyph = m.Glyph(space ? U' ' : cp);
        const float advance = m.Advance(glyph);
        const size_t index = m_glyphs.size();
        // Only a non-space sets a break, so a run of spaces stays at the end of the line before
        // it.
        if (!space && index > lineStart) {
            const char32_t prev = m_glyphs[index - 1].codepoint;
            if (IsSpace(prev) || prevCjk || cjk) breakAt = index;
        }
        float x = penX + (prevGlyph >= 0 ? m.Kern(prevGlyph, glyph) : 0.0f);
        if (wrap && !space) {
            // Can run twice for one glyph: first the word moves down, then, if it is still too
            // wide, breakAt is kNone and the word splits right here. An empty or blank line is not
            // broken, so a glyph wider than the limit is still placed and the loop ends.
            while (x + advance > limit && index > lineStart && contentWidth(index) > 0) {
                const size_t k = (breakAt != kNone && breakAt > lineStart) ? breakAt : index;
                breakBefore(k);
                x = penX + (index > lineStart && prevGlyph >= 0 ? m.Kern(prevGlyph, glyph) : 0.0f);
                if (k == index) x = 0;
            }
        }
        TextGlyph g;
        g.glyph = glyph;
        g.codepoint = cp;
        g.pen = {x, baselineNow()};
        g.advance = advance;
        if (!space) {
            const UiRect box = m.Box(glyph);
            g.box = box.IsEmpty() ? UiRect{} : box.Offset(g.pen);
            lineRight = x + advance;
        }
        m_glyphs.push_back(g);
        penX = x + advance;
        prevGlyph = glyph;
        prevCjk = cjk;
    }
    FinishLine(lineStart, m_glyphs.size(), lineRight);

    for (const TextLine& line : m_lines) m_size.x = std::max(m_size.x, line.width);
    // The last line is finished unconditionally above, so there is at least one and the
    // subtraction cannot wrap.
    m_size.y = v.ascent - v.descent + m_lineStep * static_cast<float>(m_lines.size() - 1);

    // Without a width, lines align within the widest one. A line of 60 in a width of 100 moves by
    // 20 when centred and by 40 when right-aligned.
    const float alignWidth = params.width > 0 ? params.width : m_size.x;
    const float factor = params.align == TextAlign::Left ? 0.0f : (params.align == TextAlign::Center ? 0.5f : 1.0f);
    if (factor == 0.0f) return;
    for (const TextLine& line : m_lines) {
        const Vec2 delta{(alignWidth - line.width) * factor, 0};
        for (uint32_t i = 0; i < line.glyphCount; ++i) {
            TextGlyph& g = m_glyphs[line.firstGlyph + i];
            g.pen += delta;
            if (!g.box.IsEmpty()) g.box = g.box.Offset(delta);
        }
    }
}

// '\r' and '\n' are skipped without resetting the pen, so "ab\ncd" measures like "abcd". Trailing
// spaces move the pen but not the result.
float TextLayout::MeasureWidth(const Font* font, std::string_view text, float fontSize) {
    const Metrics m{font, fontSize};
    float pen = 0, width = 0;
    int prev = -1;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp == U'\r' || cp == U'\n') continue;
        const int glyph = m.Glyph(IsSpace(cp) ? U' ' : cp);
        pen += prev >= 0 ? m.Kern(prev, glyph) : 0.0f;
        pen += m.Advance(glyph);
        if (!IsSpace(cp)) width = pen;
        prev = glyph;
    }
    return width;
}

}  // namespace apogee
