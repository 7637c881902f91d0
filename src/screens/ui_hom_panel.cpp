#include "screens/ui_hom_panel.h"

#include "engine/objects/transform.h"
#include "engine/scenes/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "runtime/component_tool.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/sound_fx.h"
#include "screens/text_fit.h"
#include "screens/ui_game_panel.h"
#include "ui/ui_animation.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

#ifndef APOGEE_DEBUG_BUTTON_SHOWN
#define APOGEE_DEBUG_BUTTON_SHOWN 1
#endif

namespace apogee {
namespace {
// Adds `handler` unless the list already holds it, so a panel entered again does not make
// one click act twice.
void AddOnce(UiButton* button, const UiButton::ClickList::Entry& handler) {
    if (button && !button->OnClick().Contains(handler)) button->OnClick().Add(handler);
}
void RemoveFrom(UiButton* button, const UiButton::ClickList::Entry& handler) {
    if (button) button->OnClick().Remove(handler);
}
}  // namespace

// The title's plate (its parent, a fixed size) less a margin on each side; the text stretches
// over it, so this holds before the first layout too.
float UIHomPanel::LevelTextRoom(const UiText& text) {
    constexpr float kMargin = 30;
    const Transform* plate = text.transform().Parent();
    const RectTransform* rect = plate ? plate->gameObject().GetComponent<RectTransform>() : nullptr;
    return rect ? rect->SizeDelta().x - 2 * kMargin : 1e9f;
}

const bool UIHomPanel::kShowsDebugButton = APOGEE_DEBUG_BUTTON_SHOWN != 0;

std::string UIHomPanel::GetName() const { return UIConfig::HomePanel; }

void UIHomPanel::OnEnter(const UIArgs& args) {
    const int level = args.GetInt(0);
    const int money = args.GetInt(1);
    if (UiText* text = levelText.Get()) {
        text->SetText("Level " + std::to_string(level));
        if (m_levelFontSize <= 0) m_levelFontSize = text->FontSize();
        FitTextToWidth(*text, m_levelFontSize, LevelTextRoom(*text));
    }
    if (UiText* text = moneyText.Get()) text->SetText(std::to_string(money));
    AddOnce(gameStartBtn.Get(), MakeCallback<&UIHomPanel::GameStartBtnOnClick>(this));
    AddOnce(settingBtn.Get(), MakeCallback<&UIHomPanel::SettingBtnOnClick>(this));
    AddOnce(GMBtn.Get(), MakeCallback<&UIHomPanel::GMBtnOnClick>(this));
    // Testers' builds only: players never see the debug button. It stays in the scene, faded
    // out and deaf to touches, so every build holds the same objects and a run's state (its
    // replay hash) does not depend on the build type.
    if (!kShowsDebugButton)
        if (UiButton* gm = GMBtn.Get()) {
            CanvasGroup& group = ComponentTool::GetOrAddComponent<CanvasGroup>(gm->gameObject());
            group.SetAlpha(0);
            group.SetBlocksInput(false);
            group.SetInteractable(false);
        }
    m_guideSearched = false;
    (void)Guide();
    UIPanelBase::OnEnter(args);
}

void UIHomPanel::OnExit() {
    gameObject().SetActive(false);
    UIPanelBase::OnExit();
}

UIBase* UIHomPanel::Guide() {
    // Found once through the game panel that holds it (a registered element, so the lookup
    // never falls back to the template folder).
    if (!m_guideSearched && UIManager::IsInitialized()) {
        m_guideSearched = true;
        if (auto* game = ComponentCast<UIGamePanel>(UIManager::Instance()->GetUIBase(UIConfig::GamePanel)))
            m_guide = game->gameStartGuide;
    }
    return m_guide.Get();
}

bool UIHomPanel::RunStarted() {
    // The game flow hides the guide at the first touch of the run; only then is it "Hide".
    const UIBase* guide = Guide();
    return guide && guide->CurrentStatus() == UIStatus::Hide;
}

void UIHomPanel::Update() {
    if (!m_guideSearched) return;  // not entered yet
    UiButton* start = gameStartBtn.Get();
    if (start && start->gameObject().ActiveSelf() && RunStarted()) start->gameObject().SetActive(false);
}

void UIHomPanel::GameStartBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    UiButton* start = gameStartBtn.Get();
    // Mid-run a press would send the camera back to the run view and arm the start touch again.
    if (!RunStarted()) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameStart);
    if (start) start->gameObject().SetActive(false);
    // The next step is a touch: the guide pops again where the player looks.
    if (UIBase* guide = Guide(); guide && guide->gameObject().ActiveInHierarchy())
        if (UIAnimation* pop = guide->gameObject().GetComponent<UIAnimation>()) pop->ShowCurveAnimation();
}

void UIHomPanel::SettingBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    UIManager::Instance()->ShowUI(UIConfig::SettingPanel);
}

void UIHomPanel::GMBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    UIManager::Instance()->ShowUI(UIConfig::GMPanel, UIArgs::Empty());
}

void UIHomPanel::RemoveHandlers() {
    RemoveFrom(gameStartBtn.Get(), MakeCallback<&UIHomPanel::GameStartBtnOnClick>(this));
    RemoveFrom(settingBtn.Get(), MakeCallback<&UIHomPanel::SettingBtnOnClick>(this));
    RemoveFrom(GMBtn.Get(), MakeCallback<&UIHomPanel::GMBtnOnClick>(this));
}

void UIHomPanel::OnDestroy() { RemoveHandlers(); }

void UIHomPanel::Describe(Fields<UIHomPanel>& f) {
    f.Field("levelText", &UIHomPanel::levelText);
    f.Field("moneyText", &UIHomPanel::moneyText);
    f.Field("gameStartBtn", &UIHomPanel::gameStartBtn);
    f.Field("settingBtn", &UIHomPanel::settingBtn);
    f.Field("GMBtn", &UIHomPanel::GMBtn);
}

}  // namespace apogee
