#pragma once
// The type-erased half of field descriptions: a FieldList is the ordered list of named fields of
// one type, each able to read itself from JSON and to copy itself from one instance to another.
// Fields<T> (fields.h) builds the list with typed member pointers; the scene loader, the
// cloner and the error messages only ever see this list.
//
// FieldReader carries the reading state: the path of the value being read ("Spinner.stages[2].
// speed") and the first error, and it resolves references to other objects of the file.
// FieldCopier maps a referenced object to its copy while a tree is cloned.

#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/type_info.h"

namespace apogee {

using Json = nlohmann::json;

class FieldReader {
public:
    virtual ~FieldReader() = default;

    // Records the first error at the current object and path; later ones are dropped so the
    // message names the first fault. Returns false so codecs can write `return r.Fail(...)`.
    bool Fail(std::string message);
    bool Failed() const { return m_failed; }
    const std::string& ErrorObject() const { return m_errorObject; }
    const std::string& ErrorField() const { return m_errorField; }
    const std::string& ErrorMessage() const { return m_errorMessage; }

    // The object being read, as a path of names ("Root/Child"), for the messages.
    void SetObjectPath(std::string path) { m_object = std::move(path); }
    const std::string& ObjectPath() const { return m_object; }
    const std::string& Path() const { return m_path; }

    // Resolves a reference value. `component` is the wanted component type, or nullptr for a
    // GameObject. A JSON null gives `out` = nullptr and true; a bad or dangling reference fails.
    virtual bool ResolveReference(const Json& value, const TypeInfo* component, Object*& out) = 0;

    // Extends the path for the lifetime of the scope: ".name" (or "name" at the start), "[i]".
    class Scope {
    public:
        Scope(FieldReader& reader, std::string_view name);
        Scope(FieldReader& reader, size_t index);
        ~Scope() { m_reader.m_path.resize(m_size); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReader& m_reader;
        size_t m_size;
    };

    // Moves to another object for the lifetime of the scope: the object path is replaced and
    // the field path starts empty; both come back afterwards.
    class ObjectScope {
    public:
        ObjectScope(FieldReader& reader, std::string objectPath);
        ~ObjectScope();
        ObjectScope(const ObjectScope&) = delete;
        ObjectScope& operator=(const ObjectScope&) = delete;

    private:
        FieldReader& m_reader;
        std::string m_savedObject;
        std::string m_savedPath;
    };

private:
    std::string m_object;
    std::string m_path;
    bool m_failed = false;
    std::string m_errorObject;
    std::string m_errorField;
    std::string m_errorMessage;
};

class FieldCopier {
public:
    virtual ~FieldCopier() = default;
    // The copy of the referenced object when it lies inside the copied tree; otherwise the
    // original target itself. nullptr when the target is absent.
    virtual Object* Remap(ObjectId original) const = 0;
};

struct FieldEntry {
    std::string name;
    // `target` points at the described type (never at a base or a derived class).
    std::function<bool(const Json& value, void* target, FieldReader& reader)> read;
    std::function<void(const void* from, void* to, const FieldCopier& copier)> copy;
    bool loaded = true;  // read from files
    bool copied = true;  // copied by Instantiate
};

class FieldList {
public:
    void Add(FieldEntry entry) { m_entries.push_back(std::move(entry)); }
    FieldEntry& Back() { return m_entries.back(); }
    const std::vector<FieldEntry>& Entries() const { return m_entries; }
    const FieldEntry* Find(std::string_view name) const;
    bool Empty() const { return m_entries.empty(); }

    // Reads the members of a JSON object into `target`. Every member must name a loaded field
    // (or be one of `ignored`); fields are applied in description order, so a later field
    // (e.g. Euler angles) wins over an earlier one it overlaps (a rotation).
    bool Read(const Json& object, void* target, FieldReader& reader,
              std::initializer_list<std::string_view> ignored = {}) const;
    // Copies every copied field from `from` to `to` (both the described type).
    void Copy(const void* from, void* to, const FieldCopier& copier) const;
    // "speed, target, stages": the loaded field names, for messages.
    std::string LoadedNames() const;

private:
    std::vector<FieldEntry> m_entries;
};

}  // namespace apogee
