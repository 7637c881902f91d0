/*
 * Keeps one count and one saved time scale for all panels that hold the pause; each panel's own
 * flag makes a repeated Hold or Release count once.
 */
#include "screens/run_pause.h"

#include "engine/engine.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {

bool RunPause::RunStarted() {
    if (!UIManager::IsInitialized()) return false;
    const UIBase* guide = UIManager::Instance()->GetUIBase(UIConfig::GameGuide);
    return guide && guide->CurrentStatus() == UIStatus::Hide;
}

void RunPause::Hold(bool& held) {
    if (held || !RunStarted()) return;
    held = true;
    Time& time = Engine::Current().time();
    // Saved by the first holder only; a second would save the 0 set below.
    if (s_holders++ == 0) s_scaleBefore = time.TimeScale();
    time.SetTimeScale(0);
}

void RunPause::Release(bool& held) {
    if (!held) return;
    held = false;
    if (--s_holders == 0) Engine::Current().time().SetTimeScale(s_scaleBefore);
}

}  // namespace apogee
