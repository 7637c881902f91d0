#pragma once
// Run-time type identity for components without C++ RTTI (the web build has none).
// Each component class names itself and its base with APOGEE_COMPONENT.

#include <string_view>

namespace apogee {

struct TypeInfo {
    std::string_view name;
    const TypeInfo* base = nullptr;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
};

}  // namespace apogee

// Declares the component's type identity. Use in the public part of the class body.
#define APOGEE_COMPONENT(Type, Base)                                      \
public:                                                                   \
    static const ::apogee::TypeInfo& StaticType() {                       \
        static const ::apogee::TypeInfo info{#Type, &Base::StaticType()}; \
        return info;                                                      \
    }                                                                     \
    const ::apogee::TypeInfo& GetType() const override { return StaticType(); }
