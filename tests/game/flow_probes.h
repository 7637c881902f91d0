#pragma once
// Test components for the game-flow tests: a UI element that answers to a chosen name and
// records what the UI manager asked of it, and a listener that records events without
// consuming them.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/objects/component.h"
#include "engine/scenes/fields.h"
#include "runtime/i_event_listener.h"
#include "runtime/logic_node_mgr.h"
#include "ui/ui_base.h"

namespace apogee::test {

// A screen stand-in: GetName() is `uiName`; every OnEnter keeps its arguments and the game time.
class ProbePanel : public UIBase {
    APOGEE_COMPONENT(ProbePanel, UIBase)
public:
    std::string uiName;

    struct Entry {
        UIArgs args;
        double gameTime = 0;
        size_t reportsBefore = 0;  // analytics reports made before this entry
        int order = 0;             // across every recording panel
    };
    std::vector<Entry> entered;
    int paused = 0;

    std::string GetName() const override { return uiName; }
    void OnEnter(const UIArgs& args) override {
        static int entries = 0;
        entered.push_back({args, engine().time().GameTimePrecise(),
                           static_cast<RecordingAnalytics&>(engine().analytics()).reports.size(), ++entries});
    }
    void OnPause() override { ++paused; }
    void OnResume() override {}
    void OnExit() override {}
    void OnUpdate(const UIArgs&) override {}

    static void Describe(Fields<ProbePanel>& f) { f.Field("uiName", &ProbePanel::uiName); }
};

// Records every event of its keys (at frame start, when the root dispatches it) and lets it pass.
class EventProbe : public Component, public IEventListener {
    APOGEE_COMPONENT(EventProbe, Component)
public:
    std::vector<int> keys;

    struct Seen {
        uint32_t key;
        EventParam param1;
        double gameTime;
    };
    std::vector<Seen> seen;

    int Count(uint32_t key) const {
        int n = 0;
        for (const Seen& s : seen) n += s.key == key ? 1 : 0;
        return n;
    }

    // Attached when created, before any start hook of the scene, so it sees every event.
    void Awake() override {
        for (int key : keys) LogicNodeMgr::Instance()->AttachListener(static_cast<uint32_t>(key), this);
    }
    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam&) override {
        seen.push_back({key, param1, engine().time().GameTimePrecise()});
        return false;
    }
    int32_t GetListenerPriority(uint32_t) override { return 1; }

    static void Describe(Fields<EventProbe>& f) { f.Field("keys", &EventProbe::keys); }
};

}  // namespace apogee::test
