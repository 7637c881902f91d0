#pragma once
// GameGuide: the "touch to start" prompt. A pop-up element: every show enters it (active) and
// every hide exits it (inactive).

#include <string>

#include "ui/ui_base.h"

namespace apogee {

template <class T>
class Fields;

class GameGuide : public UIBase {
    APOGEE_COMPONENT(GameGuide, UIBase)
public:
    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::PopUp; }
    void OnEnter(const UIArgs& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;
    void OnUpdate(const UIArgs&) override {}

    static void Describe(Fields<GameGuide>& f);
};

}  // namespace apogee
