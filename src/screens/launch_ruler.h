#pragma once
// LaunchRuler: the result screen's height counter. On entry it fades in over 0.5 s, asks the
// rocket for its height (GetRocketHeight, answered at a later frame start), waits 0.2 s, then
// counts from 0 up to that height in 1 s, ending at the height rounded to the nearest integer
// (halves to the even neighbour). Each entry keeps its own height and canvas group, so showing
// it again starts afresh from "0" while the callbacks of an earlier entry finish on their own.

#include <string>

#include "engine/objects/ref.h"
#include "engine/ui/ui_text.h"
#include "ui/ui_base.h"

namespace apogee {

template <class T>
class Fields;

class LaunchRuler : public UIBase {
    APOGEE_COMPONENT(LaunchRuler, UIBase)
public:
    Ref<UiText> rulerValueText;  // the counted height

    std::string GetName() const override;
    // args are not read (the result panel passes none).
    void OnEnter(const UIArgs& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override {}
    void OnUpdate(const UIArgs&) override {}

    // The text the counter shows for `height` x `progress`: the nearest integer, halves to even.
    static int CountedValue(float height, float progress);

    static void Describe(Fields<LaunchRuler>& f);
};

}  // namespace apogee
