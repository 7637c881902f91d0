// UiSystem's draw list: the frame's shapes and text as batches for the renderer.
#include <algorithm>

#include "engine/ui/font.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace apogee {
namespace {

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Draw list

const UiDrawList& UiSystem::BuildDrawList() {
    // Rebuilds m_roots and m_nodes, which the loops below read. The returned reference is to the
    // one list that the next call clears and fills again.
    Layout();
    m_drawList.Clear();
    const Vec2 screen = ScreenSize();
    m_drawList.screenWidth = static_cast<int>(screen.x);
    m_drawList.screenHeight = static_cast<int>(screen.y);
    for (const Root& root : m_roots) {
        UiDrawBatch batch;
        batch.mode = root.screen ? CanvasMode::Screen : CanvasMode::World;
        batch.canvas = root.canvas->Id();
        batch.sortingOrder = root.canvas->SortingOrder();
        if (!root.screen) batch.toWorld = root.canvas->transform().LocalToWorldMatrix();
        // Items of a root are appended back to back, so a first index and a count describe them. A
        // root that draws nothing still gets its batch, with a count of 0.
        batch.firstItem = static_cast<uint32_t>(m_drawList.items.size());
        // Nodes are stored parent first and siblings in order, so walking forward lists what lies
        // underneath before what covers it.
        for (uint32_t i = 0; i < root.nodeCount; ++i) {
            const Node& n = m_nodes[root.firstNode + i];
            // The alpha already includes the groups of the node and its ancestors. Children are
            // nodes of their own in this loop, so skipping a parent without a graphic does not
            // skip them.
            if (!n.graphic || n.alpha <= 0) continue;
            const TypeInfo& type = n.graphic->GetType();
            // IsA is what makes the casts below valid. A graphic that is neither an image nor a
            // text adds no item.
            if (type.IsA(UiImage::StaticType()))
                AddShape(n, root, *static_cast<UiImage*>(n.graphic));
            else if (type.IsA(UiText::StaticType()))
                AddText(n, root, *static_cast<UiText*>(n.graphic));
        }
        batch.itemCount = static_cast<uint32_t>(m_drawList.items.size()) - batch.firstItem;
        m_drawList.batches.push_back(batch);
    }
    return m_drawList;
}

void UiSystem::AddShape(const Node& n, const Root& root, UiImage& image) {
    const Color color = WithAlpha(image.TintedColor(), n.alpha);
    if (color.a <= 0) return;
    UiDrawItem item;
    item.kind = UiDrawKind::Shape;
    item.rect = n.canvasRect.Scaled(root.scale);
    item.color = color;
    item.object = n.object->Id();
    const UiSprite& sprite = image.Sprite();
    item.shape = sprite.shape;
    item.icon = sprite.icon;
    item.texture = sprite.texture;
    item.uv = sprite.uv;
    // Radius and thickness are single numbers, so under uneven scaling they follow the smaller
    // axis; abs keeps them positive when a node is mirrored. With root scale 2 and node scale
    // (1.5, -0.5) the unit is 1, and a radius of 8 stays 8.
    const float unit = root.scale * std::min(std::abs(n.toCanvas.scale.x), std::abs(n.toCanvas.scale.y));
    item.cornerRadius = sprite.cornerRadius * unit;
    item.thickness = sprite.thickness * unit;
    item.fillMethod = image.GetFillMethod();
    item.fillOrigin = image.GetFillOrigin();
    item.fillClockwise = image.FillClockwise();
    item.fillAmount = image.FillAmount();
    const float amount = item.fillAmount;
    const UiRect r = item.rect;
    // A straight fill shrinks only the clip, while the rect and uv stay whole. For a rect from x
    // 100 to 300 at amount 0.25, a fill from the right clips to 250..300, and one from any other
    // origin to 100..150.
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            item.clip = item.fillOrigin == FillOrigin::Right
                            ? UiRect{r.xMax - r.Width() * amount, r.yMin, r.xMax, r.yMax}
                            : UiRect{r.xMin, r.yMin, r.xMin + r.Width() * amount, r.yMax};
            break;
        case FillMethod::Vertical:
            item.clip = item.fillOrigin == FillOrigin::Top
                            ? UiRect{r.xMin, r.yMax - r.Height() * amount, r.xMax, r.yMax}
                            : UiRect{r.xMin, r.yMin, r.xMax, r.yMin + r.Height() * amount};
            break;
        // No clip is computed for a radial fill; the item carries its origin, direction and amount
        // instead.
        case FillMethod::Radial:
        case FillMethod::None:
            break;
    }
    // The amount counts only when there is a fill method: with None, an image whose amount is 0 is
    // still listed.
    if (item.fillMethod != FillMethod::None && amount <= 0) return;
    m_drawList.items.push_back(item);
}

void UiSystem::AddText(const Node& n, const Root& root, UiText& text) {
    if (text.Text().empty()) return;
    const Font* font = text.GetFont();
    if (!font) return;
    const UiRect& local = n.localRect;
    // The text is laid out at the node's local width, before the node's own scale, so animating
    // that scale does not change the layout. The scale is applied to the finished glyphs in
    // toBatch.
    const TextLayout& layout = text.LayoutFor(local.Width());
    const Vec2 size = layout.Size();
    // Y points up, so top is the upper edge of the text block. In a rect from 0 to 100 with text
    // 40 high it is 100 for top, 70 for middle and 40 for bottom. Text 140 high in the middle
    // gives 120 and sticks out by 20 at both ends.
    float top = local.yMax;
    if (text.VAlign() == TextVAlign::Middle)
        top = local.yMax - (local.Height() - size.y) * 0.5f;
    else if (text.VAlign() == TextVAlign::Bottom)
        top = local.yMin + size.y;
    const Vec2 origin{local.xMin, top};

    const uint32_t first = static_cast<uint32_t>(m_drawList.glyphs.size());
    const auto toBatch = [&](Vec2 p) { return n.toCanvas.Apply(origin + p) * root.scale; };
    for (const TextGlyph& g : layout.Glyphs()) {
        // Glyphs without a visible box, such as spaces, are dropped. The others keep their own pen
        // positions, so the gap remains.
        if (g.box.IsEmpty()) continue;
        UiDrawGlyph dg;
        dg.glyph = g.glyph;
        dg.pen = toBatch(g.pen);
        const Vec2 a = toBatch(g.box.Min()), b = toBatch(g.box.Max());
        dg.box = UiRect::Spanning(a, b);
        m_drawList.glyphs.push_back(dg);
    }
    const uint32_t count = static_cast<uint32_t>(m_drawList.glyphs.size()) - first;
    if (count == 0) return;

    UiDrawItem item;
    item.kind = UiDrawKind::Glyphs;
    item.rect = n.canvasRect.Scaled(root.scale);
    item.object = n.object->Id();
    item.font = font;
    // Glyph size follows the vertical scale: font size 20 on a node scaled 0.5 in a root scaled 3
    // gives 30.
    item.pixelSize = text.FontSize() * std::abs(n.toCanvas.scale.y) * root.scale;
    item.firstGlyph = first;
    item.glyphCount = count;

    const Vec2 d = text.EffectDistance() * root.scale;
    const Color effect = WithAlpha(text.EffectColor(), n.alpha);
    // Effect copies go in before the text itself so that they lie beneath it. They share its glyph
    // range and differ only in colour and offset.
    if (text.Effect() != TextEffect::None && effect.a > 0) {
        UiDrawItem copy = item;
        copy.color = effect;
        if (text.Effect() == TextEffect::Shadow) {
            copy.offset = d;
            m_drawList.items.push_back(copy);
        } else {
            // Any effect other than a shadow is drawn as four diagonal copies: a distance of (1,
            // 1) at root scale 2 puts them at (2, 2), (-2, 2), (2, -2) and (-2, -2).
            const Vec2 offsets[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
            for (const Vec2& o : offsets) {
                copy.offset = o;
                m_drawList.items.push_back(copy);
            }
        }
    }
    item.color = WithAlpha(text.TintedColor(), n.alpha);
    m_drawList.items.push_back(item);
}

// Relies on Layout putting world canvases first: only that leading run is reordered, and the
// screen batches after it keep their places. Batches refer to items by index, so swapping them
// leaves the items where they are. Squared distances 4, 25, 9 end up as 25, 9, 4, and equal ones
// keep their order.
void UiDrawList::SortWorldBatchesBackToFront(Vec3 camera) {
    size_t worldCount = 0;
    while (worldCount < batches.size() && batches[worldCount].mode == CanvasMode::World) ++worldCount;
    const auto distance = [&](const UiDrawBatch& b) {
        // Row 3 of the matrix is the translation, so the distance is measured to the canvas origin
        // and not to its nearest corner.
        const Vec3 p{b.toWorld.m[3][0], b.toWorld.m[3][1], b.toWorld.m[3][2]};
        return (p - camera).SqrLength();
    };
    for (size_t i = 1; i < worldCount; ++i)
        for (size_t j = i; j > 0 && distance(batches[j]) > distance(batches[j - 1]); --j)
            std::swap(batches[j], batches[j - 1]);
}

}  // namespace apogee
