#pragma once
// UiSystem: the engine module that lays out every canvas, routes touches to widgets and lists
// what to draw. Get it with engine.Module<UiSystem>() (canvases create it when they enable).
//
// Frame point: BeginFrame, right after the engine has turned the raw finger events into the
// frame's touches and before the fixed steps and frame hooks. It lays out all canvases (so the
// rects match what the player saw in the last drawn frame) and then routes each finger:
//   - a finger that begins is hit-tested once: the topmost raycast-target graphic of the screen
//     canvases (later canvases, later siblings and children on top) among those whose canvas
//     groups all block input. That answer is the finger's "over UI" for its whole life, and is
//     what Input::IsPointerOverUI reports to the game from this same frame on. The nearest
//     selectable above the hit graphic (a UiButton, a UiSlider), when interactable, is pressed.
//   - later frames of the finger: the pressed widget follows it (slider drags) and knows
//     whether the finger is over it; lifting on the widget clicks a button; a cancel or a lift
//     elsewhere does not.
// Click and value handlers therefore run before the game's frame hooks of the same frame.
//
// Drawing: the renderer calls BuildDrawList() in its render step; it lays out again so the
// frame's changes (texts, fills, moves made in frame hooks) show at once. See ui_draw_list.h.

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"

namespace apogee {

class Canvas;
class CanvasGroup;
class Font;
class RectTransform;
class UiGraphic;
class UiSelectable;
class UiText;

class UiSystem final : public EngineModule {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void BeginFrame(Engine&) override;
    void BeforeSceneUnload(Engine&) override;

    // --- screen ---
    // The screen size comes from Input; the safe area (pixels, bottom-left origin) from the
    // platform. Without one the whole screen is safe.
    Vec2 ScreenSize() const;
    void SetSafeArea(UiRect pixels);
    void ClearSafeArea() { m_hasSafeArea = false; }
    UiRect SafeArea() const;

    // --- layout and hit testing ---
    // Lays out every canvas now and writes the rects back to the RectTransforms.
    void Layout();
    struct Hit {
        UiGraphic* graphic = nullptr;        // the topmost raycast target, or none
        UiSelectable* selectable = nullptr;  // the nearest selectable above it, if any
        explicit operator bool() const { return graphic != nullptr; }
    };
    // The hit at a screen position (pixels), from the last layout.
    Hit HitTest(Vec2 screenPixels) const;
    // Whether the finger was over a UI element when it went down (see above).
    bool IsPointerOverUi(int fingerId) const;

    // --- drawing ---
    const UiDrawList& BuildDrawList();
    const UiDrawList& DrawList() const { return m_drawList; }

    // --- text ---
    // The font texts use by default: assets/fonts/DejaVuSans.ttf below the asset root, or the
    // copy the build put in its asset output. Nullptr (and one error line) when neither is
    // there; texts then measure with fallback metrics and draw nothing.
    const Font* DefaultFont();
    void SetDefaultFont(std::unique_ptr<Font> font);

    // --- canvases (called by Canvas) ---
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Affine {
        Vec2 scale{1, 1};
        Vec2 offset;
        Vec2 Apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    };
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        UiGraphic* graphic = nullptr;
        UiSelectable* selectable = nullptr;
        int parent = -1;
        UiRect localRect;   // in the parent's content space
        UiRect canvasRect;  // in canvas units
        Affine toCanvas;    // the node's content space to canvas units
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;
    };
    struct Root {
        Canvas* canvas = nullptr;
        bool screen = true;
        float scale = 1;  // canvas units to batch units (pixels for screen canvases)
        uint32_t firstNode = 0;
        uint32_t nodeCount = 0;
    };
    struct Finger {
        int id = 0;
        bool overUi = false;
        bool over = false;  // over its pressed selectable now
        bool seen = false;
        float scale = 1;  // pixels per canvas unit of the canvas it went down on
        Ref<UiSelectable> pressed;
    };
    struct HitAt {
        int node = -1;
        int root = -1;
    };
    struct Visit {
        int parent;
        UiRect parentRect;
        const UiRect* safeRect;  // for direct children of a screen canvas
        Affine toCanvas;
        float alpha;
        bool blocks;
        bool interactable;
    };

    void LayoutRoot(Canvas& canvas, Vec2 screen, const UiRect& safePixels);
    void VisitChildren(const Transform& parent, const Visit& v);
    int AddNode(GameObject& go, const Visit& v, const UiRect* fixedRect);
    HitAt HitNode(Vec2 screenPixels) const;
    UiSelectable* SelectableAbove(int node) const;
    void RouteTouches();
    Finger* FindFinger(int id);
    void AddShape(const Node& node, const Root& root, UiImage& image);
    void AddText(const Node& node, const Root& root, UiText& text);

    Engine& m_engine;
    std::vector<Canvas*> m_canvases;  // enabled canvases, enable order
    std::vector<Canvas*> m_order;     // root canvases in drawing order (scratch)
    std::vector<Node> m_nodes;
    std::vector<Root> m_roots;
    std::vector<Finger> m_fingers;
    std::vector<Ref<UiSelectable>> m_pressedVisuals;  // shown pressed after this frame's routing
    std::vector<Ref<UiSelectable>> m_released;        // shown pressed before it
    UiDrawList m_drawList;
    uint32_t m_nextEnableOrder = 1;
    uint64_t m_layoutCount = 0;
    bool m_layoutStale = false;
    bool m_hasSafeArea = false;
    UiRect m_safeArea;

    std::unique_ptr<Font> m_font;
    bool m_fontTried = false;
};

}  // namespace apogee
