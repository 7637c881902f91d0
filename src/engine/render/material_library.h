#pragma once
// MaterialLibrary: materials and textures known by name, so scene and prefab files can share one
// material between renderers ("materials": ["RocketBody", ...]). The four faces are built in
// as textures "Face_Normal", "Face_Smile", "Face_Doubt" and "Face_Shocked".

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
    // Forgets every added material and texture (the faces stay).
    static void Clear();
};

}  // namespace apogee
