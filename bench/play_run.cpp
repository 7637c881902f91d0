#include "play_run.h"

#include <string>

#include "engine/objects/transform.h"
#include "screens/game_components.h"

namespace apogee::bench {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr Vec2 kStart{540, 1200};  // clear of the home screen's buttons
constexpr float kPadZ = 95;        // level 1's pad is at z 100

std::string AssetDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

}  // namespace

PlayRun::PlayRun() : m_engine(MakeDef()) {
    m_engine.input().SetScreenSize(kWidth, kHeight);
    m_engine.LoadSceneNow("PlayScene");
    m_engine.Step(kStep);
    Restart();
}

EngineDef PlayRun::MakeDef() {
    RegisterGameComponents();
    EngineDef def;
    def.assetRoot = AssetDir();
    def.consoleLog = false;
    return def;
}

void PlayRun::Restart() {
    m_engine.LoadScene("PlayScene");
    m_engine.Step(kStep);
    m_engine.Step(kStep);
    m_engine.input().FingerDown(0, kStart);
    m_engine.Step(kStep);
    m_engine.input().FingerUp(0, kStart);
    m_engine.Step(kStep);
    m_frame = 0;
    m_rocket = Ref<CharacterControl>(m_engine.FindObjectOfType<CharacterControl>());
}

// By frame of the run (5 units a second): one lane to the left from frame 120, so the left
// pick-up at z 27 is taken near frame 325 and the wall's left column at z 42.5 hit near frame
// 510; back to the middle lane for the row of pick-ups at z 54 to 58.
void PlayRun::Script() {
    constexpr float kSide = 160;  // pixels of drag: about one lane
    const int f = m_frame;
    if (f == 120) m_engine.input().FingerDown(1, kStart);
    if (f > 120 && f <= 150) m_engine.input().FingerMove(1, {kStart.x - kSide * (f - 120) / 30.0f, kStart.y});
    if (f > 540 && f <= 570) m_engine.input().FingerMove(1, {kStart.x - kSide + kSide * (f - 540) / 30.0f, kStart.y});
    if (f == 580) m_engine.input().FingerUp(1, kStart);
}

bool PlayRun::StepRun() {
    Script();
    m_engine.Step(kStep);
    ++m_frame;
    const CharacterControl* rocket = m_rocket.Get();
    return rocket && rocket->transform().Position().z < kPadZ;
}

}  // namespace apogee::bench
