#include "runtime/logic_node_mgr.h"

#include <memory>
#include <string>

#include "engine/engine.h"

namespace apogee {

Ref<LogicNodeMgr> LogicNodeMgr::instance;

LogicNodeMgr* LogicNodeMgr::Instance() {
    if (LogicNodeMgr* stored = instance.Get()) return stored;
    Engine& engine = Engine::Current();
    if (LogicNodeMgr* found = engine.FindObjectOfType<LogicNodeMgr>()) {
        instance = found;
        return found;
    }
    GameObject& go = engine.CreateGameObject(std::string(StaticType().name));
    auto created = std::make_unique<LogicNodeMgr>();
    // Stored before its created hook runs, so that the hook may use Instance() itself.
    instance = created.get();
    go.AddComponent(std::move(created));
    return instance.Get();
}

bool LogicNodeMgr::IsInitialized() { return static_cast<bool>(instance); }

void LogicNodeMgr::FixedUpdate() { OnFixedUpdateRoot(); }

void LogicNodeMgr::Update() {
    OnLogicFrameRoot();
    OnUpdateRoot();
}

void LogicNodeMgr::LateUpdate() { OnLateUpdateRoot(); }

void LogicNodeMgr::OnDestroy() {
    // A stray second root being destroyed leaves the stored, live one in place.
    if (!instance || instance == Ref<LogicNodeMgr>(this)) instance.Reset();
}

}  // namespace apogee
