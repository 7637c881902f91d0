/*
 * Checks the seeded random generator against equal and different seeds, range limits and pinned
 * outputs, and checks colour text in both directions, from string to Color and back. The random
 * test runs two equally seeded generators in lockstep and compares them at the top of each round.
 * The colour test runs a table of accepted and rejected texts, then formats three colours.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/scenes/html_color.h"

namespace apogee {
namespace {

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float va = a.Value();
        EXPECT_EQ(va, b.Value());
        differs |= va != c.Value();
        EXPECT_GE(va, 0.0f);
        EXPECT_LE(va, 1.0f);
        const int r = a.Range(-3, 4);
        // The result is dropped, but the draw keeps b level with a, so the next Value comparison
        // still matches.
        b.Range(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
        const float f = a.Range(2.0f, 5.0f);
        b.Range(2.0f, 5.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 5.0f);
        EXPECT_LE(a.InsideUnitSphere().SqrLength(), 1.0f);
        b.InsideUnitSphere();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);  // empty range gives its start
    // A pinned value guards the generator against accidental change across platforms.
    Random pinned(1);
    EXPECT_EQ(pinned.NextUInt(), 1695105466u);
    EXPECT_EQ(pinned.NextUInt(), 1423115009u);
    EXPECT_FLOAT_EQ(pinned.Value(), 0.147750095f);
}

TEST(HtmlColor, ParsesTheUsualFormsAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color expected;
    };
    // A short form doubles each digit: #0008 has alpha 0x88, which is 136 / 255.
    const Case cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}}, {"#00ff0080", true, {0, 1, 0, 128.0f / 255}},
        {"#fff", true, {1, 1, 1, 1}},    {"#0008", true, {0, 0, 0, 136.0f / 255}},
        {"red", true, {1, 0, 0, 1}},     {"Magenta", true, {1, 0, 1, 1}},
        {"#12345", false, {}},           {"#GG0000", false, {}},
        {"FF0000", false, {}},           {"", false, {}},
        {"notacolour", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects this grey, so a rejected text that still wrote to out would be noticed.
        Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(TryParseHtmlColor(c.text, out), c.ok);
        const Color want = c.ok ? c.expected : Color{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_NEAR(out.r, want.r, 1e-6);
        EXPECT_NEAR(out.g, want.g, 1e-6);
        EXPECT_NEAR(out.b, want.b, 1e-6);
        EXPECT_NEAR(out.a, want.a, 1e-6);
    }
    // 0.5 * 255 is 127.5 and must round up to 128, hex 80.
    EXPECT_EQ(ToHtmlStringRGB({1, 0.5f, 0}), "FF8000");
    EXPECT_EQ(ToHtmlStringRGBA({0, 0, 1, 0.25f}), "0000FF40");
    EXPECT_EQ(ToHtmlStringRGB({2, -1, 0}), "FF0000");  // clamped
}

}  // namespace
}  // namespace apogee
