// The UI atlas with a glyph that cannot fit it: a font whose "A" is a square about 23 em wide,
// so its distance field at the bake size is larger than the whole atlas.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ui_atlas.h"
#include "engine/ui/font.h"

namespace apogee {
namespace {

// A TrueType font with two glyphs: 0 (empty) and 1, a square of `side` units mapped from 'A'
// and 'B', with `unitsPerEm` units to the em. Only the tables stb_truetype reads.
class TinyFont {
public:
    static std::vector<uint8_t> Build(int unitsPerEm, int side) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
        tables.push_back({"cmap", Cmap()});
        tables.push_back({"glyf", Glyf(side)});
        tables.push_back({"head", Head(unitsPerEm)});
        tables.push_back({"hhea", Hhea(unitsPerEm)});
        tables.push_back({"hmtx", Hmtx(side)});
        tables.push_back({"loca", Loca(static_cast<int>(Glyf(side).size()))});
        tables.push_back({"maxp", Maxp()});
        std::vector<uint8_t> out;
        U32(out, 0x00010000);
        U16(out, static_cast<int>(tables.size()));
        U16(out, 0);
        U16(out, 0);
        U16(out, 0);
        size_t offset = 12 + 16 * tables.size();
        for (const auto& [tag, data] : tables) {
            out.insert(out.end(), tag.begin(), tag.end());
            U32(out, 0);  // checksum, unchecked
            U32(out, static_cast<uint32_t>(offset));
            U32(out, static_cast<uint32_t>(data.size()));
            offset += (data.size() + 3) & ~size_t{3};
        }
        for (const auto& entry : tables) {
            std::vector<uint8_t> data = entry.second;
            data.resize((data.size() + 3) & ~size_t{3}, 0);
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    }

private:
    static void U16(std::vector<uint8_t>& o, int v) {
        o.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        o.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    static void U32(std::vector<uint8_t>& o, uint32_t v) {
        U16(o, static_cast<int>(v >> 16));
        U16(o, static_cast<int>(v & 0xFFFF));
    }
    static std::vector<uint8_t> Cmap() {
        std::vector<uint8_t> o;
        U16(o, 0);  // version
        U16(o, 1);  // one encoding: Windows, Unicode BMP
        U16(o, 3);
        U16(o, 1);
        U32(o, 12);
        U16(o, 6);  // format 6: a run of code points
        U16(o, 14);
        U16(o, 0);
        U16(o, 'A');
        U16(o, 2);
        U16(o, 1);  // 'A' -> glyph 1
        U16(o, 1);  // 'B' -> glyph 1
        return o;
    }
    static std::vector<uint8_t> Glyf(int side) {
        std::vector<uint8_t> o;
        U16(o, 1);  // one contour
        U16(o, 0);
        U16(o, 0);
        U16(o, side);
        U16(o, side);
        U16(o, 3);                                      // last point of the contour
        U16(o, 0);                                      // no instructions
        for (int i = 0; i < 4; ++i) o.push_back(0x01);  // on the curve, 16-bit deltas
        for (int dx : {0, side, 0, -side}) U16(o, dx & 0xFFFF);
        for (int dy : {0, 0, side, 0}) U16(o, dy & 0xFFFF);
        return o;
    }
    static std::vector<uint8_t> Head(int unitsPerEm) {
        std::vector<uint8_t> o(54, 0);
        o[18] = static_cast<uint8_t>(unitsPerEm >> 8);
        o[19] = static_cast<uint8_t>(unitsPerEm & 0xFF);
        return o;  // indexToLocFormat 0 (short offsets) at 50
    }
    static std::vector<uint8_t> Hhea(int unitsPerEm) {
        std::vector<uint8_t> o(36, 0);
        o[4] = static_cast<uint8_t>(unitsPerEm >> 8);  // ascent
        o[5] = static_cast<uint8_t>(unitsPerEm & 0xFF);
        o[35] = 2;  // two horizontal metrics
        return o;
    }
    static std::vector<uint8_t> Hmtx(int side) {
        std::vector<uint8_t> o;
        U16(o, 0);
        U16(o, 0);
        U16(o, side);
        U16(o, 0);
        return o;
    }
    static std::vector<uint8_t> Loca(int glyfBytes) {
        std::vector<uint8_t> o;
        U16(o, 0);
        U16(o, 0);
        U16(o, glyfBytes / 2);
        return o;
    }
    static std::vector<uint8_t> Maxp() {
        std::vector<uint8_t> o;
        U32(o, 0x00005000);
        U16(o, 2);
        return o;
    }
};

TEST(UiAtlasGlyphs, AGlyphLargerThanTheAtlasIsRefusedAndTheAtlasKept) {
    struct Case {
        const char* name;
        int unitsPerEm;
        int side;
        bool fits;
    };
    // At the 48 px bake size, 64 units to the em: 1500 units make 1125 px, plus the spread.
    const Case cases[] = {
        {"a glyph of 30 px", 64, 40, true},
        {"a glyph of 1010 px (fits once the atlas starts over)", 64, 1330, true},
        {"a glyph of 1025 px", 64, 1350, false},
        {"a glyph of 1137 px", 64, 1500, false},
        {"a glyph of 3012 px", 16, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Font> font = Font::FromMemory(TinyFont::Build(c.unitsPerEm, c.side), c.name);
        ASSERT_NE(font, nullptr);
        const int glyph = font->GlyphIndex('A');
        ASSERT_EQ(glyph, 1);
        const std::unique_ptr<Font> small = Font::FromMemory(TinyFont::Build(64, 40), "small");
        UiAtlas atlas;
        const UiAtlas::Entry before = atlas.Glyph(*small, small->GlyphIndex('B'));
        ASSERT_TRUE(before.valid);
        const UiAtlas::Entry& e = atlas.Glyph(*font, glyph);
        EXPECT_EQ(e.valid, c.fits);
        if (c.fits) {
            EXPECT_LE(e.uv.xMax, 1.0f);
            EXPECT_LE(e.uv.yMax, 1.0f);
            continue;
        }
        // What was baked stays: no start-over for a glyph that could never fit.
        EXPECT_EQ(atlas.Resets(), 0);
        EXPECT_TRUE(atlas.Glyph(*small, small->GlyphIndex('B')).valid);
        EXPECT_EQ(atlas.Glyph(*small, small->GlyphIndex('B')).uv.xMin, before.uv.xMin);
    }
}

}  // namespace
}  // namespace apogee
