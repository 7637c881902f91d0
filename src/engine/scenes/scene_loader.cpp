/*
 * Turns scene and prefab files into object trees, reporting the first fault with its file, object
 * and field. LoadScene and LoadPrefab read the text, parse it and give the document to a
 * FileBuilder, which makes all objects and components first and fills in their fields afterwards.
 * An object that names a prefab gets its template through Resources, which may come back to
 * LoadPrefab with a new builder for that file. Everything is built as templates outside the scene:
 * a scene's roots join it only after the whole file has succeeded, and on failure the builder's
 * Abandon destroys what was made.
 */
#include "engine/scenes/scene_loader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "engine/objects/layers.h"
#include "engine/scenes/component_registry.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/json_text.h"
#include "engine/scenes/resources.h"

namespace apogee {
namespace {

// A key added here must also be handled in BuildObject and named in kObjectKeyList, the text shown
// for an unknown key.
constexpr std::string_view kObjectKeys[] = {"name",  "id",     "prefab",    "deferred",   "tag",
                                            "layer", "active", "transform", "components", "children"};
constexpr const char* kObjectKeyList =
    "name, id, prefab, deferred, tag, layer, active, transform, components, children";
// Deeper files are refused rather than risk the stack on hostile or broken content.
constexpr int kMaxDepth = 128;
// Prefabs inside prefabs multiply: ten copies of a prefab of ten copies of ... would build
// billions of objects from a few small files. A file builds at most this many, copies included.
constexpr size_t kMaxObjects = 100'000;

// Counts the root too, so a lone object is 1. It walks with its own list instead of recursion, so
// a deep tree costs no stack.
size_t TreeSize(const GameObject& root) {
    size_t count = 0;
    std::vector<const Transform*> open{&root.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        ++count;
        for (const Transform* child : t->Children()) open.push_back(child);
    }
    return count;
}

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// "Items/Rocket" gives "Rocket"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Uses the objects' current names, from the root down, so it also works for objects inside prefab
// copies.
std::string PathOf(const GameObject& go) {
    std::string path = go.Name();
    for (const Transform* t = go.transform().Parent(); t; t = t->Parent()) path.insert(0, t->gameObject().Name() + "/");
    return path;
}

// Names, ids and references come from the file: a message shows a short prefix of each.
std::string Quoted(const std::string& s) { return QuoteInput(s); }
// Object and field paths join several names (up to the nesting limit): more room before the cut.
constexpr size_t kPathBytes = 1024;
// A file's name: the asset folder's paths are short; a scene name from a command line may not be.
constexpr size_t kFileBytes = 200;

// The light stand-in of a deferred prefab instance: the prefab root's name, tag, layer, active
// flag and local pose, and the template to build the rest from on its first activation.
GameObject* StandIn(const GameObject& source, Transform* parent) {
    GameObject& go = source.engine().CreateTemplate(source.Name(), parent);
    go.SetTag(source.Tag());
    go.SetLayer(source.Layer());
    go.SetActive(source.ActiveSelf());
    const Transform& from = source.transform();
    go.transform().SetLocalPosition(from.LocalPosition());
    go.transform().SetLocalRotation(from.LocalRotation());
    go.transform().SetLocalScale(from.LocalScale());
    go.DeferBuild(source);
    return &go;
}

// Builds the objects of one file as templates. Pass one makes every object and component
// (so that references can point anywhere in the file); pass two reads the fields.
class FileBuilder final : public FieldReader {
public:
    // The file name is used only in messages, so it is shortened once here.
    FileBuilder(Engine& engine, const std::string& file) : m_engine(engine), m_file(ShortInput(file, kFileBytes)) {}

    // When BuildScene or BuildPrefab fails, the objects made so far stay in m_roots, and the
    // caller must call Abandon. On success the caller takes over the roots, as the builder does
    // not destroy them when it goes away.
    bool BuildScene(const Json& doc);
    GameObject* BuildPrefab(const Json& doc, const std::string& defaultName);
    const std::vector<GameObject*>& Roots() const { return m_roots; }
    // Destroys everything built so far.
    void Abandon() {
        for (GameObject* root : m_roots) m_engine.Destroy(*root);
        m_roots.clear();
    }
    std::string ErrorText() const;
    std::string ErrorOrigin() const { return m_origin.empty() ? ErrorText() : m_origin; }

    bool ResolveReference(const Json& value, const TypeInfo* component, Object*& out) override;

private:
    struct Target {
        GameObject* object;
        Component* component;  // set when the id names a component
    };
    // Field values waiting for pass two. `values` points into the parsed document, so the document
    // must stay alive and unchanged until ApplyFields is done.
    struct PendingFields {
        void* target;
        const ComponentType* type;
        const Json* values;
        std::string objectPath;
    };

    GameObject* BuildObject(const Json& d, GameObject* parent, const std::string& parentPath,
                            const std::string& defaultName, int depth);
    bool BuildComponents(const Json& list, GameObject& go, const std::string& path, bool instance);
    bool ApplyFields();
    bool AddId(const Json& value, Target target);
    bool FailPrefab(const std::string& path, const ContentError& e);

    Engine& m_engine;
    std::string m_file;
    // Objects without a parent, in file order. Path references start from these, and Abandon
    // reaches the rest of the objects through them.
    std::vector<GameObject*> m_roots;
    // Ids hold for one file: a prefab used here is built by its own builder, so its ids are not
    // found from this file.
    std::unordered_map<std::string, Target> m_ids;
    std::vector<PendingFields> m_pending;
    std::string m_origin;  // the innermost message when a prefab used here is bad
    size_t m_objects = 0;  // objects built so far, prefab copies included
};

// The object and field parts are left out when empty; an unknown scene key, for example, has a
// field but no object.
std::string FileBuilder::ErrorText() const {
    std::string text = m_file + ": ";
    if (!ErrorObject().empty()) text += "object " + QuoteInput(ErrorObject(), kPathBytes) + ", ";
    if (!ErrorField().empty()) text += "field " + QuoteInput(ErrorField(), kPathBytes) + ": ";
    return text + ErrorMessage();
}

bool FileBuilder::BuildScene(const Json& doc) {
    if (!doc.is_object()) return Fail("expected a scene object {\"objects\": [...]}, got " + field_json::Describe(doc));
    // Unknown keys are refused, so a misspelled "objects" gives an error instead of an empty
    // scene.
    for (const auto& [key, value] : doc.items()) {
        if (key == "objects") continue;
        Scope scope(*this, key);
        return Fail("unknown key (scene keys: objects)");
    }
    const auto objects = doc.find("objects");
    // A scene without "objects" is valid and empty.
    if (objects == doc.end()) return true;
    Scope scope(*this, "objects");
    if (!objects->is_array()) return Fail("expected an array of objects, got " + field_json::Describe(*objects));
    for (size_t i = 0; i < objects->size(); ++i) {
        Scope item(*this, i);
        if (!BuildObject((*objects)[i], nullptr, "", "GameObject", 1)) return false;
    }
    // Fields wait until the last object exists, so an early object can refer to a later one.
    return ApplyFields();
}

// The document itself is the root object. It is named `defaultName` if it gives neither a name nor
// a prefab.
GameObject* FileBuilder::BuildPrefab(const Json& doc, const std::string& defaultName) {
    GameObject* root = BuildObject(doc, nullptr, "", defaultName, 1);
    return root && ApplyFields() ? root : nullptr;
}

// Reports a fault in a used prefab without piling up one prefix per level. If A uses B, B uses C
// and C is bad, B's origin is C's own message, so A reports "in prefab B" followed directly by
// that message. A missing file or a cycle sets no origin: there the message of the file holding
// the reference is itself the origin.
bool FileBuilder::FailPrefab(const std::string& path, const ContentError& e) {
    switch (e.kind) {
        case ContentError::Kind::MissingFile:
            return Fail("missing prefab " + Quoted(path) + " (" + ShortInput(path) + ".json not found)");
        case ContentError::Kind::Cycle:
            return Fail(e.text);
        case ContentError::Kind::Invalid:
            break;
    }
    if (!Failed()) m_origin = e.origin;
    return Fail("in prefab " + Quoted(path) + ": " + e.origin);
}

// Builds one entry and its subtree. It settles name and path, refuses unknown keys, creates the
// object or copies its prefab, applies tag, layer and active at once, and queues transform and
// component fields for ApplyFields. Returns nullptr after the first fault, which Fail has then
// recorded.
GameObject* FileBuilder::BuildObject(const Json& d, GameObject* parent, const std::string& parentPath,
                                     const std::string& defaultName, int depth) {
    // Roots are level 1, so 128 levels pass and the 129th is refused. Each prefab file counts from
    // 1 again.
    if (depth > kMaxDepth) {
        Fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    if (!d.is_object()) {
        Fail("expected an object, got " + field_json::Describe(d));
        return nullptr;
    }
    // Name and prefab are read before anything else because the object path in later messages is
    // made from them.
    std::string name;
    const auto nameIt = d.find("name");
    if (nameIt != d.end()) {
        Scope scope(*this, "name");
        if (!field_json::ReadString(*nameIt, name, *this)) return nullptr;
    }
    std::string prefab;
    const auto prefabIt = d.find("prefab");
    if (prefabIt != d.end()) {
        Scope scope(*this, "prefab");
        if (!field_json::ReadString(*prefabIt, prefab, *this)) return nullptr;
    }
    const bool named = nameIt != d.end();
    // Without a name, a prefab instance goes by the last part of its prefab path for now:
    // "Items/Rocket" under "Root" is "Root/Rocket". Once the copy exists, the prefab root's real
    // name takes its place.
    std::string path = Join(parentPath, named ? name : (prefabIt != d.end() ? LastSegment(prefab) : defaultName));
    ObjectScope objectScope(*this, path);

    for (const auto& [key, value] : d.items()) {
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys)) continue;
        Scope scope(*this, key);
        Fail(std::string("unknown key (object keys: ") + kObjectKeyList + ")");
        return nullptr;
    }

    bool deferred = false;
    if (const auto it = d.find("deferred"); it != d.end()) {
        Scope scope(*this, "deferred");
        if (!field_json::ReadBool(*it, deferred, *this)) return nullptr;
        // Without a prefab there is no template to build the rest from later.
        if (deferred && prefabIt == d.end()) {
            Fail("only a prefab instance can be deferred (no \"prefab\" on this object)");
            return nullptr;
        }
        for (const char* key : {"components", "children"})
            if (deferred && d.contains(key)) {
                Fail(std::string("a deferred instance is built from its prefab alone: no \"") + key + "\" here");
                return nullptr;
            }
    }

    Transform* parentTransform = parent ? &parent->transform() : nullptr;
    GameObject* go = nullptr;
    size_t built = 1;  // objects this entry stands for (a deferred one builds them later)
    if (prefabIt != d.end()) {
        Scope scope(*this, "prefab");
        // LoadForContent makes the same check, but failing here reports the bad path as this
        // file's own fault, not as one inside a prefab.
        if (!Resources::IsPlainPath(prefab)) {
            Fail("prefab path " + Quoted(prefab) + " is not a plain path below the asset folder (" +
                 Resources::PlainPathRule() + ")");
            return nullptr;
        }
        ContentError error;
        // The template belongs to the cache and is only copied here. The call may build other
        // prefab files first.
        const GameObject* source = m_engine.resources().LoadForContent(prefab, error);
        if (!source) {
            FailPrefab(prefab, error);
            return nullptr;
        }
        // Deferring only postpones building a copy that starts inactive; one whose prefab starts
        // active is shown at once, so it is built at once (a layout saved active still loads).
        if (deferred && source->ActiveSelf() && !d.contains("active")) deferred = false;
        std::string why;
        go = deferred ? StandIn(*source, parentTransform) : CloneTemplate(*source, parentTransform, why);
        if (go) built = TreeSize(*source);
        if (!go) {
            Fail("cannot copy prefab " + Quoted(prefab) + ": " + why);
            return nullptr;
        }
        // An instance without a name keeps the one copied from the prefab, and the path for
        // messages and for its children follows it.
        if (named)
            go->SetName(name);
        else
            path = Join(parentPath, go->Name());
        SetObjectPath(path);
    } else {
        go = &m_engine.CreateTemplate(named ? name : defaultName, parentTransform);
    }
    // Recorded before any later step can fail, so that Abandon finds it. Children are left out,
    // since their parent leads to them.
    if (!parent) m_roots.push_back(go);
    m_objects += built;
    // Ten copies of a prefab of 10,000 objects make exactly 100,000 and pass; one more object
    // fails.
    if (m_objects > kMaxObjects) {
        Fail("more than " + std::to_string(kMaxObjects) + " objects in one file (copies of prefabs included)");
        return nullptr;
    }

    // Tag, layer and active replace what a prefab copy brought along; an absent key leaves the
    // copied value.
    if (const auto it = d.find("tag"); it != d.end()) {
        Scope scope(*this, "tag");
        std::string tag;
        if (!field_json::ReadString(*it, tag, *this)) return nullptr;
        go->SetTag(std::move(tag));
    }
    if (const auto it = d.find("layer"); it != d.end()) {
        Scope scope(*this, "layer");
        int layer = 0;
        if (!LayerCodec().Read(*it, layer, *this)) return nullptr;
        go->SetLayer(layer);
    }
    if (const auto it = d.find("active"); it != d.end()) {
        Scope scope(*this, "active");
        bool active = true;
        if (!field_json::ReadBool(*it, active, *this)) return nullptr;
        go->SetActive(active);
    }
    // Checked after "active" is applied, because the flag may come from the prefab or from this
    // entry. An active prefab with "active": false passes here, and so does an inactive prefab
    // without the key.
    if (deferred && go->ActiveSelf()) {
        Scope scope(*this, "deferred");
        Fail("a deferred instance must start inactive (no \"active\": true here)");
        return nullptr;
    }
    if (const auto it = d.find("id"); it != d.end())
        if (!AddId(*it, {go, nullptr})) return nullptr;
    // Only queued here; faults in the transform's values show up in pass two.
    if (const auto it = d.find("transform"); it != d.end())
        m_pending.push_back({&go->transform(), ComponentRegistry::Find<Transform>(), &*it, path});
    if (const auto it = d.find("components"); it != d.end()) {
        Scope scope(*this, "components");
        if (!BuildComponents(*it, *go, path, prefabIt != d.end())) return nullptr;
    }
    if (const auto it = d.find("children"); it != d.end()) {
        Scope scope(*this, "children");
        if (!it->is_array()) {
            Fail("expected an array of objects, got " + field_json::Describe(*it));
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Scope item(*this, i);
            // Children get this object's final path and are one level deeper.
            if (!BuildObject((*it)[i], go, path, "GameObject", depth + 1)) return nullptr;
        }
    }
    return go;
}

// Finds or creates the component for each entry and queues its fields. `instance` is true when the
// object is a prefab copy, whose existing components can be changed; on other objects each entry
// adds a new one.
bool FileBuilder::BuildComponents(const Json& list, GameObject& go, const std::string& path, bool instance) {
    if (!list.is_array()) return Fail("expected an array of components, got " + field_json::Describe(list));
    // On a prefab instance the n-th entry of a type changes the n-th such component of the copy.
    std::unordered_map<const TypeInfo*, size_t> matched;
    for (size_t i = 0; i < list.size(); ++i) {
        Scope item(*this, i);
        const Json& c = list[i];
        if (!c.is_object()) return Fail("expected a component {\"type\": ...}, got " + field_json::Describe(c));
        const auto typeIt = c.find("type");
        if (typeIt == c.end()) return Fail("missing \"type\"");
        std::string typeName;
        const ComponentType* type = nullptr;
        {
            Scope typeScope(*this, "type");
            if (!field_json::ReadString(*typeIt, typeName, *this)) return false;
            type = ComponentRegistry::Find(typeName);
            if (!type) return Fail("unknown component type " + Quoted(typeName));
            // Refused here because "transform" is the one place for these values.
            if (type->type == &Transform::StaticType())
                return Fail("the transform is set by the object's \"transform\" values, not as a component");
        }

        Component* component = nullptr;
        if (instance) {
            // With two components of a type in the prefab, the entries of that type get skip 0, 1
            // and 2: the first two change the existing ones, and the third finds none left and
            // adds one. That one is then in the list too, so the count stays in step for a fourth.
            size_t skip = matched[type->type]++;
            for (const auto& existing : go.Components())
                if (&existing->GetType() == type->type && skip-- == 0) {
                    component = existing.get();
                    break;
                }
        }
        if (!component) {
            // A registered type may have no create function; such a component can be changed on a
            // prefab copy but not added from a file.
            std::unique_ptr<Component> made = type->create ? type->create() : nullptr;
            if (!made) return Fail(typeName + " cannot be created by name");
            component = &go.AddComponent(std::move(made));
        }
        // Set at once, unlike the described fields, so ApplyFields has to pass over this key.
        if (const auto it = c.find("enabled"); it != c.end()) {
            Scope scope(*this, "enabled");
            bool enabled = true;
            if (!field_json::ReadBool(*it, enabled, *this)) return false;
            component->SetEnabled(enabled);
        }
        if (const auto it = c.find("id"); it != c.end())
            if (!AddId(*it, {&go, component})) return false;
        // The whole entry is queued, including "type", "id" and "enabled", which are not fields of
        // the component.
        m_pending.push_back({type->Target(*component), type, &c, path});
    }
    return true;
}

bool FileBuilder::AddId(const Json& value, Target target) {
    Scope scope(*this, "id");
    std::string id;
    if (!field_json::ReadString(value, id, *this)) return false;
    // ResolveReference reads a leading '#' as the mark of an id and ends the id at the first '/',
    // so an id holding either there could not be referred to.
    if (id.empty() || id.find('/') != std::string::npos || id[0] == '#')
        return Fail("an id is a non-empty name without '/' or a leading '#', got " + Quoted(id));
    // emplace keeps the earlier entry when the id is taken, so the message can name the object
    // that already has it.
    const auto [it, added] = m_ids.emplace(id, target);
    if (!added) return Fail("duplicate id " + Quoted(id) + " (also on " + Quoted(PathOf(*it->second.object)) + ")");
    return true;
}

// Pass two: reads the queued values in the order they were queued, with this builder as the reader
// that resolves references. It stops at the first fault, and values already written stay until the
// caller abandons the tree.
bool FileBuilder::ApplyFields() {
    for (const PendingFields& p : m_pending) {
        ObjectScope objectScope(*this, p.objectPath);
        const bool isTransform = p.type->type == &Transform::StaticType();
        Scope scope(*this, isTransform ? std::string_view("transform") : std::string_view(p.type->name));
        // The names in braces are the entry's own keys, handled in BuildComponents; without them
        // they would be taken for component fields. A transform has no such keys.
        const bool ok = isTransform ? p.type->fields.Read(*p.values, p.target, *this)
                                    : p.type->fields.Read(*p.values, p.target, *this, {"type", "id", "enabled"});
        if (!ok) return false;
    }
    return true;
}

// Finds the object or component a reference names. A null `component` asks for an object,
// otherwise a component of that type is wanted. JSON null is a valid empty reference: it returns
// true with `out` null.
bool FileBuilder::ResolveReference(const Json& value, const TypeInfo* component, Object*& out) {
    out = nullptr;
    if (value.is_null()) return true;
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return Fail("expected a reference (\"#id\", \"#id/Child\" or \"Root/Child\") or null, got " +
                    field_json::Describe(value));
    const std::string& text = value.get_ref<const std::string&>();
    GameObject* go = nullptr;
    Component* named = nullptr;
    if (text[0] == '#') {
        const size_t slash = text.find('/');
        // For "#panel/Title" the slash is at 6, so substr(1, 5) gives the id "panel" and the rest
        // is "Title". Without a slash everything after '#' is the id.
        const std::string id = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        const auto it = m_ids.find(id);
        if (it == m_ids.end())
            return Fail("dangling reference " + Quoted(text) + ": no id " + Quoted(id) + " in this file");
        go = it->second.object;
        named = it->second.component;
        if (slash != std::string::npos) {
            const std::string below = text.substr(slash + 1);
            Transform* t = go->transform().Find(below);
            // An empty rest, as in "#panel/", is refused, whatever Find makes of it.
            if (!t || below.empty())
                return Fail(
                    "dangling reference " + Quoted(text) + ": " + Quoted(PathOf(*go)) + " has no child " +
                    Quoted(below) +
                    (go->HasDeferredBuild() ? " (a deferred instance has no children before it is first active)" : ""));
            go = &t->gameObject();
            // The path has moved to a child, so a component named by the id no longer applies, and
            // the wanted type is looked up on the child.
            named = nullptr;
        }
    } else {
        const size_t slash = text.find('/');
        const std::string rootName = text.substr(0, slash);
        // The first root with the name wins. If the rest of the path is not below it, later roots
        // of the same name are not tried.
        for (GameObject* root : m_roots)
            if (root->Name() == rootName) {
                go = root;
                break;
            }
        if (go && slash != std::string::npos) {
            Transform* t = go->transform().Find(text.substr(slash + 1));
            go = t ? &t->gameObject() : nullptr;
        }
        if (!go) return Fail("dangling reference " + Quoted(text) + ": no object at that path in this file");
    }
    // A field that wants an object also accepts a component's id and gets the object that holds
    // it.
    if (!component) {
        out = go;
        return true;
    }
    if (named) {
        // An id on a component means exactly that one. If its type does not fit, the reference
        // fails, even if the same object has another component that would.
        if (!named->GetType().IsA(*component))
            return Fail("reference " + Quoted(text) + " is a " + std::string(named->GetType().name) + ", not a " +
                        std::string(component->name));
        out = named;
        return true;
    }
    Component* found = go->GetComponent(*component);
    if (!found)
        return Fail("reference " + Quoted(text) + ": " + Quoted(PathOf(*go)) + " has no " +
                    std::string(component->name) + " component");
    out = found;
    return true;
}

}  // namespace

bool SceneLoader::LoadScene(Engine& engine, const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    std::string text;
    std::string problem;
    if (!ReadTextFile(engine.AssetRoot() + "/" + file, text, &problem)) {
        // An empty `problem` means the file could not be opened; otherwise it says why the file
        // was refused.
        if (problem.empty())
            engine.log().Error("SceneLoader::LoadScene-> no scene " + Quoted(name) + " (" +
                               ShortInput(file, kFileBytes) + " not found)");
        else
            engine.log().Error("SceneLoader::LoadScene-> " + ShortInput(file, kFileBytes) + " " + problem);
        return false;
    }
    return LoadSceneText(engine, file, text);
}

// Builds a scene from text already in memory; `fileView` is used only in messages. The engine's
// scene is left alone until the whole text has been built.
bool SceneLoader::LoadSceneText(Engine& engine, std::string_view fileView, std::string_view text) {
    const std::string file(fileView);
    Json doc;
    std::string why;
    if (!ParseJsonText(text, doc, why)) {
        engine.log().Error("SceneLoader::LoadScene-> " + ShortInput(file, kFileBytes) + ": " + why);
        return false;
    }
    // Declared after `doc`, whose values the builder points into while it works.
    FileBuilder builder(engine, file);
    if (!builder.BuildScene(doc)) {
        // The message is kept in the builder, so it can still be read after the objects are
        // destroyed.
        builder.Abandon();
        engine.log().Error("SceneLoader::LoadScene-> " + builder.ErrorText());
        return false;
    }
    // From here the roots belong to the scene, so Abandon must not be called any more.
    engine.AdoptIntoScene(builder.Roots());
    return true;
}

// `path` comes without a leading "/", as Resources has checked and stripped it. The caller owns
// the returned template, and this function does not cache it.
GameObject* SceneLoader::LoadPrefab(Engine& engine, const std::string& path, ContentError& error) {
    const std::string file = path + ".json";
    std::string text;
    std::string problem;
    // An empty path opens nothing and is reported as a missing file.
    const bool read = !path.empty() && ReadTextFile(engine.AssetRoot() + "/" + file, text, &problem);
    if (!read && !problem.empty()) {
        error.kind = ContentError::Kind::Invalid;
        error.text = ShortInput(file, kFileBytes) + " " + problem;
        error.origin = error.text;
        return nullptr;
    }
    if (!read) {
        error.kind = ContentError::Kind::MissingFile;
        error.text = "no prefab " + Quoted(path) + " (" + ShortInput(file, kFileBytes) + " not found)";
        error.origin = error.text;
        return nullptr;
    }
    Json doc;
    std::string why;
    if (!ParseJsonText(text, doc, why)) {
        error.text = ShortInput(file, kFileBytes) + ": " + why;
        error.origin = error.text;
        return nullptr;
    }
    FileBuilder builder(engine, file);
    // A root without a name is called after its file: "Items/Rocket_middle" gives "Rocket_middle".
    GameObject* root = builder.BuildPrefab(doc, LastSegment(path));
    if (!root) {
        builder.Abandon();
        error.text = builder.ErrorText();
        // If the fault lies in a prefab used by this one, the origin is that inner file's message,
        // while the text is this file's own.
        error.origin = builder.ErrorOrigin();
        return nullptr;
    }
    return root;
}

}  // namespace apogee
