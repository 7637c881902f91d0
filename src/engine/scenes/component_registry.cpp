#include "engine/scenes/component_registry.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "engine/physics/register_physics.h"
#include "engine/render/register_render.h"
#include "engine/ui/ui_register.h"

namespace apogee {
namespace {

std::vector<std::unique_ptr<ComponentType>>& Types() {
    static std::vector<std::unique_ptr<ComponentType>> types;
    return types;
}

// Registration may run before any engine exists; the console is the fallback.
void ReportRegistrationError(const std::string& text) {
    if (Engine::HasCurrent())
        Engine::Current().log().Error(text);
    else
        std::fprintf(stderr, "error: %s\n", text.c_str());
}

// Keys of a component entry in files, which no field may use.
constexpr std::string_view kReservedKeys[] = {"type", "id", "enabled"};

void DescribeTransform(Fields<Transform>& f) {
    f.Property("position", &Transform::LocalPosition, &Transform::SetLocalPosition);
    f.Property("rotation", &Transform::LocalRotation, &Transform::SetLocalRotation);
    // Degrees, applied after "rotation" when both are given; clones copy the rotation itself.
    f.Property("euler", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles).NotCopied();
    f.Property("scale", &Transform::LocalScale, &Transform::SetLocalScale);
}

}  // namespace

const ComponentType* ComponentRegistry::Insert(ComponentType entry) {
    const auto& entries = entry.fields.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        for (std::string_view reserved : kReservedKeys)
            if (entries[i].name == reserved) {
                ReportRegistrationError("ComponentRegistry::Register-> " + entry.name + ": field name \"" +
                                        entries[i].name + "\" is reserved by the file format");
                return nullptr;
            }
        for (size_t k = 0; k < i; ++k)
            if (entries[k].name == entries[i].name) {
                ReportRegistrationError("ComponentRegistry::Register-> " + entry.name + ": field \"" + entries[i].name +
                                        "\" is described twice");
                return nullptr;
            }
    }
    for (auto& existing : Types()) {
        if (existing->type == entry.type) {
            *existing = std::move(entry);  // same class again: the newest description wins
            return existing.get();
        }
        if (existing->name == entry.name) {
            ReportRegistrationError("ComponentRegistry::Register-> two component types are named \"" + entry.name +
                                    "\"; the second is not registered");
            return nullptr;
        }
    }
    Types().push_back(std::make_unique<ComponentType>(std::move(entry)));
    return Types().back().get();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (const auto& t : Types())
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(const TypeInfo& type) {
    for (const auto& t : Types())
        if (t->type == &type) return t.get();
    return nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    const ComponentType* t = Find(name);
    if (!t || !t->create || t->type == &Transform::StaticType()) return nullptr;
    return t->create();
}

void ComponentRegistry::Names(std::vector<std::string_view>& out) {
    for (const auto& t : Types()) out.push_back(t->name);
}

void ComponentRegistry::RegisterEngineTypes() {
    if (Find(Transform::StaticType())) return;
    // A GameObject is born with its Transform; the registry never makes a loose one.
    RegisterWithFactory<Transform>([]() -> std::unique_ptr<Transform> { return nullptr; }, &DescribeTransform);
    // The engine's own modules: scene files can name their components from the start.
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
}

}  // namespace apogee
