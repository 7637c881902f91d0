/*
 * Ties a panel's life cycle to its canvas group: entering and resuming turn input blocking on,
 * pausing and exiting turn it off. Awake must run first, since SetBlocksInput does nothing until
 * the group is held.
 */
#include "ui/ui_panel_base.h"

#include "engine/engine.h"
#include "runtime/component_tool.h"

namespace apogee {

void UIPanelBase::Awake() { m_canvasGroup = &ComponentTool::GetOrAddComponent<CanvasGroup>(gameObject()); }

std::string UIPanelBase::GetName() const {
    engine().log().Error("UIPanelBase::GetName-> not implemented by " + std::string(GetType().name));
    return {};
}

void UIPanelBase::SetBlocksInput(bool blocks) {
    if (CanvasGroup* group = m_canvasGroup.Get()) group->SetBlocksInput(blocks);
}

void UIPanelBase::OnEnter(const UIArgs&) {
    // The UI manager leaves a panel made from a template inactive, so entering has to activate it.
    gameObject().SetActive(true);
    SetBlocksInput(true);
}

void UIPanelBase::OnPause() { SetBlocksInput(false); }

void UIPanelBase::OnResume() {
    gameObject().SetActive(true);
    SetBlocksInput(true);
}

void UIPanelBase::OnExit() { SetBlocksInput(false); }

void UIPanelBase::OnUpdate(const UIArgs&) {}

void UIPanelBase::PanelEnable(bool _enable) { SetBlocksInput(_enable); }

}  // namespace apogee
