#pragma once
// UiSprite: what an image shows inside its rect. Either a region of a texture, or one of the
// built-in procedural shapes that the renderer draws itself (anti-aliased, at any size):
//   Rect        a solid rectangle (the default: an image with no picture)
//   Texture     `texture` (an asset path the renderer resolves), the region `uv` (0..1, v up)
//   RoundedRect corners of `cornerRadius` canvas units
//   Circle      the largest circle (ellipse when the rect is not square) inside the rect
//   Ring        a circle outline `thickness` canvas units wide
//   Icon        one of the UiIcon pictograms, fitted into the rect keeping its square aspect

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/ui_rect.h"

namespace apogee {

template <class T>
class Fields;

enum class SpriteShape : uint8_t { Rect, Texture, RoundedRect, Circle, Ring, Icon };

enum class UiIcon : uint8_t { None, Gear, Bug, Sound, Vibration, Coin, Play, Retry, Next };

// Stable names used by scene files and logs ("gear", "bug", ...). Unknown names give None.
std::string_view IconName(UiIcon icon);
UiIcon IconFromName(std::string_view name);

struct UiSprite {
    SpriteShape shape = SpriteShape::Rect;
    std::string texture;         // Texture only
    UiRect uv{0, 0, 1, 1};       // Texture only
    float cornerRadius = 0;      // RoundedRect
    float thickness = 0;         // Ring
    UiIcon icon = UiIcon::None;  // Icon

    static UiSprite Solid() { return {}; }
    static UiSprite FromTexture(std::string path, UiRect region = {0, 0, 1, 1}) {
        UiSprite s;
        s.shape = SpriteShape::Texture;
        s.texture = std::move(path);
        s.uv = region;
        return s;
    }
    static UiSprite RoundedRect(float radius) {
        UiSprite s;
        s.shape = SpriteShape::RoundedRect;
        s.cornerRadius = radius;
        return s;
    }
    static UiSprite Circle() {
        UiSprite s;
        s.shape = SpriteShape::Circle;
        return s;
    }
    static UiSprite Ring(float thickness) {
        UiSprite s;
        s.shape = SpriteShape::Ring;
        s.thickness = thickness;
        return s;
    }
    static UiSprite Icon(UiIcon icon) {
        UiSprite s;
        s.shape = SpriteShape::Icon;
        s.icon = icon;
        return s;
    }
    bool operator==(const UiSprite&) const = default;
    static void Describe(Fields<UiSprite>& f);
};

}  // namespace apogee
