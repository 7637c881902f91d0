#pragma once
// UIGMPanel: the tester's debug screen. Pick a level with - / + or the slider (1 up to twice the
// number of level layouts) and jump to it ("GameLevel" stored, then GameRetry), or hide and show
// the in-game UI list (stored at once in "UIStatus").

#include <cstdint>
#include <string>

#include "engine/objects/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "ui/ui_panel_base.h"

namespace apogee {

template <class T>
class Fields;

class UIGMPanel : public UIPanelBase {
    APOGEE_COMPONENT(UIGMPanel, UIPanelBase)
public:
    Ref<UiButton> hideGMBtn;
    Ref<UiButton> reduceLvBtn;
    Ref<UiButton> addLvBtn;
    Ref<UiButton> stipBtn;
    Ref<UiSlider> lvSlider;
    Ref<UiText> stipBtnText;
    Ref<UiButton> hideUIBtn;
    Ref<UiText> hideUIBtnText;

    int32_t m_iCurrentLevel = 0;
    int32_t m_iMaxLevel = 0;
    bool m_bUIShow = true;

    std::string GetName() const override;
    void OnEnter(const UIArgs& args) override;
    void OnPause() override;
    void OnResume() override;
    // Refreshes the picked level from the game manager (args are not read).
    void OnUpdate(const UIArgs& args) override;

    void UpdateView();
    void AddLevelBtnOnClick();
    void RedLevelBtnOnClick();
    void SliderSliceUpdate(float value);
    void StipLvBtnOnClick();
    void ShowOrHideUIBtnOnClick();

    void OnExit() override;
    void OnDestroy() override;
    static void Describe(Fields<UIGMPanel>& f);

private:
    bool m_holdsPause = false;  // this panel holds the run's pause (RunPause)
    void HideGMBtnOnClick();
    void RemoveHandlers();
};

}  // namespace apogee
