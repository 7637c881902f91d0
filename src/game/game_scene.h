#pragma once
// GameScene: the play scene's level layouts and environments. InitScene switches on the layout
// of a level and the environment that goes with it, sets that environment's fog and records the
// look of its sky; from then on every ShowLaunchScene event blends the sky towards the dark of
// space (an absolute function of the launch progress) and opens the fog a step further (a
// fraction of the remaining way on each call).
//
// The sky is changed through the sky renderer's own material instance, so the shared material
// the environment was authored with (and the next scene load copies) keeps its look. Nothing
// allocates per event once InitScene has run.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"
#include "runtime/i_event_listener.h"

namespace apogee {

template <class T>
class Fields;
class GameObject;
class Material;
class MeshRenderer;

class GameScene : public Component, public IEventListener {
    APOGEE_COMPONENT(GameScene, Component)
public:
    static constexpr int kMaxEnvironments = 4;

    GameScene();

    // Scene fields. `levels`: one layout per level, in level order; `scenes`: the environments
    // (at most four), each with the sky renderer on its first child; `m_bIsProduct`: InitScene
    // switches the level's layout on (clear: the layouts stay as authored).
    std::vector<Ref<GameObject>> levels;
    std::vector<Ref<GameObject>> scenes;
    bool m_bIsProduct = false;

    // Run-time state, in the design's order.
    Ref<MeshRenderer> skyBox;
    int sceneIndex = 0;
    std::array<std::string, kMaxEnvironments> FogColorStr;
    std::array<float, kMaxEnvironments> FogEndDistance{};
    Color startTopColor;
    Color startBottomColor;
    Color endTop;
    Color endBottom;
    float startMult = 0;
    float startPwer = 0;
    float endMult = 1.06f;
    float endPwer = 1.91f;

    // The engine's render settings outlive scene loads, so the fog start a launch pushed out
    // would stay for the next level; InitScene puts it back to this authored value.
    float FogStartDistance = 0;

    // Level number curLevel (1-based): layout (curLevel - 1) mod L, environment
    // ((curLevel - 1) div L) mod S, its fog and sky; then listens for ShowLaunchScene. A level
    // below 1, no layout or no environment writes an error line and changes nothing.
    void InitScene(int curLevel);
    int GetMaxLevel() const { return static_cast<int>(levels.size()); }
    // Launch progress `value` (rocket height / 180): sky lerped from the recorded start look to
    // the end look, fog distances moved `value` of the way towards 100 and 500 (clamped to 0..1).
    void LaunchScene(float value);

    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) override;
    int32_t GetListenerPriority(uint32_t) override { return 0; }

    void OnDestroy() override;

    static void Describe(Fields<GameScene>& f);

private:
    std::shared_ptr<Material> m_skyMaterial;  // the sky renderer's own instance
    bool m_bIsListening = false;
};

}  // namespace apogee
