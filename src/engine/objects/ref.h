#pragma once
// Ref<T>: a checked reference to an Object. It reads as absent (false, Get() == nullptr) once
// its target is destroyed, even before the memory is freed at end of frame.

#include <concepts>
#include <cstddef>

#include "engine/objects/object.h"

namespace apogee {

[[noreturn]] void FailNullDereference(const char* typeName);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? target->Id() : ObjectId{}) {}
    Ref(T& target) : m_id(target.Id()) {}
    template <std::derived_from<T> U>
    Ref(const Ref<U>& other) : m_id(other.Id()) {}

    // The live target, or nullptr when absent or destroyed.
    T* Get() const { return static_cast<T*>(Object::Lookup(m_id)); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    ObjectId Id() const { return m_id; }
    void Reset() { m_id = {}; }
    // Same target (by identity), whether or not it still lives.
    bool operator==(const Ref& other) const { return m_id == other.m_id; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T& Deref() const {
        T* p = Get();
        if (!p) FailNullDereference("Ref");
        return *p;
    }
    ObjectId m_id;
};

}  // namespace apogee
