/*
 * Lets a level be picked by buttons or a slider, stores the pick and asks for a retry, and toggles
 * a list of UI objects. The level handlers change m_iCurrentLevel and call UpdateView, which
 * copies it to the label and the slider; the pick reaches the settings only in StipLvBtnOnClick.
 * Handlers are added on entry and stay until OnDestroy, while the pause share is taken on entry
 * and resume and given back on pause, exit and destruction.
 */
#include "screens/ui_gm_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scenes/fields.h"
#include "game/game_config.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/sound_fx.h"
#include "screens/game_info.h"
#include "screens/hide_or_show_ui.h"
#include "screens/run_pause.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {
// Lets OnEnter run again without doubling a handler: OnExit does not remove them, and a doubled
// one would step two levels per click.
void AddOnce(UiButton* button, const UiButton::ClickList::Entry& handler) {
    if (button && !button->OnClick().Contains(handler)) button->OnClick().Add(handler);
}
void RemoveFrom(UiButton* button, const UiButton::ClickList::Entry& handler) {
    if (button) button->OnClick().Remove(handler);
}
const char* HideUIText(bool shown) { return shown ? "Hide UI" : "Show UI"; }
}  // namespace

std::string UIGMPanel::GetName() const { return UIConfig::GMPanel; }

// Level and range are set before UpdateView, which divides by m_iMaxLevel and can raise
// SliderSliceUpdate, which multiplies by it. With 10 layouts the range is 1 to 20; with none it is
// level 1 alone.
void UIGMPanel::OnEnter(const UIArgs& args) {
    m_iCurrentLevel = GameInfo::CurrentLevel();
    // Without level layouts (no game manager) the debug range still holds level 1, so the
    // buttons can never pick a level below it.
    m_iMaxLevel = std::max(1, 2 * GameInfo::MaxLevel());
    m_bUIShow = engine().settings().GetInt(GameConfig::UIStatus, GameConfig::DefaultUIStatus) == 1;
    AddOnce(hideGMBtn.Get(), MakeCallback<&UIGMPanel::HideGMBtnOnClick>(this));
    AddOnce(addLvBtn.Get(), MakeCallback<&UIGMPanel::AddLevelBtnOnClick>(this));
    AddOnce(reduceLvBtn.Get(), MakeCallback<&UIGMPanel::RedLevelBtnOnClick>(this));
    AddOnce(stipBtn.Get(), MakeCallback<&UIGMPanel::StipLvBtnOnClick>(this));
    if (UiSlider* slider = lvSlider.Get()) {
        const auto handler = MakeCallback<&UIGMPanel::SliderSliceUpdate>(this);
        if (!slider->OnValueChanged().Contains(handler)) slider->OnValueChanged().Add(handler);
    }
    AddOnce(hideUIBtn.Get(), MakeCallback<&UIGMPanel::ShowOrHideUIBtnOnClick>(this));
    if (UiText* text = hideUIBtnText.Get()) text->SetText(HideUIText(m_bUIShow));
    UpdateView();
    UIPanelBase::OnEnter(args);
    // Before the run has started this leaves m_holdsPause as it was, so the later Release has
    // nothing to give back.
    RunPause::Hold(m_holdsPause);
}

void UIGMPanel::OnUpdate(const UIArgs&) {
    m_iCurrentLevel = GameInfo::CurrentLevel();
    UpdateView();
}

void UIGMPanel::OnPause() {
    RunPause::Release(m_holdsPause);
    gameObject().SetActive(false);
    UIPanelBase::OnPause();
}

void UIGMPanel::OnResume() {
    gameObject().SetActive(true);
    UIPanelBase::OnResume();
    RunPause::Hold(m_holdsPause);
}

void UIGMPanel::UpdateView() {
    if (UiText* text = stipBtnText.Get()) text->SetText("Go Level " + std::to_string(m_iCurrentLevel));
    // Raises SliderSliceUpdate when the value changes; it computes the same level back (a level
    // above the maximum comes back as the maximum), so the exchange settles at once.
    if (UiSlider* slider = lvSlider.Get())
        slider->SetValue(static_cast<float>(m_iCurrentLevel) / static_cast<float>(m_iMaxLevel));
}

void UIGMPanel::AddLevelBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    m_iCurrentLevel = std::min(m_iCurrentLevel + 1, m_iMaxLevel);
    UpdateView();
}

void UIGMPanel::RedLevelBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    m_iCurrentLevel = std::max(m_iCurrentLevel - 1, 1);
    UpdateView();
}

// The value is the level's share of the range: with a maximum of 20, 0.33 gives 6.6, so level 7,
// and UpdateView moves the slider on to 0.35. A value of 0 gives level 1.
void UIGMPanel::SliderSliceUpdate(float value) {
    // Halves go to the even neighbour (the default rounding mode).
    m_iCurrentLevel = std::max(1, static_cast<int32_t>(std::nearbyint(static_cast<float>(m_iMaxLevel) * value)));
    UpdateView();
}

void UIGMPanel::StipLvBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    // Stored before the event goes out, so that a handler of the retry can read the new level from
    // the settings.
    engine().settings().SetInt(GameConfig::GameLevel, m_iCurrentLevel);
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameRetry);
}

void UIGMPanel::ShowOrHideUIBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    m_bUIShow = !m_bUIShow;
    // When the cast gives null, the button's text and the stored state still change, and the next
    // entry reads that state back.
    if (auto* list = ComponentCast<HideOrShowUI>(UIManager::Instance()->GetUIBase(UIConfig::HideOrShowUI)))
        list->EnableUIList(m_bUIShow);
    if (UiText* text = hideUIBtnText.Get()) text->SetText(HideUIText(m_bUIShow));
    engine().settings().SetInt(GameConfig::UIStatus, m_bUIShow ? 1 : 0);
}

void UIGMPanel::HideGMBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    UIManager::Instance()->HideUI(GetName());
}

// Mirrors the handlers added in OnEnter, each made again from the same method and object; one
// added there needs its removal here.
void UIGMPanel::RemoveHandlers() {
    RemoveFrom(hideGMBtn.Get(), MakeCallback<&UIGMPanel::HideGMBtnOnClick>(this));
    RemoveFrom(addLvBtn.Get(), MakeCallback<&UIGMPanel::AddLevelBtnOnClick>(this));
    RemoveFrom(reduceLvBtn.Get(), MakeCallback<&UIGMPanel::RedLevelBtnOnClick>(this));
    RemoveFrom(stipBtn.Get(), MakeCallback<&UIGMPanel::StipLvBtnOnClick>(this));
    RemoveFrom(hideUIBtn.Get(), MakeCallback<&UIGMPanel::ShowOrHideUIBtnOnClick>(this));
    if (UiSlider* slider = lvSlider.Get())
        slider->OnValueChanged().Remove(MakeCallback<&UIGMPanel::SliderSliceUpdate>(this));
}

void UIGMPanel::OnExit() {
    RunPause::Release(m_holdsPause);
    UIPanelBase::OnExit();
}

// Covers a panel destroyed while open: without the Release the holder count would not get back to
// 0 and game time would stay stopped. After an exit the flag is already false and Release does
// nothing.
void UIGMPanel::OnDestroy() {
    RunPause::Release(m_holdsPause);
    RemoveHandlers();
}

void UIGMPanel::Describe(Fields<UIGMPanel>& f) {
    f.Field("hideGMBtn", &UIGMPanel::hideGMBtn);
    f.Field("reduceLvBtn", &UIGMPanel::reduceLvBtn);
    f.Field("addLvBtn", &UIGMPanel::addLvBtn);
    f.Field("stipBtn", &UIGMPanel::stipBtn);
    f.Field("lvSlider", &UIGMPanel::lvSlider);
    f.Field("stipBtnText", &UIGMPanel::stipBtnText);
    f.Field("hideUIBtn", &UIGMPanel::hideUIBtn);
    f.Field("hideUIBtnText", &UIGMPanel::hideUIBtnText);
}

}  // namespace apogee
