#pragma once
// LogicNodeMgr: the root of the logic tree, a component on a scene object of the play scene.
// The engine's hooks drive it: each fixed step runs the fixed walk; each frame runs the frame
// start (queued changes, then queued events) and then the per-frame walk; each late frame runs
// the late walk. Every component of the game attaches to LogicNodeMgr::Instance().
//
// Instance() returns the stored root when it is set and not destroyed; otherwise it finds a
// LogicNodeMgr among the loaded scene objects, or creates a scene object "LogicNodeMgr" with a
// new one, and stores it. IsInitialized() never creates one: destroy hooks test it before they
// detach, so that tearing a scene down does not create a new root.

#include "engine/objects/ref.h"
#include "runtime/logic_node.h"

namespace apogee {

class LogicNodeMgr final : public LogicNode {
    APOGEE_COMPONENT(LogicNodeMgr, LogicNode)
public:
    static LogicNodeMgr* Instance();
    static bool IsInitialized();

    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static Ref<LogicNodeMgr> instance;
};

}  // namespace apogee
