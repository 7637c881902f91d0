#pragma once
// Planet: the landing planet above the launch pad (tag "Planet" on its trigger). It waits with
// a half-size flag and no celebration; ShowFlag, called when the rocket has landed, swings the
// flag along its curve animation while growing it back to full size in 0.3 s, and shows the
// celebration when the swing ends.

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;
class GameObject;

class Planet : public Component {
    APOGEE_COMPONENT(Planet, Component)
public:
    // Scene fields.
    Ref<GameObject> flag;              // the flag; carries a UIAnimation
    Ref<GameObject> celebracteEffect;  // hidden until the flag has swung
    Ref<Transform> landPoint;          // where the rocket's nose comes to rest, with its rotation

    // Run-time state.
    Vec3 startScale;  // the flag's local scale as the scene sets it

    void ShowFlag();
    // landPoint (nullptr when unset).
    Transform* GetLandPoint() const;

    void Start() override;

    static void Describe(Fields<Planet>& f);

private:
    void ShowCelebration();
};

}  // namespace apogee
