#pragma once
// UIGamePanel: the run's screen. A fixed panel outside the stack: on entry it registers the
// start guide and the two bars with the UI manager (so the rocket can show them by name) and
// shows the guide after the delay it is given.

#include <string>

#include "engine/objects/ref.h"
#include "ui/ui_panel_base.h"

namespace apogee {

template <class T>
class Fields;

class UIGamePanel : public UIPanelBase {
    APOGEE_COMPONENT(UIGamePanel, UIPanelBase)
public:
    Ref<UIBase> gameStartGuide;  // "GameGuide"
    Ref<UIBase> gameProgress;    // "GameProgress"
    Ref<UIBase> fuelProgress;    // "FuelProgress"

    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::Fixed; }
    bool IsIntoStack() const override { return false; }
    // args: [delay in seconds before the guide shows (float)]
    void OnEnter(const UIArgs& args) override;

    static void Describe(Fields<UIGamePanel>& f);

private:
    void ShowGuide();
};

}  // namespace apogee
