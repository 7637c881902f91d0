#pragma once
// MaterialLibrary: materials and textures known by name, so scene and prefab files can share one
// material between renderers ("materials": ["RocketBody", ...]). A game adds its drawn textures
// as recipes (AddTextureRecipe): drawn on first use and kept for the life of the process.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace apogee {

class MaterialLibrary {
public:
    // Adds or replaces the material called `name`.
    static void Add(std::string name, std::shared_ptr<Material> material);
    static std::shared_ptr<Material> Find(std::string_view name);
    static void AddTexture(std::string name, std::shared_ptr<Texture> texture);
    static std::shared_ptr<Texture> FindTexture(std::string_view name);
    // A texture `name` made by `recipe` whenever it is found and no added texture has its name
    // (a recipe hands out its one shared texture); adding a known recipe name keeps the first.
    static void AddTextureRecipe(std::string name, std::function<std::shared_ptr<Texture>()> recipe);
    // Forgets every added material and texture (the recipes stay).
    static void Clear();
};

}  // namespace apogee
