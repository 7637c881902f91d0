#pragma once
// ChildeInterval: lays its object's children out in a row, every frame while isStart is set:
// child i (in child order) at startPos + interval * i. Clearing isStart leaves them where they are.

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

class ChildeInterval : public Component {
    APOGEE_COMPONENT(ChildeInterval, Component)
public:
    Vec3 startPos;         // local position of the first child
    Vec3 interval;         // offset from one child to the next
    bool isStart = false;  // the layout is applied only while set

    void Update() override;

    static void Describe(Fields<ChildeInterval>& f);
};

}  // namespace apogee
