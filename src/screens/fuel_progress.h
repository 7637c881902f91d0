#pragma once
// FuelProgress: the bar that shows how full the rocket's stage stack is. It fades in over 0.5 s
// of game time when shown, animates each new fill over 0.3 s of real (unscaled) time, and fades
// out on exit while its object stays active. Every update starts its own fill animation; earlier
// ones run on beside it, so the bar ends at the value of the last update.

#include <string>

#include "engine/objects/ref.h"
#include "engine/time/routine.h"
#include "engine/ui/ui_image.h"
#include "ui/ui_base.h"

namespace apogee {

template <class T>
class Fields;

class FuelProgress : public UIBase {
    APOGEE_COMPONENT(FuelProgress, UIBase)
public:
    Ref<UiImage> progress;  // the fuel bar

    std::string GetName() const override;
    // args: [fill (float)]
    void OnEnter(const UIArgs& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;
    // args: [fill (float)]: animates the bar to the new fill.
    void OnUpdate(const UIArgs& args) override;

    // The fill animation: from the image's current fill to `progress` over 0.3 s of unscaled
    // time, stepped at the end of each frame, ending exactly at `progress`.
    Routine ShowProgress(Ref<UiImage> img, float progress);

    static void Describe(Fields<FuelProgress>& f);
};

}  // namespace apogee
