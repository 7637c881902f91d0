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

    std::string GetName() const override;
    // args: [progress (float)]
    void OnEnter(const UIArgs& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;
    // args: [progress (float)]
    void OnUpdate(const UIArgs& args) override;

    static void Describe(Fields<GameProgress>& f);
};

}  // namespace apogee
