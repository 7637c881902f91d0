#include "engine/objects/object.h"

#include <vector>

namespace apogee {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool destroyed = false;
};

// One registry for the process: the engine is single-threaded (the main thread owns all objects).
struct Registry {
    std::vector<Slot> slots{1};  // slot 0 reserved so that a zero id is null
    std::vector<uint32_t> freeList;
    uint32_t live = 0;
};

// Never destroyed: an engine held in a static may be torn down after this function's statics
// would be, and its objects still unregister here.
Registry& TheRegistry() {
    static Registry* const registry = new Registry;
    return *registry;
}

}  // namespace

Object::Object() {
    Registry& r = TheRegistry();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    Slot& slot = r.slots[index];
    slot.object = this;
    slot.destroyed = false;
    m_id = {index, slot.generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = TheRegistry();
    Slot& slot = r.slots[m_id.index];
    slot.object = nullptr;
    slot.destroyed = false;
    ++slot.generation;
    r.freeList.push_back(m_id.index);
    --r.live;
}

void Object::MarkDestroyed() {
    m_destroyed = true;
    TheRegistry().slots[m_id.index].destroyed = true;  // Lookup reads it without touching the object
}

Object* Object::Lookup(ObjectId id) {
    const Registry& r = TheRegistry();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[id.index];
    if (slot.generation != id.generation || slot.destroyed) return nullptr;
    return slot.object;
}

uint32_t Object::LiveCount() { return TheRegistry().live; }

}  // namespace apogee
