#pragma once
// Shared set-up of the gameplay pieces' tests: a headless engine with the game's components
// registered, prefabs from assets/ placed by scene text, and a recorder of the keyed events the
// pieces send to the logic root.

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"
#include "runtime/i_event_listener.h"
#include "runtime/logic_node_mgr.h"
#include "screens/game_components.h"

namespace apogee::test {

// Listens on the logic root for the keys it is given and notes the frame of each delivery.
class EventRecorder : public Component, public IEventListener {
    APOGEE_COMPONENT(EventRecorder, Component)
public:
    struct Heard {
        uint32_t key;
        uint64_t frame;
    };
    std::vector<Heard> heard;

    void Listen(uint32_t key) { LogicNodeMgr::Instance()->AttachListener(key, this); }
    int Count(uint32_t key) const {
        int n = 0;
        for (const Heard& h : heard) n += h.key == key ? 1 : 0;
        return n;
    }
    bool HandleEvent(uint32_t key, const EventParam&, const EventParam&) override {
        heard.push_back({key, engine().time().FrameCount()});
        return true;
    }
    int32_t GetListenerPriority(uint32_t) override { return 0; }
};

class PiecesHarness : public Harness {
public:
    explicit PiecesHarness(float frameStep = 1.0f / 60.0f) : Harness(MakeDef(frameStep)) { RegisterGameComponents(); }

    // Loads objects (the JSON of a scene's "objects" array, without the brackets) into the scene.
    bool Place(std::string_view objects) {
        const std::string text = std::string(R"({"objects": [)") + std::string(objects) + "]}";
        return SceneLoader::LoadSceneText(engine(), "scenes/PiecesTest.json", text);
    }
    GameObject& Get(std::string_view name) {
        GameObject* go = engine().Find(name);
        if (!go) FailNullDereference("no object of that name in the test scene");
        return *go;
    }
    template <class T>
    T& Get(std::string_view name) {
        T* c = Get(name).GetComponent<T>();
        if (!c) FailNullDereference("the object has no component of that type");
        return *c;
    }
    EventRecorder& Recorder() {
        if (!m_recorder) m_recorder = &Create("EventRecorder").AddComponent<EventRecorder>();
        return *m_recorder;
    }

private:
    static HarnessDef MakeDef(float frameStep) {
        HarnessDef def;
        def.frameStep = frameStep;
        return def;
    }
    EventRecorder* m_recorder = nullptr;
};

}  // namespace apogee::test
