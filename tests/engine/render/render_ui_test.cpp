// The UI module's draw list turned into quads for the renderer: shapes, fills, clips, glyphs
// and icons from the distance-field atlas, world canvases, images, and the draw order.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/material_library.h"
#include "engine/render/render_world.h"
#include "engine/render/ui_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// A canvas in a fresh harness, with helpers that place nodes on it and build a frame. It keeps a
// reference to the harness and a pointer to an object created in it, so the harness has to be
// declared first and outlive the scene.
struct UiScene {
    explicit UiScene(test::Harness& h, bool camera = true) : h(h) {
        h->input().SetScreenSize(1080, 1920);  // the reference resolution: canvas units are pixels
        if (camera) {
            GameObject& cam = h.Create("Camera");
            cam.SetTag("MainCamera");
            cam.transform().SetPosition({0, 0, -10});
            cam.AddComponent<Camera>();
        }
        canvas = &h.Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Places a node by its centre, measured in canvas units from the parent's lower left corner.
    // PinTo takes the corner instead, so half the size is subtracted: centre (540, 960) with size
    // (400, 40) pins at (340, 940). With no parent given the node goes straight under the canvas.
    GameObject& Node(Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        GameObject& go = h.Create("Node", &(parent ? parent : canvas)->transform());
        go.AddComponent<RectTransform>().PinTo({0, 0}, center - size * 0.5f, size);
        return go;
    }
    UiImage& Image(Vec2 center, Vec2 size, UiSprite sprite, Color color = Color::White()) {
        UiImage& i = Node(center, size).AddComponent<UiImage>();
        i.SetSprite(std::move(sprite));
        i.SetColor(color);
        return i;
    }
    // Builds into a new frame each time, so nothing carries over from an earlier build. The
    // harness is not stepped in between: a changed fill amount has to show up in the next build by
    // itself.
    RenderFrame Build() {
        RenderFrame f;
        h->Module<RenderWorld>().BuildFrame(f);
        return f;
    }
    test::Harness& h;
    GameObject* canvas;
};

// Each quad owns four consecutive vertices. Corner 0 has the smallest x and y and corner 2 is the
// opposite one. The index is not checked, so the tests assert the vertex count before they read
// corners.
const UiVertex& Corner(const RenderFrame& f, int quad, int corner) { return f.uiVertices[quad * 4 + corner]; }

TEST(RenderUi, ShapesBecomeOneQuadEachWithTheirKindSizeAndColour) {
    test::Harness h;
    UiScene s(h);
    struct Case {
        UiSprite sprite;
        UiQuadKind kind;
    };
    const Case cases[] = {{UiSprite::Solid(), UiQuadKind::Rect},
                          {UiSprite::RoundedRect(20), UiQuadKind::RoundedRect},
                          {UiSprite::Circle(), UiQuadKind::Ellipse},
                          {UiSprite::Ring(12), UiQuadKind::Ring}};
    for (int i = 0; i < 4; ++i) s.Image({200.0f + i * 200, 500}, {100, 60}, cases[i].sprite, {1, 0.5f, 0, 1});
    const RenderFrame f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 16u);
    // Neighbouring quads in screen space that need no different image are merged, so four shapes
    // give a single draw.
    ASSERT_EQ(f.uiDraws.size(), 1u);
    EXPECT_FALSE(f.uiDraws[0].world);
    EXPECT_EQ(f.uiDraws[0].quadCount, 4u);
    EXPECT_EQ(f.stats.uiQuads, 4);
    for (int q = 0; q < 4; ++q) {
        const UiVertex& v = Corner(f, q, 0);
        EXPECT_EQ(v.mode[0], static_cast<float>(cases[q].kind));
        // The shape carries half extents, so the 100 by 60 image gives 50 and 30.
        EXPECT_EQ(v.shape[0], 50);
        EXPECT_EQ(v.shape[1], 30);
        EXPECT_EQ(v.color, PackColor({1, 0.5f, 0, 1}));
        // The quad leaves room for the soft edge; its corner lies outside the rect.
        EXPECT_LT(v.position.x, 200.0f + q * 200 - 50);
        EXPECT_EQ(v.position.z, 0);
        // Local coordinates start at the centre of the shape: half the width, 50, plus a margin of
        // 1.5 for the soft edge.
        EXPECT_NEAR(v.local.x, -51.5f, 1e-4f);
    }
    EXPECT_EQ(Corner(f, 1, 0).shape[2], 20) << "corner radius";
    EXPECT_EQ(Corner(f, 3, 0).shape[3], 12) << "ring thickness";
}

// Angles are in degrees, counterclockwise from the right: right 0, top 90, left 180, bottom 270.
// The sweep is the fill amount times 360, negative when clockwise, so a quarter gives 90 or -90.
// Linear fills leave the shape whole and narrow the clip rectangle instead, which keeps the
// rounded end of a bar from being squeezed.
TEST(RenderUi, RadialFillsCarryTheirStartAndSignedSweepOtherFillsTheirClip) {
    struct Case {
        FillOrigin origin;
        bool clockwise;
        float start, sweep;
    };
    for (const Case c : {Case{FillOrigin::Top, true, 90, -90}, Case{FillOrigin::Right, false, 0, 90},
                         Case{FillOrigin::Left, true, 180, -90}, Case{FillOrigin::Bottom, false, 270, 90}}) {
        test::Harness h;
        UiScene s(h);
        UiImage& img = s.Image({540, 960}, {200, 200}, UiSprite::Ring(20));
        img.SetFillMethod(FillMethod::Radial);
        img.SetFillOrigin(c.origin);
        img.SetFillClockwise(c.clockwise);
        img.SetFillAmount(0.25f);
        const RenderFrame f = s.Build();
        ASSERT_EQ(f.uiVertices.size(), 4u);
        // The flag is 1 for a radial fill; the horizontal bar below expects 0 in the same slot.
        EXPECT_EQ(f.uiVertices[0].mode[1], 1);
        EXPECT_EQ(f.uiVertices[0].mode[2], c.start);
        EXPECT_EQ(f.uiVertices[0].mode[3], c.sweep);
    }
    test::Harness h;
    UiScene s(h);
    UiImage& bar = s.Image({540, 960}, {400, 40}, UiSprite::RoundedRect(20));
    bar.SetFillMethod(FillMethod::Horizontal);
    bar.SetFillAmount(0.25f);
    UiImage& empty = s.Image({540, 500}, {400, 40}, UiSprite::Solid());
    empty.SetFillMethod(FillMethod::Horizontal);
    empty.SetFillAmount(0);
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 4u) << "an empty fill draws nothing";
    EXPECT_EQ(f.uiVertices[0].mode[1], 0);
    // The bar spans 540 - 200 = 340 to 740. A quarter of its 400 units is 100, so the clip ends at
    // 440.
    EXPECT_EQ(f.uiVertices[0].clip[0], 340);
    EXPECT_EQ(f.uiVertices[0].clip[2], 440);
    bar.SetFillAmount(1);
    f = s.Build();
    // A full fill moves the clip end to the bar's right edge, 340 + 400.
    EXPECT_EQ(f.uiVertices[0].clip[2], 740);
}

// Text takes one quad for each visible glyph, all sampling the shared atlas. In "Level 10" the
// quads 1 and 3 are the two 'e's, so equal UVs there show that a repeated glyph reuses its cell.
TEST(RenderUi, TextBecomesFieldQuadsFromTheAtlasOneGlyphBakedOnce) {
    test::Harness h;
    UiScene s(h);
    UiText& t = s.Node({540, 960}, {800, 200}).AddComponent<UiText>();
    t.SetText("Level 10");
    t.SetFontSize(80);
    RenderFrame f = s.Build();
    ASSERT_NE(t.GetFont(), nullptr) << "no font for the UI in this build";
    ASSERT_EQ(f.uiVertices.size(), 7u * 4) << "seven visible glyphs (the space has none)";
    ASSERT_NE(f.uiAtlas, nullptr);
    for (int q = 0; q < 7; ++q) {
        const UiVertex& v = Corner(f, q, 0);
        EXPECT_EQ(v.mode[0], static_cast<float>(UiQuadKind::Field));
        const UiVertex& top = Corner(f, q, 2);
        EXPECT_GT(top.position.y, v.position.y);
        EXPECT_GT(top.uv.y, v.uv.y) << "atlas v runs up with the glyph";
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(top.uv.x, 1);
    }
    // Both 'e's and both '1'/'0'... share one cell each: same UVs.
    EXPECT_EQ(Corner(f, 1, 0).uv, Corner(f, 3, 0).uv);
    // The version rises when the texture is written, so an equal number after a second build shows
    // that the glyphs were found in the atlas and not baked again.
    const uint32_t version = f.uiAtlas->Version();
    f = s.Build();
    EXPECT_EQ(f.uiAtlas->Version(), version) << "nothing new to bake";
}

TEST(RenderUi, IconsFillTheLargestCentredSquareWithTheirMargin) {
    test::Harness h;
    UiScene s(h);
    s.Image({540, 960}, {300, 100}, UiSprite::Icon(UiIcon::Gear));
    s.Image({540, 500}, {100, 100}, UiSprite::Icon(UiIcon::None));
    const RenderFrame f = s.Build();
    ASSERT_EQ(f.uiVertices.size(), 4u) << "no icon, nothing drawn";
    // The largest square in 300 by 100 has a half side of 50. The atlas cell also holds a spread
    // margin on both sides, so the quad grows by the ratio of cell to icon. Without that factor
    // the icon itself would come out smaller than its square.
    const float half = 50.0f * (UiAtlas::kIconSize + 2.0f * UiAtlas::kSpread) / UiAtlas::kIconSize;
    EXPECT_NEAR(Corner(f, 0, 0).position.x, 540 - half, 1e-3f);
    EXPECT_NEAR(Corner(f, 0, 2).position.y, 960 + half, 1e-3f);
    EXPECT_EQ(Corner(f, 0, 0).mode[0], static_cast<float>(UiQuadKind::Field));
}

TEST(RenderUi, ImagesSampleTheirTextureAndUnknownOnesShowTheColour) {
    auto texture = std::make_shared<Texture>("UI/Star", 4, 4);
    MaterialLibrary::AddTexture("UI/Star", texture);
    test::Harness h;
    UiScene s(h);
    s.Image({300, 300}, {100, 100}, UiSprite::FromTexture("UI/Star", {0, 0, 0.5f, 0.5f}));
    s.Image({500, 300}, {100, 100}, UiSprite::Solid());
    s.Image({700, 300}, {100, 100}, UiSprite::FromTexture("UI/Missing"));
    const RenderFrame f = s.Build();
    // The library is shared by the whole process, so it is emptied before the first assertion that
    // could leave the test early. The local shared pointer keeps the texture alive for the pointer
    // comparison at the end.
    MaterialLibrary::Clear();
    ASSERT_EQ(f.uiVertices.size(), 12u);
    EXPECT_EQ(Corner(f, 0, 0).mode[0], static_cast<float>(UiQuadKind::Image));
    // The sprite uses the part of the texture from (0, 0) to (0.5, 0.5), so the far corner reads
    // (0.5, 0.5).
    EXPECT_EQ(Corner(f, 0, 2).uv, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Corner(f, 2, 0).mode[0], static_cast<float>(UiQuadKind::Rect));
    ASSERT_EQ(f.uiDraws.size(), 1u) << "shapes around one image share its draw";
    EXPECT_EQ(f.uiDraws[0].image, texture.get());
}

// The creation order is the reverse of the expected one: the screen image is made first, then the
// near label, then the far one. From the camera at z = -10 the labels are about 12 and 30 units
// away, so the second label has to come out first, and the screen quad last.
TEST(RenderUi, WorldCanvasesComeFirstPlacedInTheWorldFarthestFirst) {
    test::Harness h;
    UiScene s(h);
    s.Image({540, 960}, {100, 100}, UiSprite::Solid());
    auto label = [&](Vec3 at) -> GameObject& {
        GameObject& go = h.Create("Label");
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(Vec3::One() * 0.01f);
        go.AddComponent<RectTransform>().SetSizeDelta({200, 100});
        go.AddComponent<Canvas>().SetMode(CanvasMode::World);
        GameObject& bubble = h.Create("Bubble", &go.transform());
        bubble.AddComponent<RectTransform>().PinTo({0.5f, 0.5f}, {}, {200, 100});
        bubble.AddComponent<UiImage>();
        return go;
    };
    label({0, 0, 2});
    label({1, 0, 20});
    RenderFrame f = s.Build();
    ASSERT_EQ(f.uiDraws.size(), 2u);
    EXPECT_TRUE(f.uiDraws[0].world);
    // Both labels share one draw, so their order is the order of quads inside it.
    EXPECT_EQ(f.uiDraws[0].quadCount, 2u);
    EXPECT_FALSE(f.uiDraws[1].world);
    // The far label first; its corners in world units around its position.
    EXPECT_NEAR(Corner(f, 0, 0).position.z, 20, 1e-4f);
    // At scale 0.01 the label's 200 units are 2 world units. Half of that plus the edge margin is
    // (100 + 1.5) * 0.01 = 1.015, taken from the label's x of 1.
    EXPECT_NEAR(Corner(f, 0, 0).position.x, 1 - 1.015f, 1e-3f);
    EXPECT_NEAR(Corner(f, 0, 2).position.y, 0.515f, 1e-3f);
    EXPECT_NEAR(Corner(f, 1, 0).position.z, 2, 1e-4f);

    test::Harness noCamera;
    UiScene bare(noCamera, false);
    bare.Image({540, 960}, {100, 100}, UiSprite::Solid());
    f = bare.Build();
    EXPECT_FALSE(f.hasCamera);
    ASSERT_EQ(f.uiDraws.size(), 1u) << "screen canvases draw with no camera";
    EXPECT_FALSE(f.uiDraws[0].world);
}

TEST(UiAtlas, BakesEveryIconSolidInsideItsCellAndClearInTheMargin) {
    UiAtlas atlas;
    const auto& px = atlas.GetTexture()->Pixels();
    // Reads one byte of the distance field at a column and row of an entry's cell. The UVs are
    // scaled back to pixels to find the cell's corner, and the value is in the fourth of the four
    // bytes of a pixel. Above 128 counts as inside the shape.
    auto field = [&](const UiAtlas::Entry& e, int col, int row) {
        const int x = static_cast<int>(e.uv.xMin * UiAtlas::kSize) + col;
        const int y = static_cast<int>(e.uv.yMin * UiAtlas::kSize) + row;
        return px[(static_cast<size_t>(y) * UiAtlas::kSize + x) * 4 + 3];
    };
    for (UiIcon icon : {UiIcon::Gear, UiIcon::Bug, UiIcon::Sound, UiIcon::Vibration, UiIcon::Coin, UiIcon::Play,
                        UiIcon::Retry, UiIcon::Next}) {
        const UiAtlas::Entry e = atlas.Icon(icon);
        ASSERT_TRUE(e.valid) << IconName(icon);
        const int cell = UiAtlas::kIconSize + 2 * UiAtlas::kSpread;
        EXPECT_EQ(e.width, cell);
        int inside = 0;
        for (int row = 0; row < cell; ++row)
            for (int col = 0; col < cell; ++col) inside += field(e, col, row) > 128;
        // More than a twentieth and less than nine tenths of the cell must be inside. The lower
        // bound catches an icon that baked as blank, the upper one a cell filled solid.
        EXPECT_GT(inside, cell * cell / 20) << IconName(icon);
        EXPECT_LT(inside, cell * cell * 9 / 10) << IconName(icon);
        for (const auto& [col, row] :
             {std::pair{0, 0}, std::pair{cell - 1, 0}, std::pair{0, cell - 1}, std::pair{cell - 1, cell - 1}})
            EXPECT_LT(field(e, col, row), 128) << IconName(icon) << " corner";
    }
}

TEST(UiAtlas, BakesGlyphsAndIconsOnceAndStartsAgainWhenFull) {
    test::Harness h;
    const Font* font = h->Module<UiSystem>().DefaultFont();
    ASSERT_NE(font, nullptr);
    UiAtlas atlas;
    // Held as a copy, so it still has the first bake's UVs when it is compared with the second
    // lookup and used for the scan below.
    const UiAtlas::Entry a = atlas.Glyph(*font, font->GlyphIndex(U'A'));
    ASSERT_TRUE(a.valid);
    EXPECT_GT(a.width, UiAtlas::kGlyphBakeSize * 0.5f);
    const uint32_t version = atlas.GetTexture()->Version();
    EXPECT_EQ(atlas.Glyph(*font, font->GlyphIndex(U'A')).uv, a.uv);
    EXPECT_EQ(atlas.GetTexture()->Version(), version);
    EXPECT_FALSE(atlas.Glyph(*font, font->GlyphIndex(U' ')).valid) << "blank glyphs take no cell";
    // The middle of the 'A' cell's left leg... somewhere in the cell the field is inside (> 0.5).
    const auto& px = atlas.GetTexture()->Pixels();
    int solid = 0;
    for (int y = static_cast<int>(a.uv.yMin * UiAtlas::kSize); y < static_cast<int>(a.uv.yMax * UiAtlas::kSize); ++y)
        for (int x = static_cast<int>(a.uv.xMin * UiAtlas::kSize); x < static_cast<int>(a.uv.xMax * UiAtlas::kSize);
             ++x)
            solid += px[(static_cast<size_t>(y) * UiAtlas::kSize + x) * 4 + 3] > 128;
    EXPECT_GT(solid, 50);
    EXPECT_TRUE(atlas.Icon(UiIcon::Coin).valid);
    EXPECT_FALSE(atlas.Icon(UiIcon::None).valid);
    // Thousands of glyph indices overflow the atlas: it starts again and keeps working.
    for (int g = 1; g < 3000 && atlas.Resets() == 0; ++g) atlas.Glyph(*font, g);
    // The loop stops at the first start-over or at glyph 2999. One reset therefore proves that the
    // atlas did fill up; had it never overflowed, the count would be 0.
    EXPECT_EQ(atlas.Resets(), 1);
    // This glyph was baked before the start-over, so its lookup has to work again afterwards.
    EXPECT_TRUE(atlas.Glyph(*font, font->GlyphIndex(U'A')).valid);
}

}  // namespace
}  // namespace apogee
