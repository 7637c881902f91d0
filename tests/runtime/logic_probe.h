#pragma once
// Test doubles for the logic tree: per-frame work and event listeners that write what happens
// to them into a journal, and a harness fixture whose root has already started.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/harness.h"
#include "runtime/i_event_listener.h"
#include "runtime/ilogic.h"
#include "runtime/logic_node_mgr.h"

namespace apogee::test {

using Journal = std::vector<std::string>;

// Writes "<name>.fixed", "<name>.update", "<name>.late" and runs an optional action per phase.
class Probe : public ILogic {
public:
    Probe(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void OnFixedUpdate() override { Run("fixed", onFixed); }
    void OnUpdate() override { Run("update", onUpdate); }
    void OnLateUpdate() override { Run("late", onLate); }

    std::function<void()> onFixed, onUpdate, onLate;

private:
    void Run(const char* phase, const std::function<void()>& action) {
        m_journal->push_back(m_name + "." + phase);
        if (action) action();
    }
    Journal* m_journal;
    std::string m_name;
};

// The same per-frame work as a component, optionally removing its registration in its destroy
// hook the way the game's components do.
class ProbeComponent : public Component, public ILogic {
    APOGEE_COMPONENT(ProbeComponent, Component)
public:
    ProbeComponent(Journal* journal, std::string name, bool detachOnDestroy)
        : m_journal(journal), m_name(std::move(name)), m_detachOnDestroy(detachOnDestroy) {}
    void OnFixedUpdate() override { m_journal->push_back(m_name + ".fixed"); }
    void OnUpdate() override {
        m_journal->push_back(m_name + ".update");
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate() override { m_journal->push_back(m_name + ".late"); }
    void OnDestroy() override {
        if (m_detachOnDestroy && LogicNodeMgr::IsInitialized()) LogicNodeMgr::Instance()->DetachLogic(this);
    }

    std::function<void()> onUpdate;

private:
    Journal* m_journal;
    std::string m_name;
    bool m_detachOnDestroy;
};

// A listener component: writes "<name>:<key>@<frame>" for every event it is asked about and
// answers with `consume`; `onEvent` runs before it answers.
class ProbeListener : public Component, public IEventListener {
    APOGEE_COMPONENT(ProbeListener, Component)
public:
    ProbeListener(Journal* journal, std::string name, int32_t priority = 0, bool consume = true)
        : m_journal(journal), m_name(std::move(name)), m_priority(priority), m_consume(consume) {}

    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) override {
        m_journal->push_back(m_name + ":" + std::to_string(key) + "@" + std::to_string(engine().time().FrameCount()));
        if (onEvent) onEvent(key, param1, param2);
        return m_consume;
    }
    int32_t GetListenerPriority(uint32_t) override {
        ++priorityQueries;
        return m_priority;
    }
    void OnDestroy() override {
        if (m_detachKey && LogicNodeMgr::IsInitialized()) LogicNodeMgr::Instance()->DetachListener(*m_detachKey, this);
    }
    void DetachOnDestroyFrom(uint32_t key) { m_detachKey = key; }

    std::function<void(uint32_t, const EventParam&, const EventParam&)> onEvent;
    int priorityQueries = 0;

private:
    Journal* m_journal;
    std::string m_name;
    int32_t m_priority;
    bool m_consume;
    std::optional<uint32_t> m_detachKey;
};

// An engine component whose fixed-step hook runs `action`: a physics callback, which runs
// while the root is not processing.
class FixedHook : public Component {
    APOGEE_COMPONENT(FixedHook, Component)
public:
    std::function<void()> action;
    void FixedUpdate() override {
        if (action) action();
    }
};

// A harness whose root exists and has started, stepped at 0.02 s so that every frame has
// exactly one fixed step. The journal outlives the harness (teardown hooks may still write).
struct LogicWorld {
    LogicWorld() : h(HarnessDef{.frameStep = 0.02f}) {
        root = LogicNodeMgr::Instance();
        h.Step();  // the root's start hook; from now on every frame runs all of its entries
        journal.clear();
    }

    uint64_t Frame() { return h->time().FrameCount(); }
    // Steps until the frame about to run is `frame` (the next Step runs frame `frame`).
    void StepUntilNextFrameIs(uint64_t frame) {
        while (Frame() + 1 < frame) h.Step();
    }
    ProbeListener& AddListener(std::string name, int32_t priority = 0, bool consume = true) {
        return h.Create(name).AddComponent<ProbeListener>(&journal, name, priority, consume);
    }

    Journal journal;
    Harness h;
    LogicNodeMgr* root = nullptr;
};

class LogicFixture : public ::testing::Test, protected LogicWorld {};

}  // namespace apogee::test
