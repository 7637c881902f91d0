/*
 * Walks a type's field entries to load an instance from JSON or to copy one instance to another,
 * and tracks the position that error messages name. Reading checks every member name first and
 * applies values second, so an unknown name is reported before the target is touched. The scopes
 * extend or replace the reader's path while they live.
 */
#include "engine/scenes/field_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/scenes/field_codecs.h"

namespace apogee {

bool FieldReader::Fail(std::string message) {
    if (m_failed) return false;
    m_failed = true;
    // Object and path are copied now, because the enclosing scopes rewind them while the failure
    // returns.
    m_errorObject = m_object;
    m_errorField = m_path;
    m_errorMessage = std::move(message);
    return false;
}

// m_size holds the length before the append, so scopes must end in reverse order of creation.
// Adding "speed" to "stages[2]" gives "stages[2].speed", and the destructor cuts it back to nine
// characters.
FieldReader::Scope::Scope(FieldReader& reader, std::string_view name) : m_reader(reader), m_size(reader.m_path.size()) {
    if (!m_reader.m_path.empty()) m_reader.m_path += '.';
    m_reader.m_path += name;
}

FieldReader::Scope::Scope(FieldReader& reader, size_t index) : m_reader(reader), m_size(reader.m_path.size()) {
    m_reader.m_path += '[';
    m_reader.m_path += std::to_string(index);
    m_reader.m_path += ']';
}

FieldReader::ObjectScope::ObjectScope(FieldReader& reader, std::string objectPath)
    : m_reader(reader), m_savedObject(std::move(reader.m_object)), m_savedPath(std::move(reader.m_path)) {
    m_reader.m_object = std::move(objectPath);
    m_reader.m_path.clear();
}

FieldReader::ObjectScope::~ObjectScope() {
    m_reader.m_object = std::move(m_savedObject);
    m_reader.m_path = std::move(m_savedPath);
}

const FieldEntry* FieldList::Find(std::string_view name) const {
    for (const FieldEntry& e : m_entries)
        if (e.name == name) return &e;
    return nullptr;
}

bool FieldList::Read(const Json& object, void* target, FieldReader& reader,
                     std::initializer_list<std::string_view> ignored) const {
    if (!object.is_object()) return reader.Fail("expected an object of fields, got " + field_json::Describe(object));
    for (const auto& [key, value] : object.items()) {
        if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
        const FieldEntry* e = Find(key);
        // A field that exists but is not loaded gets the same error as an unknown name.
        if (e && e->loaded) continue;
        FieldReader::Scope scope(reader, key);
        const std::string known = LoadedNames();
        return reader.Fail(known.empty() ? "unknown field (this type has no fields)"
                                         : "unknown field (fields: " + known + ")");
    }
    for (const FieldEntry& e : m_entries) {
        if (!e.loaded) continue;
        const auto it = object.find(e.name);
        // An absent member leaves the target's current value in place.
        if (it == object.end()) continue;
        FieldReader::Scope scope(reader, e.name);
        // Stopping here keeps the values already written by earlier fields; nothing is rolled
        // back.
        if (!e.read(*it, target, reader)) return false;
    }
    return true;
}

void FieldList::Copy(const void* from, void* to, const FieldCopier& copier) const {
    for (const FieldEntry& e : m_entries)
        if (e.copied) e.copy(from, to, copier);
}

std::string FieldList::LoadedNames() const {
    std::string out;
    for (const FieldEntry& e : m_entries) {
        if (!e.loaded) continue;
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

}  // namespace apogee
