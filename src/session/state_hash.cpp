/*
 * Folds the engine's state into one 64-bit FNV-1a value by feeding a single running hash.
 * StateHash gives it the scene name, walks the root objects depth first through HashTree, then
 * adds the rocket's fields and the recorded settings. The hash depends on order, so moving, adding
 * or dropping a step makes hashes kept from earlier runs useless for comparison.
 */
#include "session/state_hash.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "gameplay/character_control.h"
#include "session/run_record.h"

namespace apogee::tools {
namespace {

// FNV-1a, 64 bits.
class Fnv {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_hash ^= p[i];
            m_hash *= 0x100000001b3ULL;
        }
    }
    void Text(std::string_view text) {
        // The length goes in first, so that "ab" then "c" differs from "a" then "bc".
        Int(static_cast<int64_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Int(int64_t v) { Bytes(&v, sizeof(v)); }
    // 1.5 becomes 384; NaN and the infinities share INT64_MIN, since llround has no defined result
    // for them.
    void Length(float v) { Int(std::isfinite(v) ? std::llround(static_cast<double>(v) * 256.0) : INT64_MIN); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ULL;
};

void HashTree(Fnv& h, GameObject& go) {
    h.Text(go.Name());
    h.Int(go.ActiveSelf() ? 1 : 0);
    const Vec3 p = go.transform().Position();
    h.Length(p.x);
    h.Length(p.y);
    h.Length(p.z);
    const auto& children = go.transform().Children();
    h.Int(static_cast<int64_t>(children.size()));
    for (Transform* child : children)
        if (child && !child->gameObject().IsDestroyed()) HashTree(h, child->gameObject());
}

}  // namespace

uint64_t StateHash(Engine& engine) {
    Fnv h;
    h.Text(engine.ActiveSceneName());
    std::vector<GameObject*> roots;
    engine.RootObjects(roots);
    h.Int(static_cast<int64_t>(roots.size()));
    for (GameObject* root : roots) HashTree(h, *root);
    if (CharacterControl* rocket = engine.FindObjectOfType<CharacterControl>()) {
        h.Int(rocket->m_iCurRocketFloorCount);
        h.Int((rocket->m_bIsMoveForward ? 1 : 0) | (rocket->m_bIsMoveUp ? 2 : 0) | (rocket->m_bIsEnable ? 4 : 0) |
              (rocket->IsRunOver() ? 8 : 0));
    }
    // An unset key counts as INT32_MIN, which keeps it apart from a stored 0.
    for (const std::string& key : RecordedSettingKeys()) h.Int(engine.settings().GetInt(key, INT32_MIN));
    return h.Value();
}

}  // namespace apogee::tools
