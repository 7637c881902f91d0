#pragma once
// CreateNameByAccumulator: names its object's children, every frame while isStart is set:
// child i (in child order) becomes childName followed by the number i + startNumber ("Item1",
// "Item-1"). A name already right is left alone, so a steady frame allocates nothing.

#include <string>

#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

class CreateNameByAccumulator : public Component {
    APOGEE_COMPONENT(CreateNameByAccumulator, Component)
public:
    std::string childName;  // prefix of the children's names
    int startNumber = 0;    // number of the first child
    bool isStart = false;   // the naming is applied only while set

    void Update() override;

    static void Describe(Fields<CreateNameByAccumulator>& f);

private:
    std::string m_name;  // reused to compose each name
};

}  // namespace apogee
