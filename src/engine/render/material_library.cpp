/*
 * Holds two process-wide name tables, one of materials and one of textures, behind static methods
 * that add, replace, look up and clear entries, with the built-in faces as a fallback for texture
 * lookups.
 */
#include "engine/render/material_library.h"

#include <map>

#include "engine/render/face_textures.h"

namespace apogee {
namespace {
struct Tables {
    // std::less<> lets find take a string_view without first building a std::string.
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
};
Tables& Library() {
    // Built on the first call, so static initialisers elsewhere can already add entries.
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
    // The table is tried first, so a texture added as "Face_Smile" hides the built-in face until
    // Clear.
    for (int i = 0; i < kFaceExpressionCount; ++i)
        if (name == FaceTextures::Name(static_cast<FaceExpression>(i)))
            return FaceTextures::Get(static_cast<FaceExpression>(i));
    return nullptr;
}

void MaterialLibrary::Clear() {
    Library().materials.clear();
    Library().textures.clear();
}

}  // namespace apogee
