#pragma once
// Instantiate: copies of object trees, from prefab templates or from live scene objects.
//
// The copy has the original's children in order, names, tags, layers, active flags, and every
// component, made by the component registry and copied field by field through its
// description (so the current values of a live original are copied, not its file values).
// A reference that points inside the copied tree is remapped to the copy; one that points
// outside keeps its target. The copy then joins the scene like a loaded scene: created hooks
// for the whole tree, then enabled hooks; start hooks run before its first frame.
//
// Without a parent the copy is a root placed where the original is in the world; with a parent
// it keeps the original's local position, rotation and scale under that parent.
// A tree holding a component of an unregistered type is not copied: nullptr and one error
// line naming the object and the type. Members that are not described start at the values
// the component's constructor gives.

#include <concepts>
#include <string>

#include "engine/core/math.h"

namespace apogee {

class Component;
class GameObject;
class Transform;

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// With a world position and rotation for the copy's root.
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
// The same copy with its root inactive (its own active flag false): created hooks run, enabled
// hooks wait until the copy is activated, so an element made to be shown later starts nothing.
GameObject* InstantiateInactive(const GameObject& original, Transform* parent = nullptr);
// Copies the component's whole object and returns the copy's matching component.
Component* InstantiateComponent(const Component& original, Transform* parent = nullptr);
template <std::derived_from<Component> T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    return static_cast<T*>(InstantiateComponent(original, parent));
}

// The same copy as a template under `parent` (a template or nullptr): no hooks, not in the
// scene, local values kept. The scene loader builds prefab instances with it. On failure
// returns nullptr and sets `error` (without a log line).
GameObject* CloneTemplate(const GameObject& original, Transform* parent, std::string& error);
// Copies the original's components (not its transform) and children onto `target`, a template
// (Engine::BuildDeferred builds deferred instances with it). References to the original root
// point at `target`. False with `error` set when the tree cannot be copied (nothing is added).
bool CloneTemplateInto(const GameObject& original, GameObject& target, std::string& error);

}  // namespace apogee
