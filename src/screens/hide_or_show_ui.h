#pragma once
// HideOrShowUI: switches a list of UI objects between shown and hidden through their canvas
// groups (added when missing). Hidden objects stay active but are invisible and let touches
// through. It is only looked up by name, never shown: its UI operations do nothing.

#include <string>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/objects/ref.h"
#include "ui/ui_base.h"

namespace apogee {

template <class T>
class Fields;

class HideOrShowUI : public UIBase {
    APOGEE_COMPONENT(HideOrShowUI, UIBase)
public:
    std::vector<Ref<GameObject>> UIList;  // the objects to hide or show

    std::string GetName() const override;
    void OnEnter(const UIArgs&) override {}
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override {}
    void OnUpdate(const UIArgs&) override {}

    // Alpha 1 and blocking input when `_enable`, else alpha 0 and letting touches through.
    void EnableUIList(bool _enable);

    static void Describe(Fields<HideOrShowUI>& f);
};

}  // namespace apogee
