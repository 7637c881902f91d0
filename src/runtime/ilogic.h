#pragma once
// ILogic: per-frame work that registers with the logic tree, and the phases it can run in.

#include <cstdint>

namespace apogee {

class ILogic {
public:
    virtual ~ILogic() = default;
    virtual void OnFixedUpdate() = 0;  // in the fixed physics step
    virtual void OnUpdate() = 0;       // once per frame
    virtual void OnLateUpdate() = 0;   // once per frame, after all per-frame updates
};

// Phase lists that hold a leaf.
enum class LogicType : int32_t {
    Default = 0,      // all three
    Update = 1,       // per-frame list only
    FixedUpdate = 2,  // fixed-step list only
    LateUpdate = 3,   // late list only
};

}  // namespace apogee
