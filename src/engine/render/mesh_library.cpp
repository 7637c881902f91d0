/*
 * Keeps named recipes in one process-wide list and builds a mesh the first time its name is looked
 * up.
 */
#include "engine/render/mesh_library.h"

#include <algorithm>

namespace apogee {
namespace {
struct Entry {
    std::string name;
    MeshLibrary::Recipe recipe;
    std::shared_ptr<Mesh> mesh;
};
std::vector<Entry>& Entries() {
    // Built on the first call, so registration from another file's static initialiser finds a
    // ready list.
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void MeshLibrary::Add(std::string name, Recipe recipe) {
    auto& entries = Entries();
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; })) return;
    entries.push_back({std::move(name), std::move(recipe), nullptr});
}

std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view name) {
    for (Entry& e : Entries())
        if (e.name == name) {
            // A recipe that returns null leaves the slot empty and runs again next time.
            if (!e.mesh && e.recipe) e.mesh = e.recipe();
            return e.mesh;
        }
    return nullptr;
}

std::vector<std::string> MeshLibrary::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace apogee
