/*
 * Answers every scene request with one logged error and false, building nothing.
 */
#include "engine/scene_loader.h"

#include "engine/engine.h"

namespace apogee {

bool SceneLoader::LoadScene(Engine& engine, const std::string& name) {
    engine.log().Error("SceneLoader: no scene named \"" + name + "\"");
    return false;
}

}  // namespace apogee
