/*
 * Clones a tree of game objects in two passes: the first creates objects and components and
 * records which copy belongs to which original, the second copies the described fields and
 * redirects references through that record. A check of the whole tree runs before both, so an
 * unregistered component type stops the clone before anything is created. Copies start as
 * templates; the Instantiate functions then set parent and pose, and adopt the finished tree into
 * the scene as the last step.
 */
#include "engine/scenes/instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "engine/scenes/component_registry.h"

namespace apogee {
namespace {

// The index sits above the low 32 bits and the generation within them: index 2 with generation 3
// gives 0x200000003. Ids that share an index but differ in generation therefore get different
// keys.
uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

// Maps every object and component of the original tree to its copy.
class TreeCopier final : public FieldCopier {
public:
    Object* Remap(ObjectId original) const override {
        const auto it = m_copies.find(Key(original));
        // A miss is normal: the reference points outside the cloned tree, so the copy shares the
        // original's target.
        return it != m_copies.end() ? it->second : Object::Lookup(original);
    }
    void Map(const Object& from, Object& to) { m_copies[Key(from.Id())] = &to; }

private:
    std::unordered_map<uint64_t, Object*> m_copies;
};

// One original component and its copy, queued until the field pass. A pair whose type is null is
// skipped there.
struct ComponentPair {
    const Component* from;
    Component* to;
    const ComponentType* type;
};

// Object names and paths come from content files: a message shows a short prefix of each.
std::string Quoted(const std::string& text) { return QuoteInput(text, 200); }

// Builds the path from the leaf upwards by inserting at the front: "C", then "B/C", then "A/B/C".
std::string PathOf(const GameObject& go) {
    std::string path = go.Name();
    for (const Transform* t = go.transform().Parent(); t; t = t->Parent()) path.insert(0, t->gameObject().Name() + "/");
    return path;
}

// Dry run over the tree that CopyParts will walk. It skips the same destroyed components and
// children, which is what lets CopyParts call type->create() unchecked, so the skip rules of the
// two must stay equal. error is written only on failure.
bool Copyable(const GameObject& go, std::string& error) {
    // Without this test such an object would be copied as an ordinary one, because CopyObjects
    // defers the copy only when the template still resolves.
    if (go.HasDeferredBuild() && !go.DeferredTemplate()) {
        error = Quoted(PathOf(go));
        error += " is a deferred instance whose prefab template is gone; nothing was copied";
        return false;
    }
    for (const auto& c : go.Components()) {
        if (c.get() == &go.transform() || c->IsDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::Find(c->GetType());
        if (!type || !type->create) {
            error = Quoted(PathOf(go));
            error += " has a ";
            error += c->GetType().name;
            error += " component, which is not registered (ComponentRegistry::Register); nothing was copied";
            return false;
        }
    }
    for (const Transform* child : go.transform().Children())
        if (!child->gameObject().IsDestroyed() && !Copyable(child->gameObject(), error)) return false;
    return true;
}

void CopyParts(Engine& engine, const GameObject& from, GameObject& to, TreeCopier& copier,
               std::vector<ComponentPair>& pairs);

GameObject& CopyObjects(Engine& engine, const GameObject& from, Transform* parent, TreeCopier& copier,
                        std::vector<ComponentPair>& pairs) {
    GameObject& to = engine.CreateTemplate(from.Name(), parent);
    to.SetTag(from.Tag());
    to.SetLayer(from.Layer());
    to.SetActive(from.ActiveSelf());
    // A deferred stand-in is copied as one: the copy builds from the same template when activated.
    if (const GameObject* pending = from.DeferredTemplate().Get()) to.DeferBuild(*pending);
    // The new object already has its transform, so it is not created like the other components,
    // only queued to have its fields copied.
    pairs.push_back({&from.transform(), &to.transform(), ComponentRegistry::Find<Transform>()});
    CopyParts(engine, from, to, copier, pairs);
    return to;
}

// from's components (all but its transform) and children onto to; their fields come later, once every
// copy exists (CopyFields).
void CopyParts(Engine& engine, const GameObject& from, GameObject& to, TreeCopier& copier,
               std::vector<ComponentPair>& pairs) {
    // Recorded here rather than in CopyObjects, so that references to the root also remap when
    // CloneTemplateInto fills an existing object.
    copier.Map(from, to);
    copier.Map(from.transform(), to.transform());
    for (const auto& c : from.Components()) {
        if (c.get() == &from.transform() || c->IsDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::Find(c->GetType());
        Component& copy = to.AddComponent(type->create());
        copy.SetEnabled(c->Enabled());
        copier.Map(*c, copy);
        pairs.push_back({c.get(), &copy, type});
    }
    for (const Transform* child : from.transform().Children())
        if (!child->gameObject().IsDestroyed())
            CopyObjects(engine, child->gameObject(), &to.transform(), copier, pairs);
}

// Every copy exists before any field is copied, so references remap in any direction.
void CopyFields(const std::vector<ComponentPair>& pairs, TreeCopier& copier) {
    for (const ComponentPair& p : pairs)
        if (p.type) p.type->fields.Copy(p.type->Target(*p.from), p.type->Target(*p.to), copier);
}

// Returns null with error set if the original is destroyed or its tree can't be copied; both tests
// precede the first creation. The copier belongs to the caller, who can still look up copies in it
// afterwards.
GameObject* CloneWith(const GameObject& original, Transform* parent, std::string& error, TreeCopier& copier) {
    if (!Object::Lookup(original.Id())) {
        error = Quoted(PathOf(original));
        error += " is destroyed; nothing was copied";
        return nullptr;
    }
    if (!Copyable(original, error)) return nullptr;
    std::vector<ComponentPair> pairs;
    GameObject& root = CopyObjects(original.engine(), original, parent, copier, pairs);
    CopyFields(pairs, copier);
    return &root;
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

GameObject* InstantiateWith(const GameObject& original, Transform* parent, const Pose* pose, bool active,
                            TreeCopier& copier) {
    Engine& engine = original.engine();
    // Checked before cloning, so a bad parent leaves no half-placed copy behind. A null parent is
    // valid and gives a root object.
    if (parent && (parent->IsDestroyed() || !parent->gameObject().InScene())) {
        engine.log().Error("Instantiate-> " + Quoted(PathOf(original)) + ": the parent " +
                           Quoted(PathOf(parent->gameObject())) + " is not a live scene object; nothing was copied");
        return nullptr;
    }
    std::string error;
    GameObject* copy = CloneWith(original, nullptr, error, copier);
    if (!copy) {
        engine.log().Error("Instantiate-> " + error);
        return nullptr;
    }
    Transform& t = copy->transform();
    if (parent) {
        t.SetParent(parent, false);
    } else if (original.transform().Parent()) {
        // The copy has no parent here, so the original's world values become its local ones. An
        // original at local x = 1 under an unrotated, unscaled parent at x = 10 gives a copy at
        // 11; the copied local value would have put it at 1.
        const Transform& from = original.transform();
        t.SetLocalPosition(from.Position());
        t.SetLocalRotation(from.Rotation());
        t.SetLocalScale(from.LossyScale());
    }
    // Placed before any hook runs, so created and enabled hooks see the final pose.
    if (pose) {
        // Set after parenting, so the requested pose is applied with the final parent in place.
        t.SetPosition(pose->position);
        t.SetRotation(pose->rotation);
    }
    // Still a template here, so turning it off runs no hook.
    if (!active) copy->SetActive(false);
    engine.AdoptIntoScene(*copy, parent);
    return copy;
}

}  // namespace

// Builds the template's content onto an object that already exists. Components and children are
// added to whatever target holds, and nothing is removed. On false the target is unchanged, since
// all tests come before the copy.
bool CloneTemplateInto(const GameObject& original, GameObject& target, std::string& error) {
    if (!Object::Lookup(original.Id()) || !Object::Lookup(target.Id())) {
        error = "the template or the object to build is destroyed; nothing was copied";
        return false;
    }
    if (!Copyable(original, error)) return false;
    TreeCopier copier;
    std::vector<ComponentPair> pairs;
    // Going through CopyParts instead of CopyObjects leaves target its own name, tag, layer,
    // active flag and transform values.
    CopyParts(original.engine(), original, target, copier, pairs);
    CopyFields(pairs, copier);
    return true;
}

// The result stays a template, as this path never adopts it into the scene. A null return comes
// with the reason in error, and logging is left to the caller.
GameObject* CloneTemplate(const GameObject& original, Transform* parent, std::string& error) {
    TreeCopier copier;
    return CloneWith(original, parent, error, copier);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    TreeCopier copier;
    return InstantiateWith(original, parent, nullptr, true, copier);
}

GameObject* InstantiateInactive(const GameObject& original, Transform* parent) {
    TreeCopier copier;
    return InstantiateWith(original, parent, nullptr, false, copier);
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    TreeCopier copier;
    const Pose pose{position, rotation};
    return InstantiateWith(original, parent, &pose, true, copier);
}

Component* InstantiateComponent(const Component& original, Transform* parent) {
    // The tree copy skips destroyed components, so one would have no entry in the copier and the
    // lookup at the end could not find a copy.
    if (original.IsDestroyed()) {
        original.engine().log().Error("Instantiate-> the original " + std::string(original.GetType().name) +
                                      " is destroyed; nothing was copied");
        return nullptr;
    }
    TreeCopier copier;
    // The whole owning game object is cloned, children included, not just this component.
    if (!InstantiateWith(original.gameObject(), parent, nullptr, true, copier)) return nullptr;
    // The copier filled during the clone leads from the original component to its counterpart,
    // which stays unambiguous even if the object has several components of the same type.
    return static_cast<Component*>(copier.Remap(original.Id()));
}

}  // namespace apogee
