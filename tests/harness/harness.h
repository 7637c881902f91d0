#pragma once
// Headless harness: a real engine with memory backends, stepped at a chosen time step, with
// scripted touches and the log captured, so a test reads like the behaviour it checks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace apogee::test {

struct HarnessDef {
    std::string assetRoot;  // defaults to the project's assets folder
    float frameStep = 1.0f / 60.0f;
    bool echoLog = false;  // also print log lines to the console
    // Makes the engine's analytics backend; empty keeps the engine's recording default.
    std::function<std::unique_ptr<Analytics>()> analytics;
};

class Harness {
public:
    explicit Harness(HarnessDef def = {});
    ~Harness();

    Engine& engine() { return m_engine; }
    Engine* operator->() { return &m_engine; }

    // Steps whole frames at the harness' frame step (or the given one).
    void Step(int frames = 1);
    void StepWith(float deltaSeconds, int frames = 1);
    // Steps frames until `seconds` of game time have passed.
    void StepSeconds(float seconds);

    GameObject& Create(std::string name, Transform* parent = nullptr) {
        return m_engine.CreateGameObject(std::move(name), parent);
    }

    // Touches, reported to the engine and seen by the game from the next frame's input step.
    void TouchDown(Vec2 position, int finger = 0) { m_engine.input().FingerDown(finger, position); }
    void TouchMove(Vec2 position, int finger = 0) { m_engine.input().FingerMove(finger, position); }
    void TouchUp(Vec2 position, int finger = 0) { m_engine.input().FingerUp(finger, position); }
    // Down at `from` (one frame), then `frames` equal moves to `to` (a frame each), then up.
    void Drag(Vec2 from, Vec2 to, int frames, int finger = 0);
    void Tap(Vec2 position, int finger = 0);

    // Captured log lines since construction or the last ClearLog.
    const std::vector<LogLine>& Log() const { return m_lines; }
    std::vector<std::string> LinesAt(LogLevel level) const;
    int CountLine(std::string_view text) const;
    bool HasLine(std::string_view text) const { return CountLine(text) > 0; }
    bool HasLineContaining(std::string_view fragment) const;
    void ClearLog() { m_lines.clear(); }

private:
    static EngineDef MakeDef(const HarnessDef& def);
    Engine m_engine;
    float m_frameStep;
    bool m_echo;
    int m_sink = 0;
    std::vector<LogLine> m_lines;
};

}  // namespace apogee::test
