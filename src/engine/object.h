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
    bool IsDestroyed() const;

    // Resolves an id to a live (not destroyed) object, or nullptr.
    static Object* Lookup(ObjectId id);
    // Number of objects currently allocated (live or awaiting their end-of-frame free).
    static uint32_t LiveCount();

protected:
    Object();
    void MarkDestroyed();

private:
    ObjectId m_id;
};

}  // namespace apogee
