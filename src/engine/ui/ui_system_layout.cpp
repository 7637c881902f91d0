// UiSystem's layout pass: root canvases in drawing order, each node's rectangle from its parent's,
// the visits that collect the frame's nodes.
#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_system.h"

namespace apogee {
namespace {

// Drawing order of root canvases: world canvases first, then screen canvases by sorting order;
// enable order breaks ties.
bool DrawsBefore(const Canvas& a, const Canvas& b, uint32_t aOrder, uint32_t bOrder) {
    // Sorting order is compared only between two screen canvases. World canvases go by enable
    // order here and are put in depth order later by SortWorldBatchesBackToFront.
    const bool aScreen = a.Mode() == CanvasMode::Screen, bScreen = b.Mode() == CanvasMode::Screen;
    if (aScreen != bScreen) return !aScreen;
    if (aScreen && a.SortingOrder() != b.SortingOrder()) return a.SortingOrder() < b.SortingOrder();
    return aOrder < bOrder;
}

bool HasCanvasAbove(const Canvas& canvas) {
    // A canvas below another active one is not a root: it is visited as an ordinary node of the
    // outer canvas and uses that root's scale. When the outer canvas is disabled, the inner one
    // becomes a root itself.
    for (const Transform* t = canvas.transform().Parent(); t; t = t->Parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return true;
    return false;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

void UiSystem::Layout() {
    // AddNode stamps this number on each RectTransform it lays out, which marks the rects that
    // belong to this pass.
    ++m_layoutCount;
    m_layoutStale = false;
    // Node and root indices from an earlier pass mean nothing after this point, so callers must
    // run a new hit test instead of keeping them.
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
        // Screen roots are laid out in canvas units: 1080 x 1920 pixels at scale 2 give a rect of
        // 540 x 960. The safe rect is divided by the same factor.
        root.scale = canvas.ScaleFactorFor(screen);
        full = {0, 0, screen.x / root.scale, screen.y / root.scale};
        safe = canvas.FitSafeArea() ? safePixels.Scaled(1.0f / root.scale) : full;
    } else {
        root.scale = 1;
        const RectTransform* rt = canvas.gameObject().GetComponent<RectTransform>();
        const Vec2 size = rt ? rt->SizeDelta() : Vec2{100, 100};
        const Vec2 pivot = rt ? rt->Pivot() : Vec2{0.5f, 0.5f};
        // Places the pivot at the canvas origin, so the world matrix turns and scales the canvas
        // about it. A size of 200 x 100 with a centred pivot starts at (-100, -50).
        full = UiRect::FromMinSize({-size.x * pivot.x, -size.y * pivot.y}, size);
        safe = full;
    }
    canvas.m_scaleFactor = root.scale;

    const size_t rootIndex = m_roots.size();
    // The root goes in before its first node because AddNode reads scale and mode from
    // m_roots.back(). Its node count is known only after the visit and is filled in at the end.
    m_roots.push_back(root);
    Visit v{-1, full, nullptr, Affine{}, 1.0f, true, true};
    const int node = AddNode(canvas.gameObject(), v, &full);
    const Node& n = m_nodes[static_cast<size_t>(node)];
    // Copies what the children need out of n now, since visiting them grows m_nodes and can leave
    // the reference dangling. Only this first level receives the safe rect; VisitChildren passes
    // null further down.
    Visit children{node, full, root.screen ? &safe : nullptr, n.toCanvas, n.alpha, n.blocks, n.interactable};
    VisitChildren(canvas.transform(), children);
    m_roots[rootIndex].nodeCount = static_cast<uint32_t>(m_nodes.size()) - root.firstNode;
}

int UiSystem::AddNode(GameObject& go, const Visit& v, const UiRect* fixedRect) {
    Node n;
    n.object = &go;
    n.parent = v.parent;
    CanvasGroup* group = nullptr;
    const auto& components = go.Components();
    // The first enabled component of each kind fills its slot. A disabled one is passed over, so a
    // disabled graphic neither draws nor takes touches, and a disabled group has no effect.
    for (size_t i = 1; i < components.size(); ++i) {
        Component* c = components[i].get();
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
    // Groups combine downwards: alphas multiply, so 0.5 inside 0.5 gives 0.25, and once an
    // ancestor stops blocking or interaction, a group further down cannot turn it back on.
    if (group) {
        n.alpha *= group->Alpha();
        n.blocks = n.blocks && group->BlocksInput();
        n.interactable = n.interactable && group->Interactable();
    }

    if (fixedRect) {
        n.localRect = *fixedRect;
        n.toCanvas = v.toCanvas;
    } else {
        // A direct child of a screen canvas is placed in the safe rect unless its RectTransform
        // opts out, as a full-screen background would. Its descendants follow its own rect.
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
        n.toCanvas.offset = v.toCanvas.Apply({pivot.x * (1 - s.x), pivot.y * (1 - s.y)});
    }
    // A negative scale swaps the two corners, so the rect is built from both mapped points and not
    // from a minimum and a size.
    const Vec2 a = n.toCanvas.Apply(n.localRect.Min()), b = n.toCanvas.Apply(n.localRect.Max());
    n.canvasRect = UiRect::Spanning(a, b);

    if (n.rect) {
        const Root& root = m_roots.back();
        n.rect->m_canvasRect = n.canvasRect;
        n.rect->m_canvasScale = root.scale;
        n.rect->m_screenSpace = root.screen;
        n.rect->m_layoutPass = m_layoutCount;
    }
    // Callers get an index because a later push can move the nodes. A parent is stored before its
    // children, so its index is the lower one.
    m_nodes.push_back(n);
    return static_cast<int>(m_nodes.size() - 1);
}

void UiSystem::VisitChildren(const Transform& parent, const Visit& v) {
    // Depth first: a child and its whole subtree come before its next sibling. Drawing reads this
    // order forwards and HitNode reads it backwards, so both agree on what is on top. An inactive
    // child takes its subtree out with it.
    for (const Transform* child : parent.Children()) {
        GameObject& go = child->gameObject();
        if (!go.ActiveSelf() || go.IsDestroyed()) continue;
        const int index = AddNode(go, v, nullptr);
        const Node& n = m_nodes[static_cast<size_t>(index)];
        // The parent rect is the local one, since this node's scale is already in toCanvas; using
        // canvasRect would apply it twice.
        const Visit next{index, n.localRect, nullptr, n.toCanvas, n.alpha, n.blocks, n.interactable};
        VisitChildren(*child, next);
    }
}

}  // namespace apogee
