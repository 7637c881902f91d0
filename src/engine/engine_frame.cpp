// Engine: one frame, in the order engine.h gives: start hooks, the hooks of each phase over the
// live components, the modules' work, and quitting.
#include <cstdint>
#include <cstring>

#include "engine/engine.h"

namespace apogee {

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::RunStarts() {
    // Components enabled by another's start hook start in this same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i].Get();
        if (!c) continue;
        c->m_startQueued = false;
        if (c->m_started || !c->m_enableCalled) continue;
        c->m_started = true;
        UpdateReady(*c);
        c->Start();
    }
    m_startQueue.clear();
}

template <class Hook>
void Engine::RunHook(Hook hook) {
    // The list may grow during the loop; components added now wait for their start hook.
    const size_t count = m_live.size();
    // Components of one object tree sit together, so the idle ones (inactive layouts) come in
    // long runs: skipped eight bytes at a time. The bytes are read afresh as the loop goes, so a
    // hook that disables or re-enables another component is seen as before.
    for (size_t i = 0; i < count;) {
        if (i + sizeof(uint64_t) <= count) {
            uint64_t eight;
            std::memcpy(&eight, m_liveReady.data() + i, sizeof eight);
            if (eight == 0) {
                i += sizeof eight;
                continue;
            }
        }
        Component* c = m_liveReady[i] ? m_live[i] : nullptr;
        ++i;
        if (!c || !c->m_started || !c->m_enableCalled || c->IsDestroyed()) continue;
        (c->*hook)();
    }
}

void Engine::ForEachModule(void (EngineModule::*hook)(Engine&)) {
    // By index: a module's hook (a trigger handler starting the first tween, say) may create
    // another module, which the list then grows to hold; it joins from the next call.
    const size_t count = m_modules.size();
    for (size_t i = 0; i < count; ++i) (m_modules[i].second.get()->*hook)(*this);
}

void Engine::Step(float deltaSeconds) {
    if (m_sceneLoadsBeforeNextFrame) ServeSceneLoad();
    Time& t = m_time;
    // Before the second frame: not in the constructor, so the programs' log sinks see its line,
    // and not before the first, so the first picture goes out before the sound device opens (a
    // browser's audio context takes a few hundred ms to make). A first frame plays no sound.
    if (!m_audio->Started() && t.m_frameCount >= 1) m_audio->Start(m_log);
    ++t.m_frameCount;
    const float unscaled = std::clamp(deltaSeconds, 0.0f, t.m_maximumDeltaTime);
    t.m_unscaledDeltaTime = unscaled;
    t.m_deltaTime = unscaled * t.m_timeScale;
    t.m_unscaledTime += unscaled;
    t.m_time += t.m_deltaTime;

    m_input.BeginFrame();
    ForEachModule(&EngineModule::BeginFrame);

    t.m_accumulator += t.m_deltaTime;
    const double fixed = t.m_fixedDeltaTime;
    while (t.m_accumulator + 1e-7 >= fixed) {
        t.m_accumulator -= fixed;
        t.m_fixedTime += fixed;
        t.m_inFixedStep = true;
        RunHook(&Component::FixedUpdate);
        ForEachModule(&EngineModule::FixedStep);
        t.m_inFixedStep = false;
    }

    RunStarts();
    RunHook(&Component::Update);
    m_scheduler.RunFrame(t.m_frameCount, t.m_time);
    ForEachModule(&EngineModule::AfterRoutines);
    RunHook(&Component::LateUpdate);
    ForEachModule(&EngineModule::Render);
    m_scheduler.RunEndOfFrame(t.m_frameCount, t.m_time);
    FlushDestroys();
    if (!m_sceneLoadsBeforeNextFrame) ServeSceneLoad();
    m_audio->Update(unscaled);
}

void Engine::Quit() {
    m_quitRequested = true;
    const size_t count = m_live.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = m_live[i]; c && !c->IsDestroyed()) c->OnApplicationQuit();
}

}  // namespace apogee
