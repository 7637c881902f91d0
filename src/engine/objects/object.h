#pragma once
// Every scene object and component is an Object with a small checked id. References hold the
// id, never the pointer, so a destroyed object reads as absent at once and nothing can dangle.

#include <cstdint>

namespace apogee {

struct ObjectId {
    uint32_t index = 0;       // slot in the registry; 0 is never used
    uint32_t generation = 0;  // bumped when the slot is reused
    constexpr bool IsNull() const { return index == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return m_id; }
    // True from the moment a destroy is requested; the memory itself is freed at end of frame.
    // Inline: the frame's hook walks ask it once per component.
    bool IsDestroyed() const { return m_destroyed; }

    // Resolves an id to a live (not destroyed) object, or nullptr.
    static Object* Lookup(ObjectId id);
    // Number of objects currently allocated (live or awaiting their end-of-frame free).
    static uint32_t LiveCount();

protected:
    Object();
    void MarkDestroyed();

private:
    friend class Engine;
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

    ObjectId m_id;
    bool m_destroyed = false;
    // Where the engine lists it (its object list, or for a component its live list), so that
    // freeing finds the entry at once; kNoSlot when it is in no such list.
    uint32_t m_engineSlot = kNoSlot;
};

}  // namespace apogee
