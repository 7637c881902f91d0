#pragma once
// UIPanelBase: a full-screen panel. It goes into the stack and switches its canvas group's
// blocks-input flag: entered or resumed panels take touches; paused or exited ones let
// touches pass through (they stay visible unless a panel also deactivates itself).

#include "engine/ui/canvas_group.h"
#include "ui/ui_base.h"

namespace apogee {

class UIPanelBase : public UIBase {
    APOGEE_COMPONENT(UIPanelBase, UIBase)
public:
    void Awake() override;

    // Every concrete panel overrides this; the base reports the omission as an error line
    // and returns an empty name, which the registry never matches.
    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::Normal; }
    bool IsIntoStack() const override { return true; }
    void OnEnter(const UIArgs& args) override;
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;
    void OnUpdate(const UIArgs& args) override;

    void PanelEnable(bool _enable);
    CanvasGroup* canvasGroup() const { return m_canvasGroup.Get(); }

protected:
    void SetBlocksInput(bool blocks);
    Ref<CanvasGroup> m_canvasGroup;
};

}  // namespace apogee
