/*
 * Numbers the children afresh on each update, so a reordered child takes the number of its new
 * place.
 */
#include "gameplay/create_name_by_accumulator.h"

#include <charconv>

#include "engine/objects/game_object.h"
#include "engine/scenes/fields.h"

namespace apogee {

void CreateNameByAccumulator::Update() {
    if (!isStart) return;
    int i = 0;
    for (Transform* child : transform().Children()) {
        char digits[16];
        // The sum is widened to long long so that a large startNumber cannot overflow; the result
        // still fits in 16 characters. No terminator is written, hence the append up to end.
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(i++) + startNumber).ptr;
        m_name.assign(childName);
        m_name.append(digits, end);
        GameObject& go = child->gameObject();
        if (go.Name() != m_name) go.SetName(m_name);
    }
}

void CreateNameByAccumulator::Describe(Fields<CreateNameByAccumulator>& f) {
    f.Field("childName", &CreateNameByAccumulator::childName);
    f.Field("startNumber", &CreateNameByAccumulator::startNumber);
    f.Field("isStart", &CreateNameByAccumulator::isStart);
}

}  // namespace apogee
