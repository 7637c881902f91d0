/*
 * Flattens the scene's canvases into one list of laid-out nodes, then uses that list both to route
 * touches and to build what the renderer draws. BeginFrame lays out and routes touches;
 * BuildDrawList lays out again, so changes made in between are drawn. Nodes are stored parent
 * first, in drawing order: drawing reads them forwards, hit testing backwards. Handlers called
 * during routing may change the scene, so each call marks the layout stale and the next hit test
 * there rebuilds it. Node and root indices hold only until the next layout.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_text.h"

#ifndef APOGEE_BUILD_FONT_FILE
#define APOGEE_BUILD_FONT_FILE ""
#endif

namespace apogee {
namespace {

constexpr const char* kFontAssetPath = "/fonts/DejaVuSans.ttf";

// A negative scale swaps the corners of a mapped rect. Contains and IsEmpty need min <= max, so
// the corners are put back in order here.
UiRect Normalized(UiRect r) {
    if (r.xMin > r.xMax) std::swap(r.xMin, r.xMax);
    if (r.yMin > r.yMax) std::swap(r.yMin, r.yMax);
    return r;
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Drawing order of root canvases: world canvases first, then screen canvases by sorting order;
// enable order breaks ties.
bool DrawsBefore(const Canvas& a, const Canvas& b, uint32_t aOrder, uint32_t bOrder) {
    const bool aScreen = a.Mode() == CanvasMode::Screen, bScreen = b.Mode() == CanvasMode::Screen;
    if (aScreen != bScreen) return !aScreen;
    // Sorting order counts only between screen canvases. World canvases keep enable order here and
    // are ordered by distance in SortWorldBatchesBackToFront.
    if (aScreen && a.SortingOrder() != b.SortingOrder()) return a.SortingOrder() < b.SortingOrder();
    return aOrder < bOrder;
}

// A canvas under another active canvas is no root: its object is laid out as a plain node of the
// outer one. If the outer canvas is disabled, the inner one becomes a root itself.
bool HasCanvasAbove(const Canvas& canvas) {
    for (const Transform* t = canvas.transform().Parent(); t; t = t->Parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : m_engine(engine) {
    m_fingers.reserve(10);
    m_pressedVisuals.reserve(10);
    m_released.reserve(10);
    // The callback captures this object, so the destructor has to take it back from the input.
    m_engine.input().SetOverUiQuery([this](int fingerId) { return IsPointerOverUi(fingerId); });
}

UiSystem::~UiSystem() { m_engine.input().SetOverUiQuery(nullptr); }

// ---------------------------------------------------------------------------------------------
// Canvases and screen

void UiSystem::AddCanvas(Canvas& canvas) {
    // A second add keeps the first enable order. Removing and adding again gives a new, higher
    // number, which puts the canvas later among ties.
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) != m_canvases.end()) return;
    canvas.m_enableOrder = m_nextEnableOrder++;
    m_canvases.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(m_canvases, &canvas); }

Vec2 UiSystem::ScreenSize() const {
    return {static_cast<float>(m_engine.input().ScreenWidth()), static_cast<float>(m_engine.input().ScreenHeight())};
}

// Kept as given and clipped only when read, so a later change of screen size needs no new call.
void UiSystem::SetSafeArea(UiRect pixels) {
    m_safeArea = pixels;
    m_hasSafeArea = true;
}

UiRect UiSystem::SafeArea() const {
    const Vec2 screen = ScreenSize();
    const UiRect full{0, 0, screen.x, screen.y};
    if (!m_hasSafeArea) return full;
    const UiRect safe = m_safeArea.Intersect(full);
    // An area that misses the screen altogether falls back to the full screen, so layout never
    // gets an empty safe rect from a bad inset.
    return safe.IsEmpty() ? full : safe;
}

// ---------------------------------------------------------------------------------------------
// Layout

void UiSystem::Layout() {
    // Stamped into each RectTransform that is laid out, to tell which pass its rect comes from.
    ++m_layoutCount;
    m_layoutStale = false;
    m_nodes.clear();
    m_roots.clear();

    m_order.clear();
    for (Canvas* c : m_canvases)
        if (c->IsActiveAndEnabled() && !HasCanvasAbove(*c)) m_order.push_back(c);
    // Insertion sort: stable, allocation-free, and the list is short and mostly sorted.
    for (size_t i = 1; i < m_order.size(); ++i)
        for (size_t j = i; j > 0 && DrawsBefore(*m_order[j], *m_order[j - 1], m_order[j]->m_enableOrder,
                                                m_order[j - 1]->m_enableOrder);
             --j)
            std::swap(m_order[j], m_order[j - 1]);

    const Vec2 screen = ScreenSize();
    const UiRect safe = SafeArea();
    for (Canvas* c : m_order) LayoutRoot(*c, screen, safe);

    // Selectables learn whether their groups let them act, then show their state.
    for (Node& n : m_nodes)
        if (n.selectable) {
            // The node's flag already combines the groups above it, and ApplyTint reads it through
            // IsInteractable, so it must be stored first. A selectable not reached in this pass
            // keeps its earlier flag.
            n.selectable->m_groupsAllow = n.interactable;
            n.selectable->ApplyTint();
        }
}

void UiSystem::LayoutRoot(Canvas& canvas, Vec2 screen, const UiRect& safePixels) {
    Root root;
    root.canvas = &canvas;
    root.screen = canvas.Mode() == CanvasMode::Screen;
    root.firstNode = static_cast<uint32_t>(m_nodes.size());

    UiRect full;
    UiRect safe;
    if (root.screen) {
        root.scale = canvas.ScaleFactorFor(screen);
        // Layout works in canvas units: a screen 1080 pixels wide at scale 2 is 540 units wide.
        full = {0, 0, screen.x / root.scale, screen.y / root.scale};
        safe = canvas.FitSafeArea() ? safePixels.Scaled(1.0f / root.scale) : full;
    } else {
        root.scale = 1;
        const RectTransform* rt = canvas.gameObject().GetComponent<RectTransform>();
        const Vec2 size = rt ? rt->SizeDelta() : Vec2{100, 100};
        const Vec2 pivot = rt ? rt->Pivot() : Vec2{0.5f, 0.5f};
        // Puts the pivot at the canvas origin: size 200 by 100 with pivot (0.5, 0.5) spans
        // -100..100 and -50..50.
        full = UiRect::FromMinSize({-size.x * pivot.x, -size.y * pivot.y}, size);
        safe = full;
    }
    canvas.m_scaleFactor = root.scale;

    const size_t rootIndex = m_roots.size();
    // Pushed before any node is added, because AddNode reads the scale and mode from the last
    // root. The node count is known only after the subtree is visited and is filled in through the
    // index.
    m_roots.push_back(root);
    Visit v{-1, full, nullptr, Affine{}, 1.0f, true, true};
    const int node = AddNode(canvas.gameObject(), v, &full);
    const Node& n = m_nodes[static_cast<size_t>(node)];
    // The safe rect goes to direct children of the root only; deeper levels get null and inherit
    // the inset through their parent's rect. The node's values are copied here because visiting
    // children can reallocate the node array.
    Visit children{node, full, root.screen ? &safe : nullptr, n.toCanvas, n.alpha, n.blocks, n.interactable};
    VisitChildren(canvas.transform(), children);
    m_roots[rootIndex].nodeCount = static_cast<uint32_t>(m_nodes.size()) - root.firstNode;
}

// Appends one node and returns its index. With a fixed rect, as for a root, the rect and mapping
// are taken as given; otherwise the rect is placed in the parent's and the object's scale is
// applied.
int UiSystem::AddNode(GameObject& go, const Visit& v, const UiRect* fixedRect) {
    Node n;
    n.object = &go;
    n.parent = v.parent;
    CanvasGroup* group = nullptr;
    const auto& components = go.Components();
    for (size_t i = 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        // Disabled components count as missing: a disabled CanvasGroup has no effect, and an
        // object with a disabled RectTransform is laid out as a plain one. Of several of a kind,
        // the first enabled one is used.
        if (c->IsDestroyed() || !c->Enabled()) continue;
        const TypeInfo& type = c->GetType();
        if (!n.rect && type.IsA(RectTransform::StaticType()))
            n.rect = static_cast<RectTransform*>(c);
        else if (!n.graphic && type.IsA(UiGraphic::StaticType()))
            n.graphic = static_cast<UiGraphic*>(c);
        else if (!n.selectable && type.IsA(UiSelectable::StaticType()))
            n.selectable = static_cast<UiSelectable*>(c);
        else if (!group && type.IsA(CanvasGroup::StaticType()))
            group = static_cast<CanvasGroup*>(c);
    }
    n.alpha = v.alpha;
    n.blocks = v.blocks;
    n.interactable = v.interactable;
    if (group) {
        // Alpha multiplies down the tree, so 0.5 inside 0.5 gives 0.25. The two flags can only be
        // switched off on the way down; an inner group can't undo an outer one.
        n.alpha *= group->Alpha();
        n.blocks = n.blocks && group->BlocksInput();
        n.interactable = n.interactable && group->Interactable();
    }

    if (fixedRect) {
        n.localRect = *fixedRect;
        n.toCanvas = v.toCanvas;
    } else {
        const bool useSafe = v.safeRect && !(n.rect && n.rect->IgnoreSafeArea());
        const UiRect& parentRect = useSafe ? *v.safeRect : v.parentRect;
        if (n.rect) {
            n.localRect = n.rect->LocalRectIn(parentRect);
        } else {
            // A plain object under a canvas covers its parent, offset by its position.
            const Vec3 p = go.transform().LocalPosition();
            n.localRect = parentRect.Offset({p.x, p.y});
        }
        const Vec3 s3 = go.transform().LocalScale();
        const Vec2 s{s3.x, s3.y};
        const Vec2 pivotRel = n.rect ? n.rect->Pivot() : Vec2{0.5f, 0.5f};
        const Vec2 pivot{n.localRect.xMin + n.localRect.Width() * pivotRel.x,
                         n.localRect.yMin + n.localRect.Height() * pivotRel.y};
        // Content space: scaled about the pivot, then the parent's mapping.
        n.toCanvas.scale = {v.toCanvas.scale.x * s.x, v.toCanvas.scale.y * s.y};
        // Keeps the pivot in place while scaling. Under an unscaled parent, pivot 100 and scale
        // 0.5 give offset 50, and 100 * 0.5 + 50 is 100 again. The local rect itself stays
        // unscaled, so children are laid out in unscaled units.
        n.toCanvas.offset = v.toCanvas.Apply({pivot.x * (1 - s.x), pivot.y * (1 - s.y)});
    }
    const Vec2 a = n.toCanvas.Apply(n.localRect.Min()), b = n.toCanvas.Apply(n.localRect.Max());
    n.canvasRect = Normalized({a.x, a.y, b.x, b.y});

    if (n.rect) {
        const Root& root = m_roots.back();
        // Hands the result back to the component, which is where UiSlider::ValueAt gets its track
        // from. A RectTransform that isn't visited keeps the rect of its last pass.
        n.rect->m_canvasRect = n.canvasRect;
        n.rect->m_canvasScale = root.scale;
        n.rect->m_screenSpace = root.screen;
        n.rect->m_layoutPass = m_layoutCount;
    }
    m_nodes.push_back(n);
    return static_cast<int>(m_nodes.size() - 1);
}

void UiSystem::VisitChildren(const Transform& parent, const Visit& v) {
    for (const Transform* child : parent.Children()) {
        GameObject& go = child->gameObject();
        // An inactive object takes its whole subtree out of layout, drawing and hit testing.
        if (!go.ActiveSelf() || go.IsDestroyed()) continue;
        const int index = AddNode(go, v, nullptr);
        const Node& n = m_nodes[static_cast<size_t>(index)];
        // Copies what the children need, since the node reference dies once the recursion appends
        // more nodes.
        const Visit next{index, n.localRect, nullptr, n.toCanvas, n.alpha, n.blocks, n.interactable};
        VisitChildren(*child, next);
    }
}

// ---------------------------------------------------------------------------------------------
// Hit testing and touch routing

UiSystem::HitAt UiSystem::HitNode(Vec2 pixels) const {
    // Runs through roots and nodes in reverse drawing order, so the first match is the topmost
    // graphic.
    for (size_t r = m_roots.size(); r-- > 0;) {
        const Root& root = m_roots[r];
        // World canvases take no touches.
        if (!root.screen) continue;
        const Vec2 p = pixels / root.scale;
        for (uint32_t i = root.nodeCount; i-- > 0;) {
            const uint32_t index = root.firstNode + i;
            const Node& n = m_nodes[index];
            // A node that is skipped here lets the touch through to whatever lies below. Alpha
            // plays no part: a fully transparent graphic still takes touches.
            if (!n.graphic || !n.blocks || !n.graphic->RaycastTarget()) continue;
            // The test uses the whole rect, so the corners around a circle count as hits too.
            if (n.canvasRect.Contains(p)) return {static_cast<int>(index), static_cast<int>(r)};
        }
    }
    return {};
}

// Starts at the node itself and climbs until the parent index is -1. Disabled selectables were
// left out by AddNode, so the search passes over them to the next one above.
UiSelectable* UiSystem::SelectableAbove(int node) const {
    for (int i = node; i >= 0; i = m_nodes[static_cast<size_t>(i)].parent)
        if (UiSelectable* s = m_nodes[static_cast<size_t>(i)].selectable) return s;
    return nullptr;
}

UiSystem::Hit UiSystem::HitTest(Vec2 pixels) const {
    const HitAt at = HitNode(pixels);
    if (at.node < 0) return {};
    // The selectable may be null while the graphic is not: a plain panel still catches the touch.
    return {m_nodes[static_cast<size_t>(at.node)].graphic, SelectableAbove(at.node)};
}

// Answers from the moment the finger went down: one that started beside the UI stays off it even
// when it slides over a button. Unknown fingers give false.
bool UiSystem::IsPointerOverUi(int fingerId) const {
    for (const Finger& f : m_fingers)
        if (f.id == fingerId) return f.overUi;
    return false;
}

// The pointer goes into the finger array and is valid only until a finger is added or erased.
UiSystem::Finger* UiSystem::FindFinger(int id) {
    for (Finger& f : m_fingers)
        if (f.id == id) return &f;
    return nullptr;
}

void UiSystem::BeginFrame(Engine&) {
    Layout();
    RouteTouches();
}

// Open presses are dropped without an OnPointerUp.
void UiSystem::BeforeSceneUnload(Engine&) {
    // Fingers keep their over-UI answer across a load; their presses end with the old scene.
    for (Finger& f : m_fingers) f.pressed.Reset();
    m_pressedVisuals.clear();
}

void UiSystem::RouteTouches() {
    // The pressed state is rebuilt from the fingers each frame. Widgets pressed last frame are
    // cleared and remembered here, so those no longer held get their tint back at the end.
    m_released.clear();
    for (const Ref<UiSelectable>& s : m_pressedVisuals)
        if (UiSelectable* sel = s.Get()) {
            sel->m_pressedVisual = false;
            m_released.push_back(s);
        }
    m_pressedVisuals.clear();
    for (Finger& f : m_fingers) f.seen = false;

    // Handlers may change the scene: lay out again before the next hit test that follows one.
    const auto fresh = [this] {
        if (m_layoutStale) Layout();
    };
    const auto overPressed = [&](const Finger& f, Vec2 pixels) {
        fresh();
        const HitAt at = HitNode(pixels);
        return at.node >= 0 && SelectableAbove(at.node) == f.pressed.Get();
    };

    for (const Touch& touch : m_engine.input().Touches()) {
        Finger* f = FindFinger(touch.fingerId);
        // Began on a known id starts that finger afresh, dropping the earlier press.
        if (touch.phase == TouchPhase::Began || !f) {
            if (!f) {
                m_fingers.push_back({});
                f = &m_fingers.back();
            }
            *f = Finger{};
            f->id = touch.fingerId;
            f->seen = true;
            if (touch.phase != TouchPhase::Began) continue;  // went down before the UI knew of it
            fresh();
            const HitAt at = HitNode(touch.position);
            // Set even when nothing can be pressed, so touching a disabled button still counts as
            // over the UI.
            f->overUi = at.node >= 0;
            if (at.node < 0) continue;
            // The scale of the canvas hit first is kept for the whole touch, so later positions
            // stay in that canvas's units wherever the finger goes. At scale 2, pixel 600 is unit
            // 300.
            f->scale = m_roots[static_cast<size_t>(at.root)].scale;
            UiSelectable* sel = SelectableAbove(at.node);
            // A selectable that isn't interactable ends the search; the press isn't passed to one
            // further up.
            if (!sel || !sel->IsInteractable()) continue;
            // The finger's state is complete before the handler runs, as the handler may change
            // the scene.
            f->pressed = sel;
            f->over = true;
            sel->OnPointerDown({f->id, touch.position / f->scale, true});
            m_layoutStale = true;
            continue;
        }
        f->seen = true;
        UiSelectable* sel = f->pressed.Get();
        if (!sel) continue;
        const Vec2 canvasPos = touch.position / f->scale;
        switch (touch.phase) {
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // Drags arrive even when the finger has left the widget, with over false, so a
                // slider can follow a finger beyond its track.
                f->over = overPressed(*f, touch.position);
                sel->OnPointerDrag({f->id, canvasPos, f->over});
                break;
            case TouchPhase::Ended:
                // The hit test compares against the pressed selectable, so it must come before the
                // reset. The reset in turn comes before the handler, which then runs with the
                // press already ended.
                f->over = overPressed(*f, touch.position);
                f->pressed.Reset();
                sel->OnPointerUp({f->id, canvasPos, f->over});
                f->over = false;
                break;
            case TouchPhase::Canceled:
                f->pressed.Reset();
                f->over = false;
                // A cancelled touch reports over as false, whatever lies under the finger.
                sel->OnPointerUp({f->id, canvasPos, false});
                break;
            case TouchPhase::Began:
                break;
        }
        m_layoutStale = true;
    }
    // A lifted finger was still seen this frame, so its over-UI answer lasts until the next
    // routing.
    std::erase_if(m_fingers, [](const Finger& f) { return !f.seen; });

    // Done after all touches, so a widget held by two fingers stays pressed until neither is over
    // it.
    for (const Finger& f : m_fingers)
        if (UiSelectable* sel = f.pressed.Get(); sel && f.over) {
            sel->m_pressedVisual = true;
            m_pressedVisuals.emplace_back(sel);
        }
    // Tints follow at once; rects wait for the next layout (the draw list makes one).
    for (const Ref<UiSelectable>& s : m_released)
        if (UiSelectable* sel = s.Get()) sel->ApplyTint();
    // A widget still held is in both lists, which does no harm: the flags are final before either
    // loop tints.
    for (const Ref<UiSelectable>& s : m_pressedVisuals)
        if (UiSelectable* sel = s.Get()) sel->ApplyTint();
}

// ---------------------------------------------------------------------------------------------
// Draw list

const UiDrawList& UiSystem::BuildDrawList() {
    // Builds into a list that is reused, so the returned reference shows new contents after the
    // next call.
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
        // World items stay in canvas units, their root scale being 1, and this matrix places them;
        // screen items are already in pixels.
        if (!root.screen) batch.toWorld = root.canvas->transform().LocalToWorldMatrix();
        batch.firstItem = static_cast<uint32_t>(m_drawList.items.size());
        for (uint32_t i = 0; i < root.nodeCount; ++i) {
            const Node& n = m_nodes[root.firstNode + i];
            if (!n.graphic || n.alpha <= 0) continue;
            const TypeInfo& type = n.graphic->GetType();
            if (type.IsA(UiImage::StaticType()))
                AddShape(n, root, *static_cast<UiImage*>(n.graphic));
            else if (type.IsA(UiText::StaticType()))
                AddText(n, root, *static_cast<UiText*>(n.graphic));
        }
        // Taken as a difference because a node can add no item, one, or up to five for outlined
        // text.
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
    // Lengths follow the smaller axis scale, so corners stay round under uneven scaling; the
    // absolute value covers mirrored nodes. Root scale 2 with node scale (1, 0.5) gives 1, so a
    // radius of 8 becomes 8 pixels.
    const float unit = root.scale * std::min(std::abs(n.toCanvas.scale.x), std::abs(n.toCanvas.scale.y));
    item.cornerRadius = sprite.cornerRadius * unit;
    item.thickness = sprite.thickness * unit;
    item.fillMethod = image.GetFillMethod();
    item.fillOrigin = image.GetFillOrigin();
    item.fillClockwise = image.FillClockwise();
    item.fillAmount = image.FillAmount();
    const float amount = item.fillAmount;
    const UiRect r = item.rect;
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            // With x from 100 to 300 and amount 0.25, the clip is 250..300 from the right and
            // 100..150 from the left.
            item.clip = item.fillOrigin == FillOrigin::Right
                            ? UiRect{r.xMax - r.Width() * amount, r.yMin, r.xMax, r.yMax}
                            : UiRect{r.xMin, r.yMin, r.xMin + r.Width() * amount, r.yMax};
            break;
        case FillMethod::Vertical:
            item.clip = item.fillOrigin == FillOrigin::Top
                            ? UiRect{r.xMin, r.yMax - r.Height() * amount, r.xMax, r.yMax}
                            : UiRect{r.xMin, r.yMin, r.xMax, r.yMin + r.Height() * amount};
            break;
        // Radial sets no clip; its amount, origin and direction travel in the item instead.
        case FillMethod::Radial:
        case FillMethod::None:
            break;
    }
    // An empty fill adds no item. Without a fill method the amount is ignored, so 0 still draws
    // the whole shape.
    if (item.fillMethod != FillMethod::None && amount <= 0) return;
    m_drawList.items.push_back(item);
}

void UiSystem::AddText(const Node& n, const Root& root, UiText& text) {
    if (text.Text().empty()) return;
    const Font* font = text.GetFont();
    if (!font) return;
    const UiRect& local = n.localRect;
    // Lines are laid out at the unscaled width and the glyphs scaled afterwards, so scaling an
    // object doesn't move its line breaks.
    const TextLayout& layout = text.LayoutFor(local.Width());
    const Vec2 size = layout.Size();
    // Top edge of the text block. In a rect from 0 to 100 with text 40 high it is 100 for Top, 70
    // for Middle and 40 for Bottom. Text higher than the rect spills out evenly in Middle.
    float top = local.yMax;
    if (text.VAlign() == TextVAlign::Middle)
        top = local.yMax - (local.Height() - size.y) * 0.5f;
    else if (text.VAlign() == TextVAlign::Bottom)
        top = local.yMin + size.y;
    const Vec2 origin{local.xMin, top};

    const uint32_t first = static_cast<uint32_t>(m_drawList.glyphs.size());
    const auto toBatch = [&](Vec2 p) { return n.toCanvas.Apply(origin + p) * root.scale; };
    for (const TextGlyph& g : layout.Glyphs()) {
        // Glyphs without a visible box, such as spaces, are left out; text made only of them adds
        // no item.
        if (g.box.IsEmpty()) continue;
        UiDrawGlyph dg;
        dg.glyph = g.glyph;
        dg.pen = toBatch(g.pen);
        const Vec2 a = toBatch(g.box.Min()), b = toBatch(g.box.Max());
        dg.box = Normalized({a.x, a.y, b.x, b.y});
        m_drawList.glyphs.push_back(dg);
    }
    const uint32_t count = static_cast<uint32_t>(m_drawList.glyphs.size()) - first;
    if (count == 0) return;

    UiDrawItem item;
    item.kind = UiDrawKind::Glyphs;
    item.rect = n.canvasRect.Scaled(root.scale);
    item.object = n.object->Id();
    item.font = font;
    item.pixelSize = text.FontSize() * std::abs(n.toCanvas.scale.y) * root.scale;
    item.firstGlyph = first;
    item.glyphCount = count;

    const Vec2 d = text.EffectDistance() * root.scale;
    const Color effect = WithAlpha(text.EffectColor(), n.alpha);
    // Effect copies share the main item's glyph range and differ only in colour and offset. They
    // are pushed first so that the text lies on top.
    if (text.Effect() != TextEffect::None && effect.a > 0) {
        UiDrawItem copy = item;
        copy.color = effect;
        if (text.Effect() == TextEffect::Shadow) {
            copy.offset = d;
            m_drawList.items.push_back(copy);
        } else {
            // An outline is four copies shifted along the diagonals.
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

void UiDrawList::SortWorldBatchesBackToFront(Vec3 camera) {
    // Relies on Layout putting world canvases first: only this leading run is sorted, and the
    // screen batches behind it keep their order.
    size_t worldCount = 0;
    while (worldCount < batches.size() && batches[worldCount].mode == CanvasMode::World) ++worldCount;
    const auto distance = [&](const UiDrawBatch& b) {
        const Vec3 p{b.toWorld.m[3][0], b.toWorld.m[3][1], b.toWorld.m[3][2]};
        // The squared distance orders the same way and saves a square root.
        return (p - camera).SqrLength();
    };
    // Farthest first. The strict comparison leaves equal distances in enable order, and the items
    // stay where they are because each batch carries its own range.
    for (size_t i = 1; i < worldCount; ++i)
        for (size_t j = i; j > 0 && distance(batches[j]) > distance(batches[j - 1]); --j)
            std::swap(batches[j], batches[j - 1]);
}

// ---------------------------------------------------------------------------------------------
// Fonts

const Font* UiSystem::DefaultFont() {
    // The search runs once. After a failure this returns null without logging again, until
    // SetDefaultFont supplies a font.
    if (m_font || m_fontTried) return m_font.get();
    m_fontTried = true;
    const std::string candidates[] = {m_engine.AssetRoot() + kFontAssetPath, APOGEE_BUILD_FONT_FILE};
    for (const std::string& path : candidates) {
        if (path.empty()) continue;
        m_font = Font::FromFile(path);
        if (m_font) return m_font.get();
    }
    m_engine.log().Error("UiSystem::DefaultFont-> no font at " + candidates[0] +
                         (candidates[1].empty() ? std::string() : " or " + candidates[1]));
    return nullptr;
}

void UiSystem::SetDefaultFont(std::unique_ptr<Font> font) {
    // Counts as tried even for null, which then turns the file search off. The former font is
    // destroyed here, so draw lists that point to it must be rebuilt before use.
    m_font = std::move(font);
    m_fontTried = true;
}

}  // namespace apogee
