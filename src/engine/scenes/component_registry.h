#pragma once
// ComponentRegistry: the component classes known by type name, so that scene and prefab files
// can create them and Instantiate can copy them field by field.
//
// Each module registers its classes once, explicitly, before content that uses them is loaded;
// registering again is harmless. The usual place is one function per module, called by the
// app at start-up and by the module's tests:
//
//   // gameplay/register_gameplay.cpp
//   void RegisterGameplayComponents() {
//       ComponentRegistry::Register<Spinner>();        // uses Spinner::Describe when it has one
//       ComponentRegistry::Register<Planet>();
//   }
//
// Register<T>() needs a default-constructible T; RegisterWithFactory takes any maker. A class
// with no Describe is still creatable and clonable: its copies start from its constructor's
// values. A class that is not registered cannot be named in a file, and Instantiate refuses
// to copy a tree that holds one (one error line naming the object and the type).
//
// The engine's own types (Transform: "position", "rotation", "euler", "scale") are
// registered when an Engine is built.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/objects/component.h"
#include "engine/scenes/fields.h"

namespace apogee {

struct ComponentType {
    std::string name;
    const TypeInfo* type = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty: cannot be made by name
    FieldList fields;
    // The address the field list works on (the full object, which differs from the Component
    // base when the class has several bases).
    void* (*fieldTarget)(Component&) = nullptr;
    const void* (*constFieldTarget)(const Component&) = nullptr;

    void* Target(Component& c) const { return fieldTarget(c); }
    const void* Target(const Component& c) const { return constFieldTarget(c); }
};

class ComponentRegistry {
public:
    template <class T>
    using Describer = void (*)(Fields<T>&);

    // T::Describe when T declares one, else no fields.
    template <class T>
    static const ComponentType* Register() {
        static_assert(std::is_default_constructible_v<T>, "use RegisterWithFactory for this type");
        return RegisterWithFactory<T>([] { return std::make_unique<T>(); }, DescribeOf<T>());
    }
    // With a describe function kept outside the class.
    template <class T>
    static const ComponentType* Register(Describer<T> describe) {
        static_assert(std::is_default_constructible_v<T>, "use RegisterWithFactory for this type");
        return RegisterWithFactory<T>([] { return std::make_unique<T>(); }, describe);
    }
    template <class T, class Factory>
    static const ComponentType* RegisterWithFactory(Factory factory, Describer<T> describe = DescribeOf<T>()) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        ComponentType entry;
        entry.name = std::string(T::StaticType().name);
        entry.type = &T::StaticType();
        entry.create = [factory]() -> std::unique_ptr<Component> { return factory(); };
        entry.fieldTarget = [](Component& c) -> void* { return static_cast<T*>(&c); };
        entry.constFieldTarget = [](const Component& c) -> const void* { return static_cast<const T*>(&c); };
        if (describe) {
            Fields<T> f(entry.fields);
            describe(f);
        }
        return Insert(std::move(entry));
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const TypeInfo& type);
    template <class T>
    static const ComponentType* Find() {
        return Find(T::StaticType());
    }
    // A new, unattached component of the named type, or nullptr.
    static std::unique_ptr<Component> Create(std::string_view name);
    static void Names(std::vector<std::string_view>& out);

    // Registers the engine's own component types. Engine's constructor calls it.
    static void RegisterEngineTypes();

private:
    template <class T>
    static Describer<T> DescribeOf() {
        if constexpr (requires(Fields<T> & f) { T::Describe(f); }) {
            return &T::Describe;
        } else {
            static_assert(
                !requires { &T::Describe; },
                "this class only inherits Describe: give it its own that calls f.Inherit<Base>()");
            return nullptr;
        }
    }
    // Adds or replaces the entry for its type. Refuses (nullptr, one error line) a second type
    // with an existing name or a description using a reserved or repeated field name.
    static const ComponentType* Insert(ComponentType entry);
};

}  // namespace apogee
