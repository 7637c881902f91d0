/*
 * Fills the engine's mesh and material libraries with named recipes, small lambdas that call the
 * art code when run, and then installs the sound effects' recipes.
 */
#include "art/art_register.h"

#include "art/effect_recipes.h"
#include "art/face_textures.h"
#include "art/rocket_meshes.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"

namespace apogee {

void RegisterArt() {
    MeshLibrary::Add("RocketStage", [] { return RocketMeshes::Stage(); });
    MeshLibrary::Add("RocketBottom", [] { return RocketMeshes::Bottom(); });
    MeshLibrary::Add("NoseCone", [] { return RocketMeshes::NoseCone(); });
    MeshLibrary::Add("MiniRocket", [] { return RocketMeshes::MiniRocket(); });
    for (int i = 0; i < kFaceExpressionCount; ++i) {
        // Captured by value, so each recipe keeps its own expression after the loop has ended.
        const auto face = static_cast<FaceExpression>(i);
        MaterialLibrary::AddTextureRecipe(FaceTextures::Name(face), [face] { return FaceTextures::Get(face); });
    }
    SetGameEffectRecipes();
}

}  // namespace apogee
