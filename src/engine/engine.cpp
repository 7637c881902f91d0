// Engine: construction, the current engine, and scenes by name (objects and their destruction are
// in engine_objects.cpp, the frame in engine_frame.cpp).
#include "engine/engine.h"

#include "engine/scenes/component_registry.h"
#include "engine/scenes/resources.h"
#include "engine/scenes/scene_loader.h"

namespace apogee {
namespace {
// Head of a chain of live engines, linked through m_previous.
Engine* g_current = nullptr;
}

Engine::Engine(EngineDef def)
    : m_settings(def.settings ? std::move(def.settings) : std::make_unique<MemorySettingsStore>()),
      m_haptics(def.haptics ? std::move(def.haptics) : std::make_unique<CountingHaptics>()),
      m_browser(def.browser ? std::move(def.browser) : std::make_unique<RecordingBrowser>()),
      m_analytics(def.analytics ? std::move(def.analytics) : std::make_unique<RecordingAnalytics>()),
      m_audio(def.audio ? std::move(def.audio) : std::make_unique<RecordingAudio>()),
      m_resources(std::make_unique<Resources>(*this)),
      m_assetRoot(std::move(def.assetRoot)) {
    m_time.SetFixedDeltaTime(def.fixedStep);
    m_time.SetMaximumDeltaTime(def.maxStep);
    m_log.SetConsoleEnabled(def.consoleLog);
    m_sceneLoadsBeforeNextFrame = def.sceneLoadsBeforeNextFrame;
    ComponentRegistry::RegisterEngineTypes();
    // The destructor restores this pointer, so nested engines have to end in reverse order of
    // construction.
    m_previous = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Scene objects first (their teardown hooks may still call modules), then templates.
    for (const auto& go : m_objects)
        if (go && go->m_inScene && !go->m_transform->Parent()) Destroy(*go);
    // Only roots were passed to Destroy, which marks their children too; the flush then runs the
    // hooks and frees the memory.
    FlushDestroys();
    m_scheduler.Clear();
    m_resources.reset();
    for (const auto& go : m_objects)
        if (go && !go->m_transform->Parent() && !go->IsDestroyed()) Destroy(*go);
    FlushDestroys();
    // Modules go last and this engine stays current until then, so hooks run by the flushes above
    // can still reach both.
    m_modules.clear();
    g_current = m_previous;
}

Engine& Engine::Current() {
    if (!g_current) FailNullDereference("Engine");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

Resources& Engine::resources() { return *m_resources; }

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    m_sceneBuilders[std::move(name)] = std::move(builder);
}

void Engine::ServeSceneLoad() {
    if (m_pendingScene.empty()) return;
    const std::string name = std::move(m_pendingScene);
    // Cleared before loading, so a LoadScene call made while the scene is built stays pending
    // instead of being wiped.
    m_pendingScene.clear();
    LoadSceneNow(name);
}

bool Engine::LoadSceneNow(const std::string& name) {
    ForEachModule(&EngineModule::BeforeSceneUnload);
    std::vector<GameObject*> roots;
    RootObjects(roots);
    for (GameObject* go : roots)
        if (!go->m_surviveLoads) Destroy(*go);
    // The old objects must be gone before the new scene is built, rather than waiting for the end
    // of the frame.
    FlushDestroys();
    // Set before building, so code run by the build already sees the new name; it also stays when
    // the build fails.
    m_sceneName = name;
    return BuildScene(name);
}

bool Engine::BuildScene(const std::string& name) {
    const auto it = m_sceneBuilders.find(name);
    if (it != m_sceneBuilders.end()) return it->second(*this);
    return SceneLoader::LoadScene(*this, name);
}

}  // namespace apogee
