/*
 * Writes the fill it is given straight to the image, with no animation, and reads the level number
 * on entry only. The badge is sized in that same call, after the text is set, because the fit
 * measures the text it finds.
 */
#include "screens/game_progress.h"

#include <algorithm>
#include <string>

#include "engine/objects/transform.h"
#include "engine/scenes/fields.h"
#include "engine/ui/rect_transform.h"
#include "screens/game_info.h"
#include "screens/text_fit.h"
#include "ui/ui_config.h"

namespace apogee {

std::string GameProgress::GetName() const { return UIConfig::GameProgress; }

void GameProgress::OnEnter(const UIArgs& args) {
    if (UiImage* img = progressImg.Get()) img->SetFillAmount(args.GetFloat(0));
    if (UiText* tip = levelTip.Get()) tip->SetText(std::to_string(GameInfo::CurrentLevel()));
    FitLevelTip();
    gameObject().SetActive(true);
}

void GameProgress::FitLevelTip() {
    UiText* tip = levelTip.Get();
    Transform* badge = tip ? tip->transform().Parent() : nullptr;
    RectTransform* rect = badge ? badge->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!tip || !rect) return;
    // Remembered once, because fitting can shrink the font: a later entry would otherwise take the
    // shrunken size as its base.
    if (m_tipFontSize <= 0) m_tipFontSize = tip->FontSize();
    const float room = badgeMaxWidth - 2 * badgePadding;
    FitTextToWidth(*tip, m_tipFontSize, room);
    const float textWidth = tip->PreferredSize().x;
    // With the default sizes room is 260 - 48 = 212: a text 40 wide gives 88, raised to 110; one
    // 100 wide gives 148; one of 212 gives 260.
    const float width = std::clamp(std::min(textWidth, room) + 2 * badgePadding, badgeMinWidth, badgeMaxWidth);
    rect->SetSizeDelta({width, rect->SizeDelta().y});
}

void GameProgress::OnUpdate(const UIArgs& args) {
    if (UiImage* img = progressImg.Get()) img->SetFillAmount(args.GetFloat(0));
}

void GameProgress::OnExit() { gameObject().SetActive(false); }

void GameProgress::Describe(Fields<GameProgress>& f) {
    f.Field("progressObj", &GameProgress::progressObj);
    f.Field("progressImg", &GameProgress::progressImg);
    f.Field("levelTip", &GameProgress::levelTip);
    f.Field("badgeMinWidth", &GameProgress::badgeMinWidth);
    f.Field("badgeMaxWidth", &GameProgress::badgeMaxWidth);
    f.Field("badgePadding", &GameProgress::badgePadding);
}

}  // namespace apogee
