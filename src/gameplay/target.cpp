#include "gameplay/target.h"

#include <string>

#include "engine/objects/game_object.h"
#include "engine/scenes/fields.h"
#include "engine/tween/tweens.h"
#include "runtime/log.h"
#include "runtime/timer.h"

namespace apogee {
namespace {
// Where the boosters end up: either side of a rocket standing at x = 0 after its centring.
constexpr float kBoosterX = 0.8f;
// The flames light this long after the call, whatever the move's duration.
constexpr float kFlameDelay = 0.8f;

void ShowFirstChild(Transform* booster) {
    if (booster && booster->ChildCount() > 0) booster->GetChild(0)->gameObject().SetActive(true);
}
}  // namespace

void Target::AddRocketLR(Transform& target, float duration) {
    if (!rocketLR || !rocketL || !rocketR)
        Log::Error(std::string("Target::AddRocketLR-> ") +
                   (!rocketLR  ? "rocketLR"
                    : !rocketL ? "rocketL"
                               : "rocketR") +
                   " is null");
    if (Transform* left = rocketL.Get()) {
        const Ref<Transform> rocket(target);
        Tweens::MoveX(*left, -kBoosterX, duration).OnComplete(TweenCallback::From(this, [this, rocket] {
            // From now on both boosters ride with the rocket.
            Transform* pair = rocketLR.Get();
            Transform* to = rocket.Get();
            if (pair && to) pair->SetParent(to, true);
        }));
    }
    if (Transform* right = rocketR.Get()) Tweens::MoveX(*right, kBoosterX, duration);
    Timer::DelayTimer(kFlameDelay, MakeCallback<&Target::ShowFlames>(this), TimerType::Once, true);
}

void Target::ShowFlames() {
    ShowFirstChild(rocketL.Get());
    ShowFirstChild(rocketR.Get());
}

Transform* Target::GetStandPosition() const { return rocketLR.Get(); }

void Target::Describe(Fields<Target>& f) {
    f.Field("rocketLR", &Target::rocketLR);
    f.Field("rocketL", &Target::rocketL);
    f.Field("rocketR", &Target::rocketR);
}

}  // namespace apogee
