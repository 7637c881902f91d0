/*
 * Keeps process-wide tables of materials, textures and texture recipes by name, where an added
 * texture hides a recipe of the same name until Clear drops it.
 */
#include "engine/render/material_library.h"

#include <map>

namespace apogee {
namespace {
// std::less<> lets find take a string_view without building a std::string.
struct Tables {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::function<std::shared_ptr<Texture>()>, std::less<>> recipes;
};
Tables& Library() {
    // Built on the first call, so registrations from other files' static initialisers work in
    // whatever order they run.
    static Tables tables;
    return tables;
}
}  // namespace

void MaterialLibrary::Add(std::string name, std::shared_ptr<Material> material) {
    Library().materials[std::move(name)] = std::move(material);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
    const auto& m = Library().materials;
    const auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

void MaterialLibrary::AddTexture(std::string name, std::shared_ptr<Texture> texture) {
    Library().textures[std::move(name)] = std::move(texture);
}

std::shared_ptr<Texture> MaterialLibrary::FindTexture(std::string_view name) {
    const auto& t = Library().textures;
    const auto it = t.find(name);
    if (it != t.end()) return it->second;
    const auto& r = Library().recipes;
    const auto recipe = r.find(name);
    // The result is not stored here, so the recipe runs again on each such lookup.
    return recipe == r.end() ? nullptr : recipe->second();
}

void MaterialLibrary::AddTextureRecipe(std::string name, std::function<std::shared_ptr<Texture>()> recipe) {
    Library().recipes.try_emplace(std::move(name), std::move(recipe));
}

void MaterialLibrary::Clear() {
    Library().materials.clear();
    Library().textures.clear();
}

}  // namespace apogee
