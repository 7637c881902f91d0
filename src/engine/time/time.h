#pragma once
// Game clock. Frame steps are clamped, scaled by TimeScale, and drive a fixed-step accumulator.

#include <cstdint>

namespace apogee {

class Time {
public:
    static constexpr float kDefaultFixedStep = 0.02f;
    static constexpr float kDefaultMaxStep = 1.0f / 3.0f;

    // Inside a fixed step this is the fixed step, as physics code expects.
    float DeltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float FixedDeltaTime() const { return m_fixedDeltaTime; }
    float MaximumDeltaTime() const { return m_maximumDeltaTime; }
    // Game time in seconds since start (scaled); inside a fixed step, the fixed clock.
    float GameTime() const { return static_cast<float>(m_inFixedStep ? m_fixedTime : m_time); }
    double GameTimePrecise() const { return m_time; }
    float UnscaledTime() const { return static_cast<float>(m_unscaledTime); }
    uint64_t FrameCount() const { return m_frameCount; }
    float TimeScale() const { return m_timeScale; }
    bool InFixedStep() const { return m_inFixedStep; }

    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float step) { m_fixedDeltaTime = step > 1e-4f ? step : 1e-4f; }
    void SetMaximumDeltaTime(float step) { m_maximumDeltaTime = step > 0 ? step : kDefaultMaxStep; }

private:
    friend class Engine;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_fixedDeltaTime = kDefaultFixedStep;
    float m_maximumDeltaTime = kDefaultMaxStep;
    float m_timeScale = 1;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedTime = 0;
    double m_accumulator = 0;
    uint64_t m_frameCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace apogee
