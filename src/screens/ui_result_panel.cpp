/*
 * Fills the end screen from one success flag and ties its button to the event that follows.
 * OnEnter and OnUpdate both go through UpdateView, which drops the old click handler, dresses the
 * title and button for the result, adds the matching handler and writes the note. SendNext and
 * SendRetry play the click sound and send their event without changing the panel themselves. After
 * a success a timer calls StartRuler, which enters the launch ruler if the scene has one.
 */
#include "screens/ui_result_panel.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scenes/fields.h"
#include "gameplay/character_control.h"
#include "gameplay/planet.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/sound_fx.h"
#include "runtime/timer.h"
#include "screens/climb_gauge.h"
#include "ui/ui_config.h"

namespace apogee {
namespace {
constexpr float kRulerDelaySeconds = 0.5f;

// Sets shape and colour together, so an image reused for the other result keeps neither from the
// last one. A null image is skipped and the rest of the view is still filled in.
void ShowPicture(UiImage* image, const UiSprite& sprite, Color color) {
    if (!image) return;
    image->SetSprite(sprite);
    image->SetColor(color);
}
}  // namespace

std::string UIResultPanel::GetName() const { return UIConfig::ResultPanel; }

void UIResultPanel::UpdateView(const UIArgs& args) {
    UiButton* button = resultBtn.Get();
    // Every view starts from an empty list. Without this, a failure shown after a success would
    // leave SendNext beside SendRetry, and one click would send both events.
    if (button) button->OnClick().Clear();
    const bool success = args.GetBool(0);
    UiButton::ClickList::Entry handler;
    if (success) {
        Timer::DelayTimer(kRulerDelaySeconds, MakeCallback<&UIResultPanel::StartRuler>(this), TimerType::Once, true);
        ShowPicture(resultTitle.Get(), successTitleSprite, successTitleColor);
        ShowPicture(btnImg.Get(), successBtnSprite, successBtnColor);
        if (UiText* text = btnText.Get()) text->SetText("NEXT");
        if (UiText* title = resultTitleText.Get()) title->SetText(successTitle);
        handler = MakeCallback<&UIResultPanel::SendNext>(this);
    } else {
        ShowPicture(resultTitle.Get(), failTitleSprite, failTitleColor);
        ShowPicture(btnImg.Get(), failBtnSprite, failBtnColor);
        if (UiText* text = btnText.Get()) text->SetText("RETRY");
        if (UiText* title = resultTitleText.Get()) title->SetText(failTitle);
        handler = MakeCallback<&UIResultPanel::SendRetry>(this);
    }
    if (button) button->OnClick().Add(handler);
    if (UiText* note = resultNote.Get()) note->SetText(ResultNote(success));
}

// Failure is tested first, so a failed run reads as broken apart even when the fuel is gone too. A
// success with burnt-out fuel gives the distance rounded to a whole number: 12.6 becomes "13 short
// of the planet". With no rocket or no planet in the scene there is no distance to measure, and a
// success reads as a landing.
std::string UIResultPanel::ResultNote(bool success) {
    Engine& engine = Engine::Current();
    const CharacterControl* rocket = engine.FindObjectOfType<CharacterControl>();
    const Planet* planet = engine.FindObjectOfType<Planet>();
    if (!success) return "The rocket broke apart";
    if (rocket && planet && ClimbGauge::BurntOut(*rocket)) {
        const long short_ = std::lround(ClimbGauge::DistanceToPlanet(*rocket, *planet));
        return "Out of fuel, " + std::to_string(short_) + " short of the planet";
    }
    return "Landed on the planet!";
}

void UIResultPanel::StartRuler() {
    if (UIBase* ruler = launchRuler.Get()) ruler->OnEnter(UIArgs::None());
}

void UIResultPanel::SendNext() {
    SoundFx::Play(SoundEffect::UiClick);
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameNext);
}

void UIResultPanel::SendRetry() {
    SoundFx::Play(SoundEffect::UiClick);
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameRetry);
}

void UIResultPanel::OnEnter(const UIArgs& args) {
    UpdateView(args);
    UIPanelBase::OnEnter(args);
}

void UIResultPanel::OnUpdate(const UIArgs& args) { UpdateView(args); }

void UIResultPanel::OnPause() {
    gameObject().SetActive(false);
    UIPanelBase::OnPause();
}

void UIResultPanel::OnResume() { UIPanelBase::OnResume(); }

void UIResultPanel::OnExit() { UIPanelBase::OnExit(); }

// Clears the whole list, as UpdateView does, so the button keeps no callback bound to the
// destroyed panel.
void UIResultPanel::OnDestroy() {
    if (UiButton* button = resultBtn.Get()) button->OnClick().Clear();
}

// The quoted names are separate from the C++ names: renaming a member leaves its field name as it
// was.
void UIResultPanel::Describe(Fields<UIResultPanel>& f) {
    f.Field("resultBtn", &UIResultPanel::resultBtn);
    f.Field("btnText", &UIResultPanel::btnText);
    f.Field("btnImg", &UIResultPanel::btnImg);
    f.Field("resultTitle", &UIResultPanel::resultTitle);
    f.Field("launchRuler", &UIResultPanel::launchRuler);
    f.Field("successBtnSprite", &UIResultPanel::successBtnSprite);
    f.Field("successTitleSprite", &UIResultPanel::successTitleSprite);
    f.Field("failBtnSprite", &UIResultPanel::failBtnSprite);
    f.Field("failTitleSprite", &UIResultPanel::failTitleSprite);
    f.Field("successBtnColor", &UIResultPanel::successBtnColor);
    f.Field("failBtnColor", &UIResultPanel::failBtnColor);
    f.Field("successTitleColor", &UIResultPanel::successTitleColor);
    f.Field("failTitleColor", &UIResultPanel::failTitleColor);
    f.Field("resultTitleText", &UIResultPanel::resultTitleText);
    f.Field("successTitle", &UIResultPanel::successTitle);
    f.Field("failTitle", &UIResultPanel::failTitle);
    f.Field("resultNote", &UIResultPanel::resultNote);
}

}  // namespace apogee
