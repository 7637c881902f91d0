#pragma once
// Makes the UI components known to scene and prefab files by type name: RectTransform,
// Canvas, CanvasGroup, UiImage, UiText, UiButton, UiSlider. Call once at start-up (and in
// tests) before loading content with UI; calling again is harmless.
//
// Fields in files (all optional; "transform.position" is the rect's anchored position):
//   RectTransform  anchorMin, anchorMax, pivot, sizeDelta: [x, y]; ignoreSafeArea: bool
//   Canvas         mode: "Screen"|"World"; referenceResolution: [w, h]; match: 0..1;
//                  sortingOrder: int; fitSafeArea: bool
//   CanvasGroup    alpha: 0..1; blocksInput, interactable: bool
//   UiImage        color, raycastTarget; sprite: {shape: "Rect"|"Texture"|"RoundedRect"|"Circle"|
//                  "Ring"|"Icon", texture: "path", uv: [x0, y0, x1, y1], cornerRadius, thickness,
//                  icon: "gear"|"bug"|"sound"|"vibration"|"coin"|"play"|"retry"|"next"};
//                  fillMethod: "None"|"Horizontal"|"Vertical"|"Radial"; fillOrigin:
//                  "Left"|"Right"|"Bottom"|"Top"; fillClockwise: bool; fillAmount: 0..1
//   UiText         color, raycastTarget, text, fontSize, align: "Left"|"Center"|"Right",
//                  valign: "Top"|"Middle"|"Bottom", wrap, lineSpacing, effect:
//                  "None"|"Shadow"|"Outline", effectColor, effectDistance: [x, y]
//   UiButton       interactable, normalColor, pressedColor, disabledColor, targetGraphic: ref
//   UiSlider       the button's fields, value: 0..1, direction: "LeftToRight"|"RightToLeft"|
//                  "BottomToTop"|"TopToBottom", fillRect, handleRect: refs to RectTransforms
// Handlers (clicks, value changes) are added in code.

namespace apogee {

void RegisterUiComponents();

}  // namespace apogee
