#pragma once
// VibrationController: a haptics component. It prepares the platform's haptics engine when it
// is created and releases it when destroyed; Impact plays one light tap while `vibrate` is set.
// `instance` is the last controller created (absent once it is destroyed).

#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;

class VibrationController : public Component {
    APOGEE_COMPONENT(VibrationController, Component)
public:
    static inline Ref<VibrationController> instance;

    bool vibrate = false;

    void Impact();

    void Awake() override;
    void OnDestroy() override;

    static void Describe(Fields<VibrationController>& f);
};

}  // namespace apogee
