/*
 * Works out whether a widget may react to touches and shows the outcome as a tint on its target
 * graphic.
 */
#include "engine/ui/ui_selectable.h"

#include "engine/objects/game_object.h"
#include "engine/ui/ui_graphic.h"

namespace apogee {

bool UiSelectable::IsInteractable() const { return m_interactable && m_groupsAllow && IsActiveAndEnabled(); }

UiGraphic* UiSelectable::TargetGraphic() const {
    if (UiGraphic* g = m_target.Get()) return g;
    return gameObject().GetComponent<UiGraphic>();
}

void UiSelectable::SetTargetGraphic(UiGraphic* graphic) { m_target = graphic; }

void UiSelectable::ApplyTint() {
    UiGraphic* g = TargetGraphic();
    if (!g) return;
    // Disabled wins over pressed. Only the tint changes, so the graphic's own colour survives.
    g->m_tint = !IsInteractable() ? m_disabledColor : (m_pressedVisual ? m_pressedColor : m_normalColor);
}

}  // namespace apogee
