#pragma once
// Engine: owns the scene objects and drives one frame per Step():
//   input -> fixed steps (fixed hooks, then modules' physics) -> start hooks -> frame hooks ->
//   frame routines -> modules' after-routines work (tweens) -> late-frame hooks -> render ->
//   end-of-frame routines -> destroys -> pending scene load.
// Platforms call Step once per displayed frame; tests call it with a chosen time step.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/input.h"
#include "engine/objects/game_object.h"
#include "engine/services/audio.h"
#include "engine/services/engine_log.h"
#include "engine/services/platform_services.h"
#include "engine/services/settings_store.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace apogee {

class Engine;
class Resources;

// A service that joins the frame at fixed points (physics, tweens, renderer, UI).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame(Engine&) {}     // after input, before the fixed steps
    virtual void FixedStep(Engine&) {}      // after each fixed step's hooks
    virtual void AfterRoutines(Engine&) {}  // after the frame routines (tweens)
    virtual void Render(Engine&) {}         // after the late-frame hooks
    virtual void BeforeSceneUnload(Engine&) {}
};

struct EngineDef {
    std::string assetRoot = "assets";  // scenes/, prefabs and levels live below it
    float fixedStep = Time::kDefaultFixedStep;
    float maxStep = Time::kDefaultMaxStep;
    std::unique_ptr<SettingsStore> settings;  // memory store when empty
    std::unique_ptr<Haptics> haptics;         // counting haptics when empty
    std::unique_ptr<Browser> browser;         // recording browser when empty
    std::unique_ptr<Analytics> analytics;     // recording analytics when empty
    std::unique_ptr<Audio> audio;             // silent recording audio when empty
    bool consoleLog = true;
    // A scene load asked for in a frame is served at the start of the next Step instead of the
    // end of this one, so a window shows the frame (the splash) before the load; the game sees
    // the same order either way.
    bool sceneLoadsBeforeNextFrame = false;
};

class Engine {
public:
    explicit Engine(EngineDef def = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs in (the most recently constructed live one).
    static Engine& Current();
    static bool HasCurrent();

    // One displayed frame of `deltaSeconds` wall time.
    void Step(float deltaSeconds);
    // Calls every component's OnApplicationQuit; the platform stops stepping afterwards.
    void Quit();
    bool QuitRequested() const { return m_quitRequested; }
    // Pause request from game code (a debugger break); platforms may honour it.
    void RequestBreak() { m_breakRequested = true; }
    bool TakeBreakRequest() { return std::exchange(m_breakRequested, false); }

    Time& time() { return m_time; }
    Input& input() { return m_input; }
    EngineLog& log() { return m_log; }
    SettingsStore& settings() { return *m_settings; }
    Haptics& haptics() { return *m_haptics; }
    Browser& browser() { return *m_browser; }
    Analytics& analytics() { return *m_analytics; }
    // Started before the first frame's input; updated (fades) after each frame.
    Audio& audio() { return *m_audio; }
    Resources& resources();
    Scheduler& scheduler() { return m_scheduler; }
    const std::string& AssetRoot() const { return m_assetRoot; }

    // --- objects ---
    // A new active object at the root of the scene (or under `parent`), with only a Transform.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // A template object: never in the scene, never receives hooks, only copied (prefabs, and
    // scenes while they are being built so that a bad file never leaves half a scene).
    GameObject& CreateTemplate(std::string name, Transform* parent = nullptr);
    // Puts built template trees into the scene under `parent`: the created hooks of all their
    // components run first, then the enabled hooks; start hooks run before their first frame.
    void AdoptIntoScene(const std::vector<GameObject*>& roots, Transform* parent = nullptr);
    GameObject& AdoptIntoScene(GameObject& root, Transform* parent = nullptr);
    // Copies a deferred instance's prefab template onto it (GameObject::DeferBuild); on a scene
    // object the new parts get their created hooks, their enabled hooks wait for the object's
    // activation. Once only; false (with an error line) when the template is gone or cannot be
    // copied, and the object stays a bare stand-in.
    bool BuildDeferred(GameObject& object);
    // Marks the object (with its children) or the component destroyed at once: every reference
    // reads absent from now on. Disabled/destroyed hooks run and memory is freed at end of frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    // Active scene objects, searched in creation order.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        return static_cast<T*>(FindObjectOfType(T::StaticType()));
    }
    Component* FindObjectOfType(const TypeInfo& type) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const {
        for (const auto& go : m_objects)
            if (IsLiveSceneObject(*go) && go->ActiveInHierarchy()) go->GetComponents(out);
    }
    void RootObjects(std::vector<GameObject*>& out) const;
    size_t ObjectCount() const { return m_objects.size(); }

    // --- scenes ---
    using SceneBuilder = std::function<bool(Engine&)>;
    // A scene built in code, used in place of assets/scenes/<name>.json.
    void RegisterScene(std::string name, SceneBuilder builder);
    // Served at the end of the frame: destroys the scene's objects (except survivors), then builds.
    void LoadScene(std::string name) { m_pendingScene = std::move(name); }
    // Loads at once (start-up, tools); returns false and logs when the scene cannot be built.
    bool LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return m_sceneName; }
    bool HasPendingSceneLoad() const { return !m_pendingScene.empty(); }

    // --- modules ---
    template <class T>
    T& Module() {
        const void* key = &ModuleKey<T>;
        for (auto& [k, m] : m_modules)
            if (k == key) return static_cast<T&>(*m);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        m_modules.emplace_back(key, std::move(owned));
        return ref;
    }
    template <class T>
    T* FindModule() {
        const void* key = &ModuleKey<T>;
        for (auto& [k, m] : m_modules)
            if (k == key) return static_cast<T*>(m.get());
        return nullptr;
    }

private:
    friend class GameObject;
    friend class Component;
    template <class T>
    static inline const char ModuleKey = 0;

    static bool IsLiveSceneObject(const GameObject& go) { return go.m_inScene && !go.IsDestroyed(); }
    void RegisterComponent(Component& c);
    void ComponentEnabledChanged(Component& c, bool effective);
    void RunStarts();
    void ForEachModule(void (EngineModule::*hook)(Engine&));
    template <class Hook>
    void RunHook(Hook hook);
    GameObject& NewObject(std::string name);
    void AddLive(Component& c);
    void ReleaseLive(Component& c);
    void UpdateReady(const Component& c);
    void DestroyHook(Component& c);
    void FlushDestroys();
    void TearDown(GameObject& go);
    void DetachFromParents(const std::vector<GameObject*>& roots);
    void FreeTree(GameObject* go);
    void CompactLists();
    void ServeSceneLoad();
    bool BuildScene(const std::string& name);

    Time m_time;
    Input m_input;
    EngineLog m_log;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<Haptics> m_haptics;
    std::unique_ptr<Browser> m_browser;
    std::unique_ptr<Analytics> m_analytics;
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<Resources> m_resources;
    Scheduler m_scheduler;
    std::string m_assetRoot;

    std::vector<std::unique_ptr<GameObject>> m_objects;  // every object in the scene, creation order
    std::vector<Component*> m_live;                      // every scene component (not transforms)
    // Beside m_live, one byte each: started and enabled (its hooks run). The frame hooks scan
    // these bytes instead of reading every component, most of which sit in inactive layouts.
    std::vector<uint8_t> m_liveReady;
    std::vector<Ref<Component>> m_startQueue;
    std::vector<GameObject*> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;
    std::vector<Transform*> m_prunedParents;  // scratch for FlushDestroys
    bool m_liveDirty = false;                 // m_live or m_objects hold freed entries (nullptr) to compact

    std::unordered_map<std::string, SceneBuilder> m_sceneBuilders;
    std::string m_sceneName;
    std::string m_pendingScene;
    bool m_sceneLoadsBeforeNextFrame = false;
    std::vector<std::pair<const void*, std::unique_ptr<EngineModule>>> m_modules;

    bool m_quitRequested = false;
    bool m_breakRequested = false;
    Engine* m_previous = nullptr;
};

}  // namespace apogee
