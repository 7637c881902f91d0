#pragma once
// UiDrawList: everything the UI shows this frame, for the renderer to draw. Built by
// UiSystem::BuildDrawList(); read-only for the renderer; valid until the next build or until
// scene objects are destroyed (texture names point into the widgets).
//
// Batches: one per root canvas, in drawing order, back to front:
//   - world canvases first (mode World), in enable order. Their items are in canvas units
//     around the canvas origin, on the canvas plane z = 0; `toWorld` places them in the scene.
//     The renderer draws them with the scene camera in its transparent pass and may reorder
//     them by distance (SortWorldBatchesBackToFront). Glyph pixel sizes are canvas units: pick
//     a raster size from the projected size.
//   - then screen canvases (mode Screen) by ascending sorting order. Their items are in screen
//     pixels, origin at the bottom-left (the touch convention); draw them last with
//     Mat4::Orthographic(0, screenWidth, 0, screenHeight, -1, 1) and no depth test.
// Items of a batch are in hierarchy order (parents before children, earlier siblings before
// later ones): drawing them in order with alpha blending gives the right result.
//
// Item kinds:
//   Shape   a UiImage. Fill the rect with the sprite: `shape` says what (solid rect, texture
//           region `uv` of `texture`, rounded rect of `cornerRadius`, circle/ellipse, ring of
//           `thickness`, or the pictogram `icon` fitted in the largest centred square), in
//           `color` (straight alpha; the texture is multiplied by it).
//           Fill: draw only inside `clip` (horizontal and vertical fills are already turned into
//           the clip rect). For FillMethod::Radial also discard what lies outside the sweep:
//           starting at the midpoint of the `fillOrigin` edge as seen from the rect centre,
//           covering fillAmount x 360 degrees, clockwise when `fillClockwise`.
//   Glyphs  a run of `glyphCount` glyphs from `glyphs[firstGlyph]`, in `color`, shifted by
//           `offset` (used for shadow and outline copies, which come as their own items
//           before the text in the effect colour). Rasterize each glyph with
//           font->RasterizeGlyph(glyph, pixelSize) (or the SDF variant) and place the bitmap
//           at pen + (left, top); `box` is the glyph's outline bounds at the same size.
//
// Nothing here allocates once the lists have grown to the frame's size.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"

namespace apogee {

class Font;

inline constexpr UiRect kUiNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

enum class UiDrawKind : uint8_t { Shape, Glyphs };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Shape;
    UiRect rect;  // the widget's rect (Shape), or its text block's rect (Glyphs)
    UiRect clip = kUiNoClip;
    Color color;      // final colour: widget colour x state tint x canvas-group alpha
    ObjectId object;  // the widget's object (for picking and debugging)

    // Shape
    SpriteShape shape = SpriteShape::Rect;
    UiIcon icon = UiIcon::None;
    std::string_view texture;
    UiRect uv{0, 0, 1, 1};
    float cornerRadius = 0;  // batch units
    float thickness = 0;     // batch units
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    float fillAmount = 1;

    // Glyphs
    const Font* font = nullptr;
    float pixelSize = 0;  // em size in batch units
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    Vec2 offset;
};

struct UiDrawGlyph {
    int glyph = 0;  // index into the item's font
    Vec2 pen;       // pen position on the baseline, batch units
    UiRect box;     // outline bounds, batch units (empty for blank glyphs)
};

struct UiDrawBatch {
    CanvasMode mode = CanvasMode::Screen;
    ObjectId canvas;
    int sortingOrder = 0;
    Mat4 toWorld;  // World: canvas units to world; Screen: identity
    uint32_t firstItem = 0;
    uint32_t itemCount = 0;
};

struct UiDrawList {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<UiDrawBatch> batches;
    std::vector<UiDrawItem> items;
    std::vector<UiDrawGlyph> glyphs;

    void Clear() {
        batches.clear();
        items.clear();
        glyphs.clear();
    }
    // Reorders the world batches (which come first) farthest-first from `cameraPosition`.
    void SortWorldBatchesBackToFront(Vec3 cameraPosition);
};

}  // namespace apogee
