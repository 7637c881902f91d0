/*
 * Recomputes every child's local position from its index on each update, so added or removed
 * children are re-spaced. An interval of (2, 0, 0) puts the third child 4 units from startPos.
 */
#include "gameplay/childe_interval.h"

#include "engine/objects/transform.h"
#include "engine/scenes/fields.h"

namespace apogee {

void ChildeInterval::Update() {
    if (!isStart) return;
    int i = 0;
    for (Transform* child : transform().Children())
        child->SetLocalPosition(startPos + interval * static_cast<float>(i++));
}

void ChildeInterval::Describe(Fields<ChildeInterval>& f) {
    f.Field("startPos", &ChildeInterval::startPos);
    f.Field("interval", &ChildeInterval::interval);
    f.Field("isStart", &ChildeInterval::isStart);
}

}  // namespace apogee
