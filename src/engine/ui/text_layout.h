#pragma once
// TextLayout: breaks UTF-8 text into lines and places its glyphs, for measuring and drawing.
//
// Lines break at '\n', and, when wrapping, greedily at the last space (or after a CJK
// character) that keeps the line within the width; a word longer than the width is broken
// between characters. Spaces at the end of a wrapped line take no width. Kerning applies
// between neighbours on a line.
//
// Coordinates are relative to the block's top-left corner, y up: the first baseline sits at
// -ascent, each further line one line height (x line spacing) lower. Without a font the layout
// uses plain fallback metrics (advance 0.5 em, ascent 0.8 em, descent 0.2 em) and no glyphs
// are drawable (glyph index -1).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/ui_rect.h"

namespace apogee {

class Font;

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

struct TextLayoutParams {
    float fontSize = 32;
    float width = 0;  // alignment width, and wrapping width when `wrap` is set
    bool wrap = true;
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1.0f;  // multiplier of the font's line height
    bool operator==(const TextLayoutParams&) const = default;
};

struct TextGlyph {
    int glyph = 0;  // index into the font
    char32_t codepoint = 0;
    Vec2 pen;           // pen position on the baseline
    float advance = 0;  // pen movement to the next glyph, before kerning
    UiRect box;         // outline bounds, absolute (empty for spaces)
};

struct TextLine {
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    float width = 0;     // advance width without trailing spaces
    float baseline = 0;  // y of the baseline (negative: below the top)
};

class TextLayout {
public:
    // Lays `text` out; reuses its storage, so repeated layouts of similar text do not allocate.
    void Build(const Font* font, std::string_view text, const TextLayoutParams& params);

    const std::vector<TextGlyph>& Glyphs() const { return m_glyphs; }
    const std::vector<TextLine>& Lines() const { return m_lines; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // Width of the widest line, and height from the top of the first line to the bottom of the
    // last (ascent + (lines - 1) x line step + descent).
    Vec2 Size() const { return m_size; }
    float LineStep() const { return m_lineStep; }
    float Ascent() const { return m_ascent; }

    // The width of one line of text without breaking (no layout kept).
    static float MeasureWidth(const Font* font, std::string_view text, float fontSize);

private:
    void FinishLine(size_t lineStartGlyph, size_t lineEndGlyph, float width);

    std::vector<TextGlyph> m_glyphs;
    std::vector<TextLine> m_lines;
    Vec2 m_size;
    float m_lineStep = 0;
    float m_ascent = 0;
};

}  // namespace apogee
