/*
 * Runs a real engine without a console and keeps what it logs. Every step goes through
 * Engine::Step with a chosen time step, and the touch scripts put frames between their events. A
 * log sink fills m_lines, which the query methods search.
 */
#include "harness/harness.h"

#include <cstdio>

#ifndef APOGEE_TEST_ASSET_DIR
#define APOGEE_TEST_ASSET_DIR "assets"
#endif

namespace apogee::test {

EngineDef Harness::MakeDef(const HarnessDef& def) {
    EngineDef e;
    e.assetRoot = def.assetRoot.empty() ? std::string(APOGEE_TEST_ASSET_DIR) : def.assetRoot;
    e.consoleLog = false;
    if (def.analytics) e.analytics = def.analytics();
    return e;
}

Harness::Harness(HarnessDef def) : m_engine(MakeDef(def)), m_frameStep(def.frameStep), m_echo(def.echoLog) {
    // Added once the engine is built, so lines logged during its construction are not captured.
    m_sink = m_engine.log().AddSink([this](LogLevel level, std::string_view text) {
        m_lines.push_back({level, std::string(text)});
        if (m_echo) std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(text.size()), text.data());
    });
}

// m_lines is destroyed before m_engine, so a sink left in place could write into a dead vector.
Harness::~Harness() { m_engine.log().RemoveSink(m_sink); }

void Harness::Step(int frames) { StepWith(m_frameStep, frames); }

void Harness::StepWith(float dt, int frames) {
    for (int i = 0; i < frames; ++i) m_engine.Step(dt);
}

void Harness::StepSeconds(float seconds) {
    // The small allowance keeps rounding from adding a frame.
    const double end = m_engine.time().GameTimePrecise() + seconds - 1e-6;
    while (m_engine.time().GameTimePrecise() < end) m_engine.Step(m_frameStep);
}

void Harness::Drag(Vec2 from, Vec2 to, int frames, int finger) {
    TouchDown(from, finger);
    Step();
    for (int i = 1; i <= frames; ++i) {
        // The last move lands on the target exactly; five moves take seven frames in all.
        TouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)), finger);
        Step();
    }
    TouchUp(to, finger);
    Step();
}

void Harness::Tap(Vec2 position, int finger) {
    TouchDown(position, finger);
    Step();
    TouchUp(position, finger);
    Step();
}

std::vector<std::string> Harness::LinesAt(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& l : m_lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

int Harness::CountLine(std::string_view text) const {
    int n = 0;
    for (const LogLine& l : m_lines)
        if (l.text == text) ++n;
    return n;
}

bool Harness::HasLineContaining(std::string_view fragment) const {
    for (const LogLine& l : m_lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace apogee::test
