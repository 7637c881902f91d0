#include "screens/game_progress.h"

#include <string>

#include "engine/scenes/fields.h"
#include "screens/game_info.h"
#include "ui/ui_config.h"

namespace apogee {

std::string GameProgress::GetName() const { return UIConfig::GameProgress; }

void GameProgress::OnEnter(const UIArgs& args) {
    if (UiImage* img = progressImg.Get()) img->SetFillAmount(args.GetFloat(0));
    if (UiText* tip = levelTip.Get()) tip->SetText(std::to_string(GameInfo::CurrentLevel()));
    gameObject().SetActive(true);
}

void GameProgress::OnUpdate(const UIArgs& args) {
    if (UiImage* img = progressImg.Get()) img->SetFillAmount(args.GetFloat(0));
}

void GameProgress::OnExit() { gameObject().SetActive(false); }

void GameProgress::Describe(Fields<GameProgress>& f) {
    f.Field("progressObj", &GameProgress::progressObj);
    f.Field("progressImg", &GameProgress::progressImg);
    f.Field("levelTip", &GameProgress::levelTip);
}

}  // namespace apogee
