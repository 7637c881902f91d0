#include "session/bot_finger.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/character_control.h"
#include "session/run_watch.h"

namespace apogee::tools {
namespace {

// A point of the open sky (no button of the home or game screen), as a share of the screen.
constexpr float kSkyShareX = 0.5f;
constexpr float kSkyShareY = 0.36f;
// The result screen's entrance takes about a second and a half after it appears.
constexpr int kResultWaitFrames = 120;

GameObject* Child(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (Transform* t : parent->transform().Children())
        if (t->gameObject().Name() == name) return &t->gameObject();
    return nullptr;
}

// The result button's centre on the screen, when the result screen is up.
bool ResultButton(Engine& engine, Vec2& at) {
    GameObject* panel = Child(engine.Find("Canvas"), "ResultPanel");
    GameObject* button = Child(panel, "ResultBtn");
    if (!button || !button->ActiveInHierarchy()) return false;
    const RectTransform* rect = button->GetComponent<RectTransform>();
    if (!rect || rect->ScreenRect().IsEmpty()) return false;
    at = rect->ScreenRect().Center();
    return true;
}

}  // namespace

void BotFinger::SetTarget(float x) { m_target = std::clamp(x, -kLaneHalfWidth, kLaneHalfWidth); }

void BotFinger::BeforeStep(Engine& engine, const RunWatch& watch, float frameStep) {
    Input& input = engine.input();
    CharacterControl* rocket = watch.Rocket();
    if (watch.Attempts() != m_attempt) {
        // A new play scene: whatever the finger did belongs to the old one.
        if (m_phase == Phase::Steering) input.FingerUp(0, m_finger);
        m_attempt = watch.Attempts();
        m_phase = Phase::Settling;
        m_frames = 0;
        m_attemptStart = engine.time().GameTimePrecise();
    }
    ++m_frames;
    if (!rocket) return;
    const Attempt& a = watch.Current();
    switch (m_phase) {
        case Phase::Settling:
            // Game time, so a frame that took long (the window while the bot plans) counts as the
            // engine clamped it; a little slack for the sum of float steps.
            if (engine.time().GameTimePrecise() - m_attemptStart >= static_cast<double>(settleSeconds) - 1e-4) {
                m_finger = {static_cast<float>(input.ScreenWidth()) * kSkyShareX,
                            static_cast<float>(input.ScreenHeight()) * kSkyShareY};
                input.FingerDown(0, m_finger);
                m_phase = Phase::Steering;
                m_frames = 0;
            }
            break;
        case Phase::Steering: {
            if (a.atPad || a.end != RunEnd::Running) {
                input.FingerUp(0, m_finger);
                m_phase = Phase::Lifted;
                m_frames = 0;
                break;
            }
            if (!rocket->m_bIsMoveHorizontal || rocket->moveSpeedHorizontal <= 0) break;
            const float maxMove = laneSpeed * frameStep;
            const float move = std::clamp(m_target - rocket->transform().LocalPosition().x, -maxMove, maxMove);
            // Whole pixels, as a screen reports them; the rest waits for the next frame.
            const float width = static_cast<float>(input.ScreenWidth());
            const float pixels = std::round(move / rocket->moveSpeedHorizontal * width);
            if (pixels != 0) {
                m_finger.x += pixels;
                input.FingerMove(0, m_finger);
            }
            break;
        }
        case Phase::Lifted: {
            Vec2 button;
            if (pressResult && a.end != RunEnd::Running && ResultButton(engine, button)) {
                // Counted from the moment the button is on the screen.
                if (m_frames < 0) m_frames = 0;
                if (m_frames >= kResultWaitFrames) {
                    input.FingerDown(1, button);
                    input.FingerUp(1, button);
                    m_phase = Phase::Pressed;
                    m_frames = 0;
                }
            } else {
                m_frames = -1;
            }
            break;
        }
        case Phase::Pressed:
            // A press the game missed is tried again.
            if (m_frames >= kResultWaitFrames) {
                m_phase = Phase::Lifted;
                m_frames = -1;
            }
            break;
    }
}

}  // namespace apogee::tools
