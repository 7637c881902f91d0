// Text measurement and line breaking with the real default font (DejaVu Sans).
#include "engine/ui/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// Gives each test the default font and a way to compare a layout's lines as plain strings.
class UiTextTest : public ::testing::Test {
protected:
    const Font& font() {
        const Font* f = h->Module<UiSystem>().DefaultFont();
        if (!f) ADD_FAILURE() << "the build's default font is missing";
        return *f;
    }
    // The text of each line, spaces included.
    static std::vector<std::string> LineTexts(const TextLayout& layout) {
        std::vector<std::string> out;
        for (const TextLine& line : layout.Lines()) {
            std::string s;
            // A line owns a contiguous run of the layout's glyph array, glyphCount entries
            // starting at firstGlyph.
            for (uint32_t i = 0; i < line.glyphCount; ++i) {
                const char32_t cp = layout.Glyphs()[line.firstGlyph + i].codepoint;
                s += cp < 0x80 ? static_cast<char>(cp) : '?';
            }
            out.push_back(s);
        }
        return out;
    }
    // gtest constructs a new fixture for each test, so each one gets a fresh engine.
    test::Harness h;
};

TEST_F(UiTextTest, MeasuresConsistentlyForAFontSize) {
    const Font& f = font();
    for (const char* text : {"Level 12", "NEXT", "RETRY", "Go Level 20", "Hide UI"}) {
        const float w20 = TextLayout::MeasureWidth(&f, text, 20);
        const float w40 = TextLayout::MeasureWidth(&f, text, 40);
        EXPECT_GT(w20, 0) << text;
        EXPECT_NEAR(w40, 2 * w20, 1e-3f) << text;                              // metrics scale with the size
        EXPECT_FLOAT_EQ(TextLayout::MeasureWidth(&f, text, 40), w40) << text;  // and repeat exactly
        TextLayout layout;
        layout.Build(&f, text, {40, 0, false, TextAlign::Left, 1});
        EXPECT_FLOAT_EQ(layout.Size().x, w40) << text;  // layout and measure agree
        const FontVMetrics v = f.VMetrics(40);
        // A single line is as high as ascent minus descent; LineHeight counts only from the second
        // line on, as the wrapping test checks.
        EXPECT_FLOAT_EQ(layout.Size().y, v.ascent - v.descent) << text;
        EXPECT_EQ(layout.LineCount(), 1) << text;
    }
    // Digits share one advance, so a counting number does not jitter.
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth(&f, "1111", 48), TextLayout::MeasureWidth(&f, "8088", 48));
    // Kerning pulls pairs like "AV" together.
    const float pair = TextLayout::MeasureWidth(&f, "AV", 100);
    // The two advances without kerning. At size 100 the kerned pair must be more than one unit
    // narrower.
    const float apart = f.Advance(f.GlyphIndex(U'A'), 100) + f.Advance(f.GlyphIndex(U'V'), 100);
    EXPECT_LT(pair, apart - 1.0f);
    // Trailing spaces take no width.
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth(&f, "NEXT   ", 40), TextLayout::MeasureWidth(&f, "NEXT", 40));
}

// The widths that force a break are measured from the font itself, mostly with 1 unit to spare, so
// the cases do not hold fixed pixel numbers that would change with the font.
TEST_F(UiTextTest, WrapsLinesWithinTheWidth) {
    const Font& f = font();
    const float size = 40;
    const float tapToStart = TextLayout::MeasureWidth(&f, "Tap to start", size);
    const float zhong = TextLayout::MeasureWidth(&f, "\xE4\xB8\xAD\xE6\x96\x87", size);  // two CJK characters
    struct Case {
        const char* name;
        std::string text;
        // Zero sets no limit: the newline case wraps at width 0, yet "Level 3" stays on one line.
        float width;
        bool wrap;
        // The space at which a line breaks stays at the end of that line, as in "Tap to start ",
        // while a newline belongs to neither line.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits", "Tap to start", tapToStart, true, {"Tap to start"}},
        {"breaks at the last space that fits",
         "Tap to start the rocket",
         tapToStart + 1,
         true,
         {"Tap to start ", "the rocket"}},
        {"no wrapping keeps one line", "Tap to start the rocket", tapToStart + 1, false, {"Tap to start the rocket"}},
        {"newlines always break", "Go\nLevel 3", 0, true, {"Go", "Level 3"}},
        {"a long word breaks between characters",
         "Supercalifragilistic",
         TextLayout::MeasureWidth(&f, "Superca", size) + 1,
         true,
         {"Superca", "lifragilis", "tic"}},
        {"CJK breaks between characters",
         "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87",
         zhong + 1,
         true,
         {"??", "??"}},
    };
    for (const Case& c : cases) {
        TextLayout layout;
        layout.Build(&f, c.text, {size, c.width, c.wrap, TextAlign::Left, 1});
        EXPECT_EQ(LineTexts(layout), c.lines) << c.name;
        const FontVMetrics v = f.VMetrics(size);
        EXPECT_FLOAT_EQ(layout.LineStep(), v.LineHeight()) << c.name;
        // The first line adds ascent minus descent and each further one a LineHeight, so the three
        // lines of the long word add two LineHeights.
        EXPECT_NEAR(layout.Size().y, v.ascent - v.descent + v.LineHeight() * static_cast<float>(c.lines.size() - 1),
                    1e-3f)
            << c.name;
        for (size_t i = 0; i < layout.Lines().size(); ++i) {
            const TextLine& line = layout.Lines()[i];
            if (c.wrap && c.width > 0) {
                // The width of a line leaves out its trailing space. "Tap to start " has only 1
                // unit to spare, less than a space takes at this size, and still has to pass.
                EXPECT_LE(line.width, c.width) << c.name << " line " << i;
            }
            // The top of the block is y = 0 and y grows upward, so baselines are negative: the
            // third line is at -ascent - 2 * LineHeight.
            EXPECT_FLOAT_EQ(line.baseline, -v.ascent - v.LineHeight() * static_cast<float>(i)) << c.name;
            // Each line starts at the left edge and measures like the same text on its own.
            EXPECT_NEAR(layout.Glyphs()[line.firstGlyph].pen.x, 0, 1e-4f) << c.name << " line " << i;
        }
        // Greedy: no line could have taken the next character as well.
        for (size_t i = 0; c.wrap && c.width > 0 && i + 1 < layout.Lines().size(); ++i) {
            const TextLine& line = layout.Lines()[i];
            const TextGlyph& next = layout.Glyphs()[layout.Lines()[i + 1].firstGlyph];
            const TextGlyph& last = layout.Glyphs()[line.firstGlyph + line.glyphCount - 1];
            // Adds the next line's first glyph to the right edge of this line's last one. After
            // "Superca" it is the "l" that no longer fits; after "Tap to start " the trailing
            // space alone is already past the width.
            EXPECT_GT(last.pen.x + last.advance + next.advance, c.width) << c.name << " line " << i;
        }
    }

    // Wrapping measures the same as the lines measured separately; centring splits the slack.
    TextLayout centred;
    // One unit wider than "Tap to start", so the first line breaks after these words and "the
    // rocket" is left for the second.
    const float width = tapToStart + 1;
    centred.Build(&f, "Tap to start the rocket", {size, width, true, TextAlign::Center, 1});
    ASSERT_EQ(centred.LineCount(), 2);
    const TextLine& second = centred.Lines()[1];
    EXPECT_NEAR(second.width, TextLayout::MeasureWidth(&f, "the rocket", size), 1e-3f);
    // Half of the unused width goes to the left of the line: one 150 wide in a width of 200 would
    // start at 25.
    EXPECT_NEAR(centred.Glyphs()[second.firstGlyph].pen.x, (width - second.width) / 2, 1e-3f);
}

TEST_F(UiTextTest, TextWidgetWrapsAtItsRectAndDrawsItsGlyphs) {
    h->input().SetScreenSize(540, 960);  // half the reference: the canvas scale is 0.5
    GameObject& canvas = h.Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& tip = h.Create("LevelTip", &canvas.transform());
    tip.AddComponent<RectTransform>().PinTo({0.5f, 0.5f}, {0, 0}, {300, 400});
    UiText& text = tip.AddComponent<UiText>();
    text.SetText("Go Level 20");
    text.SetFontSize(60);
    text.SetEffect(TextEffect::Shadow);

    const float full = text.PreferredSize().x;
    // Guards the rest of the test: if the text fitted into 300 units, it would not wrap and the
    // counts below would mean nothing.
    ASSERT_GT(full, 300);  // too wide for its rect: wraps there
    // No frame is stepped in this test, so building the draw list has to lay out the canvas as
    // well.
    const UiDrawList& list = h->Module<UiSystem>().BuildDrawList();
    EXPECT_EQ(text.LayoutFor(300).LineCount(), 2);
    ASSERT_EQ(list.items.size(), 2u);  // the shadow copy, then the text
    const UiDrawItem& shadow = list.items[0];
    const UiDrawItem& main = list.items[1];
    EXPECT_EQ(main.kind, UiDrawKind::Glyphs);
    EXPECT_EQ(main.glyphCount, 9u);  // the letters and digits; spaces have nothing to draw
    // Both items draw the same run of glyphs; the shadow differs by its offset, so the glyphs are
    // not stored twice.
    EXPECT_EQ(shadow.firstGlyph, main.firstGlyph);
    // EffectDistance is in canvas units and the draw item in pixels, hence the canvas scale of
    // 0.5.
    EXPECT_EQ(shadow.offset, text.EffectDistance() * 0.5f);
    EXPECT_FLOAT_EQ(main.pixelSize, 30);  // 60 canvas units at half scale
    // Two baselines one line step apart (in pixels), the block centred in the rect.
    std::vector<float> baselines;
    for (uint32_t i = 0; i < main.glyphCount; ++i) {
        const float y = list.glyphs[main.firstGlyph + i].pen.y;
        // Glyphs of one line must share exactly the same y. Even a tiny difference would count as
        // another baseline and fail the size check below.
        if (std::find(baselines.begin(), baselines.end(), y) == baselines.end()) baselines.push_back(y);
    }
    ASSERT_EQ(baselines.size(), 2u);
    const TextLayout& layout = text.LayoutFor(300);
    // Positive because y grows upward and the glyphs of the upper line come first in the list.
    EXPECT_NEAR(baselines[0] - baselines[1], layout.LineStep() * 0.5f, 1e-3f);
    // 480 is the middle of the 960 pixel high screen, where the rect is pinned.
    const float blockTop = 480 + layout.Size().y * 0.25f;  // half the block height, at half scale
    EXPECT_NEAR(baselines[0], blockTop - layout.Ascent() * 0.5f, 1e-3f);
}

TEST(UiUtf8, DecodesAndReplacesMalformedInput) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::vector<char32_t> codepoints;
    };
    // Each byte of a malformed sequence gives one replacement character and decoding goes on at
    // the next byte, so the three-byte surrogate yields three. The literal "a\x80" is kept apart
    // from "b" because b is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"ascii", "Level", {U'L', U'e', U'v', U'e', U'l'}},
        {"two-byte", "Caf\xC3\xA9", {U'C', U'a', U'f', 0xE9}},
        {"three-byte", "\xE4\xB8\xAD", {0x4E2D}},
        {"four-byte", "\xF0\x9F\x9A\x80", {0x1F680}},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', kReplacementChar, U'b'}},
        {"truncated at the end", "a\xE4\xB8", {U'a', kReplacementChar, kReplacementChar}},
        {"overlong", "\xC0\xAF", {kReplacementChar, kReplacementChar}},
        {"surrogate", "\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},
        {"invalid lead",
         "\xFF"
         "x",
         {kReplacementChar, U'x'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> out;
        // The loop has no step of its own. DecodeUtf8 moves pos forward, and must do so by at
        // least one byte on malformed input too, or the loop would never end.
        for (size_t pos = 0; pos < c.bytes.size();) out.push_back(DecodeUtf8(c.bytes, pos));
        EXPECT_EQ(out, c.codepoints) << c.name;
        // Counting must agree with decoding on malformed input as well, where "a\xE4\xB8" counts
        // as three.
        EXPECT_EQ(Utf8Length(c.bytes), c.codepoints.size()) << c.name;
    }
}

TEST_F(UiTextTest, LatinAccentsHaveGlyphsAndMissingOnesFallBack) {
    const Font& f = font();
    EXPECT_TRUE(f.HasGlyph(0xE9));     // é
    EXPECT_FALSE(f.HasGlyph(0x4E2D));  // no CJK in this font: the missing glyph is drawn
    GlyphBitmap bitmap;
    // Fills bitmap, which the checks below read, so a failure has to end the test here.
    ASSERT_TRUE(f.RasterizeGlyph(f.GlyphIndex(U'A'), 32, bitmap));
    EXPECT_GT(bitmap.width, 10);
    // One element per pixel, with no padding at the end of the rows.
    EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(bitmap.width * bitmap.height));
    const UiRect box = f.GlyphBox(f.GlyphIndex(U'A'), 32);
    // The outline's edge can fall between two pixels, so the top may be up to one pixel off.
    EXPECT_NEAR(bitmap.top, box.yMax, 1.0f);  // the bitmap covers the outline
}

}  // namespace
}  // namespace apogee
