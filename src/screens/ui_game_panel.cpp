/*
 * Hands three scene elements to the UI manager, then starts a timer that shows the guide through
 * the manager by name. The elements are added before the timer starts, so the guide is registered
 * by the time ShowGuide asks for it, even with a delay of 0.
 */
#include "screens/ui_game_panel.h"

#include "engine/scenes/fields.h"
#include "runtime/timer.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {

std::string UIGamePanel::GetName() const { return UIConfig::GamePanel; }

void UIGamePanel::OnEnter(const UIArgs& args) {
    UIManager* ui = UIManager::Instance();
    ui->AddUIBase(gameStartGuide.Get());
    ui->AddUIBase(gameProgress.Get());
    ui->AddUIBase(fuelProgress.Get());
    Timer::DelayTimer(args.GetFloat(0), MakeCallback<&UIGamePanel::ShowGuide>(this), TimerType::Once, true);
    UIPanelBase::OnEnter(args);
}

void UIGamePanel::ShowGuide() { UIManager::Instance()->ShowUI(UIConfig::GameGuide, UIArgs::Empty()); }

void UIGamePanel::Describe(Fields<UIGamePanel>& f) {
    f.Field("gameStartGuide", &UIGamePanel::gameStartGuide);
    f.Field("gameProgress", &UIGamePanel::gameProgress);
    f.Field("fuelProgress", &UIGamePanel::fuelProgress);
}

}  // namespace apogee
