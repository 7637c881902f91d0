#pragma once
// The shuttle shared by ObstacleGear and ObstacleBridge: legs at constant speed, first from
// where the part stands to point1, then to point2, then back to point1, without end. Each leg
// advances by the frame time and waits for the end of the frame; its last step lands exactly
// on the end point. The fields are read through the owner at every leg, so a change in the
// scene applies from the next leg.

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/objects/component.h"
#include "engine/time/routine.h"
#include "runtime/log.h"

namespace apogee::shuttle {

// `where` names the caller's method and field for the error lines ("ObstacleGear::Move", "gear").
template <class Owner>
Routine Move(Owner& owner, Ref<Transform> Owner::*part, std::string_view where, std::string_view partName) {
    if (!(owner.*part)) {
        Log::Error(std::string(where) + "-> " + std::string(partName) + " is null");
        co_return;
    }
    if (!(owner.Speed > 0) && owner.point1 != owner.point2)
        Log::Warn(std::string(where) + "-> Speed is not positive: the part stands still");
    for (;;) {
        bool waited = false;
        for (int leg = 0; leg < 2; ++leg) {
            Transform* moving = (owner.*part).Get();
            if (!moving) co_return;
            const Vec3 end = leg == 0 ? owner.point1 : owner.point2;
            const Vec3 start = moving->LocalPosition();
            const float moveTime = Distance(start, end) / owner.Speed;
            float timer = 0;
            while (timer < moveTime) {
                timer += owner.engine().time().DeltaTime();
                moving = (owner.*part).Get();
                if (!moving) co_return;
                moving->SetLocalPosition(Lerp(start, end, Clamp01(timer / moveTime)));
                co_await EndOfFrame();
                waited = true;
            }
            if (Transform* t = (owner.*part).Get()) t->SetLocalPosition(end);
        }
        // Two legs of no time (both ends equal, or no speed on a zero path) would spin here
        // for ever within one frame: wait a frame instead.
        if (!waited) co_await EndOfFrame();
    }
}

}  // namespace apogee::shuttle
