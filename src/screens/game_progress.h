#pragma once
// GameProgress: the level progress bar at the top of the run, with the level number beside it.
// The rocket shows it with the starting fill, feeds it the distance run over the course length
// (not clamped: the image keeps the fill within 0..1) and closes it at the target.

#include <string>

#include "engine/objects/game_object.h"
#include "engine/objects/ref.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "ui/ui_base.h"

namespace apogee {

template <class T>
class Fields;

class GameProgress : public UIBase {
    APOGEE_COMPONENT(GameProgress, UIBase)
public:
    Ref<GameObject> progressObj;  // kept for the scene; nothing reads it
    Ref<UiImage> progressImg;     // the bar, filled by its fill amount
    Ref<UiText> levelTip;         // the level number alone
    // The number's badge (the level tip's parent) widens from badgeMinWidth to fit the number
    // with badgePadding on each side, up to badgeMaxWidth; past that the number's font shrinks,
    // so any level stays on one line inside the badge.
    float badgeMinWidth = 110;
    float badgeMaxWidth = 260;
    float badgePadding = 24;

    std::string GetName() const override;
    // args: [progress (float)]
    void OnEnter(const UIArgs& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;
    // args: [progress (float)]
    void OnUpdate(const UIArgs& args) override;

    static void Describe(Fields<GameProgress>& f);

private:
    void FitLevelTip();
    float m_tipFontSize = 0;  // the scene's font size of the level tip, read at the first fit
};

}  // namespace apogee
