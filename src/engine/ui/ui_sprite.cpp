/*
 * Maps icons to names and back by scanning one table; a new icon needs a row and a larger array
 * count.
 */
#include "engine/ui/ui_sprite.h"

#include <array>
#include <utility>

namespace apogee {
namespace {
constexpr std::array<std::pair<UiIcon, std::string_view>, 9> kIconNames{{
    {UiIcon::None, "none"},
    {UiIcon::Gear, "gear"},
    {UiIcon::Bug, "bug"},
    {UiIcon::Sound, "sound"},
    {UiIcon::Vibration, "vibration"},
    {UiIcon::Coin, "coin"},
    {UiIcon::Play, "play"},
    {UiIcon::Retry, "retry"},
    {UiIcon::Next, "next"},
}};
}  // namespace

std::string_view IconName(UiIcon icon) {
    for (const auto& [i, name] : kIconNames)
        if (i == icon) return name;
    return "none";
}

UiIcon IconFromName(std::string_view name) {
    for (const auto& [i, n] : kIconNames)
        if (n == name) return i;
    // The match is exact and case-sensitive: "Gear" falls through to None.
    return UiIcon::None;
}

}  // namespace apogee
