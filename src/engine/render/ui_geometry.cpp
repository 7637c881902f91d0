// RenderWorld::CollectUi: the UI module's draw list as quads for the backend's UI program.
#include <algorithm>
#include <cmath>

#include "engine/render/material_library.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace apogee {
namespace {

// Extra room around shapes for their anti-aliased edge, batch units.
constexpr float kEdge = 1.5f;

// Start angle of a radial fill in degrees: 0 points along +x and angles grow counter-clockwise, so
// Top is 90. A value outside the enumerators falls through to 180, the same as Left.
float RadialStart(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0;
        case FillOrigin::Top:
            return 90;
        case FillOrigin::Left:
            return 180;
        case FillOrigin::Bottom:
            return 270;
    }
    return 180;
}

struct QuadWriter {
    RenderFrame& frame;
    const Mat4* toWorld;  // nullptr for screen batches
    bool world;

    // One quad over `area` (batch units), its UVs spanning `uv`, for `item`.
    void Add(const UiDrawItem& item, UiRect area, UiRect uv, UiQuadKind kind, const Texture* image) {
        if (area.IsEmpty()) return;
        const UiRect clip = item.clip;
        // Only a quad wholly outside the clip is dropped. One that crosses its border keeps its
        // full size and carries the clip rectangle in its vertices.
        if (area.Intersect(clip).IsEmpty()) return;
        const Vec2 center = item.rect.Center();
        UiVertex v{};
        v.color = PackColor(item.color);
        v.shape[0] = item.rect.Width() * 0.5f;
        v.shape[1] = item.rect.Height() * 0.5f;
        // The radius is held to half the shorter side: a 100 x 40 item asking for 30 gets min(30,
        // min(50, 20)) = 20.
        v.shape[2] = std::min(item.cornerRadius, std::min(v.shape[0], v.shape[1]));
        v.shape[3] = item.thickness;
        v.mode[0] = static_cast<float>(kind);
        if (item.kind == UiDrawKind::Shape && item.fillMethod == FillMethod::Radial && item.fillAmount < 1) {
            v.mode[1] = 1;
            v.mode[2] = RadialStart(item.fillOrigin);
            // The sweep is signed, negative for clockwise: a quarter filled clockwise from Top
            // gives start 90 and sweep -90.
            v.mode[3] = item.fillAmount * 360.0f * (item.fillClockwise ? -1.0f : 1.0f);
        }
        v.clip[0] = clip.xMin;
        v.clip[1] = clip.yMin;
        v.clip[2] = clip.xMax;
        v.clip[3] = clip.yMax;
        const Vec2 corners[4] = {
            {area.xMin, area.yMin}, {area.xMax, area.yMin}, {area.xMax, area.yMax}, {area.xMin, area.yMax}};
        const Vec2 uvs[4] = {{uv.xMin, uv.yMin}, {uv.xMax, uv.yMin}, {uv.xMax, uv.yMax}, {uv.xMin, uv.yMax}};
        for (int i = 0; i < 4; ++i) {
            v.batch = corners[i];
            // Measured from the centre of the item's rectangle, not of the quad: a 100 wide shape
            // grown by 1.5 gets local x from -51.5 to 51.5 while shape[0] stays 50, so growing the
            // quad does not move the outline.
            v.local = corners[i] - center;
            v.uv = uvs[i];
            v.position = toWorld ? toWorld->MultiplyPoint3x4({corners[i].x, corners[i].y, 0})
                                 : Vec3{corners[i].x, corners[i].y, 0};
            frame.uiVertices.push_back(v);
        }
        // Quads of one space share a draw; an image texture only splits it when another one is bound.
        UiDraw* last = frame.uiDraws.empty() ? nullptr : &frame.uiDraws.back();
        // A quad without an image joins the last draw of its space, so image A, a glyph, then A
        // again make one draw, while A followed by B makes two. Looking only at the last draw
        // keeps the painting order.
        const bool joins = last && last->world == world && (!image || !last->image || last->image == image);
        if (!joins) {
            // The four vertices are already in the list, so this quad's index is size / 4 - 1:
            // with 12 vertices it is 2. The count starts at 0 and is raised below.
            frame.uiDraws.push_back({world, image, static_cast<uint32_t>(frame.uiVertices.size() / 4 - 1), 0});
            last = &frame.uiDraws.back();
        }
        if (image) last->image = image;
        ++last->quadCount;
        ++frame.stats.uiQuads;
    }
};

UiRect Grow(UiRect r, float by) { return {r.xMin - by, r.yMin - by, r.xMax + by, r.yMax + by}; }

}  // namespace

// Without a UI module or with nothing to draw this returns early and leaves the frame untouched.
// The atlas is made for the first list that has items and kept for later frames.
void RenderWorld::CollectUi(RenderFrame& frame) {
    UiSystem* ui = m_engine.FindModule<UiSystem>();
    if (!ui) return;
    const UiDrawList& list = ui->BuildDrawList();
    if (list.items.empty()) return;
    if (!m_uiAtlas) m_uiAtlas = std::make_unique<UiAtlas>();
    UiAtlas& atlas = *m_uiAtlas;

    // World canvases farthest first, then the screen ones in the list's order.
    m_worldCanvasOrder.clear();
    for (uint32_t b = 0; b < list.batches.size(); ++b) {
        const UiDrawBatch& batch = list.batches[b];
        // The squared distance is enough for ordering. Screen batches get -1 as a filler, since
        // the comparison below does not read their distance.
        const float d =
            batch.mode == CanvasMode::World
                ? (Vec3{batch.toWorld.m[3][0], batch.toWorld.m[3][1], batch.toWorld.m[3][2]} - frame.cameraPosition)
                      .SqrLength()
                : -1.0f;
        m_worldCanvasOrder.emplace_back(d, b);
    }
    // The index breaks ties, so the order is repeatable although std::sort is not stable. Batches
    // screen, world at 25 and world at 100 come out as 100, 25, screen.
    std::sort(m_worldCanvasOrder.begin(), m_worldCanvasOrder.end(), [&](const auto& a, const auto& b) {
        const bool wa = list.batches[a.second].mode == CanvasMode::World;
        const bool wb = list.batches[b.second].mode == CanvasMode::World;
        if (wa != wb) return wa;
        if (wa && a.first != b.first) return a.first > b.first;
        return a.second < b.second;
    });

    for (const auto& [distance, index] : m_worldCanvasOrder) {
        const UiDrawBatch& batch = list.batches[index];
        const bool world = batch.mode == CanvasMode::World;
        if (world && !frame.hasCamera) continue;
        QuadWriter out{frame, world ? &batch.toWorld : nullptr, world};
        for (uint32_t i = batch.firstItem; i < batch.firstItem + batch.itemCount; ++i) {
            const UiDrawItem& item = list.items[i];
            if (item.color.a <= 0) continue;
            if (item.kind == UiDrawKind::Glyphs) {
                if (!item.font || item.pixelSize <= 0) continue;
                // Cell measures are in pixels of the bake size, so text at 24 uses 24 / 48 = 0.5
                // and a cell 40 high is drawn 20 high.
                const float scale = item.pixelSize / UiAtlas::kGlyphBakeSize;
                for (uint32_t g = item.firstGlyph; g < item.firstGlyph + item.glyphCount; ++g) {
                    const UiDrawGlyph& glyph = list.glyphs[g];
                    const UiAtlas::Entry cell = atlas.Glyph(*item.font, glyph.glyph);
                    if (!cell.valid) continue;
                    const Vec2 topLeft = glyph.pen + item.offset + Vec2{cell.left, cell.top} * scale;
                    // With y up, the cell's top edge is yMax and its height is taken off to get
                    // yMin.
                    const UiRect area{topLeft.x, topLeft.y - cell.height * scale, topLeft.x + cell.width * scale,
                                      topLeft.y};
                    out.Add(item, area, cell.uv, UiQuadKind::Field, nullptr);
                }
                continue;
            }
            switch (item.shape) {
                case SpriteShape::Rect:
                    out.Add(item, Grow(item.rect, kEdge), item.rect, UiQuadKind::Rect, nullptr);
                    break;
                case SpriteShape::RoundedRect:
                    out.Add(item, Grow(item.rect, kEdge), item.rect, UiQuadKind::RoundedRect, nullptr);
                    break;
                case SpriteShape::Circle:
                    out.Add(item, Grow(item.rect, kEdge), item.rect, UiQuadKind::Ellipse, nullptr);
                    break;
                case SpriteShape::Ring:
                    out.Add(item, Grow(item.rect, kEdge), item.rect, UiQuadKind::Ring, nullptr);
                    break;
                case SpriteShape::Icon: {
                    const UiAtlas::Entry cell = atlas.Icon(item.icon);
                    if (!cell.valid) break;
                    // The icon's square, centred and as large as fits, plus the distance margin.
                    const float side = std::min(item.rect.Width(), item.rect.Height());
                    // The cell is 96 + 2 * 6 = 108 pixels wide for 96 of icon, so a side of 64
                    // gives half = 32 * 108 / 96 = 36: the quad is 72 wide, with 4 of margin on
                    // either side.
                    const float half =
                        side * 0.5f * (UiAtlas::kIconSize + 2.0f * UiAtlas::kSpread) / UiAtlas::kIconSize;
                    const Vec2 c = item.rect.Center();
                    out.Add(item, {c.x - half, c.y - half, c.x + half, c.y + half}, cell.uv, UiQuadKind::Field,
                            nullptr);
                    break;
                }
                case SpriteShape::Texture: {
                    // An image quad is not grown, as its uv spans exactly the item's rectangle. A
                    // texture that is not found is drawn as a plain rectangle in the item's
                    // colour.
                    const std::shared_ptr<Texture> texture = MaterialLibrary::FindTexture(item.texture);
                    if (texture)
                        out.Add(item, item.rect, item.uv, UiQuadKind::Image, texture.get());
                    else
                        out.Add(item, Grow(item.rect, kEdge), item.rect, UiQuadKind::Rect, nullptr);
                    break;
                }
            }
        }
    }
    frame.uiAtlas = atlas.GetTexture().get();
}

}  // namespace apogee
