/*
 * Runs the settings screen: two animated switches, two links and a close button. OnEnter finds the
 * knob animations, adds the click handlers and arms each switch from GameInfo. A switch then goes
 * round a loop: the click starts the armed animation, its end callback sends the new value, and
 * the matching update method arms the move back. The run's pause is held while the panel is
 * entered or resumed and released on pause, exit and destruction, through the one flag
 * m_holdsPause.
 */
#include "screens/ui_setting_panel.h"

#include <string>
#include <utility>

#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "engine/scenes/fields.h"
#include "runtime/component_tool.h"
#include "runtime/game_even_key.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/sound_fx.h"
#include "screens/game_info.h"
#include "screens/run_pause.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

#ifndef APOGEE_PRIVACY_URL
// Used only when the build defines no address of its own. A replacement must also begin with the
// https scheme, or OpenLink refuses it.
#define APOGEE_PRIVACY_URL "https://apogee.example/privacy"
#endif
#ifndef APOGEE_TERMS_URL
#define APOGEE_TERMS_URL "https://apogee.example/terms"
#endif

namespace apogee {
namespace {
// OnExit leaves the handlers on the buttons and only OnDestroy removes them, so a second entry
// finds them already there. Adding them again would make one click act twice.
void AddOnce(UiButton* button, const UiButton::ClickList::Entry& handler) {
    if (button && !button->OnClick().Contains(handler)) button->OnClick().Add(handler);
}
void RemoveFrom(UiButton* button, const UiButton::ClickList::Entry& handler) {
    if (button) button->OnClick().Remove(handler);
}
// Wraps a single callback in a fresh list, the form in which the animation takes its end actions.
CallBack<> One(const CallBackItem<>& item) {
    CallBack<> list;
    list.Add(item);
    return list;
}
// The knob's animation, added when the knob has none; a knob without a curve never moves.
Ref<UIAnimation> KnobAnimation(UiImage* knob, const char* which) {
    // Null gives an empty reference, which the update and click methods check before use.
    if (!knob) return {};
    UIAnimation& animation = ComponentTool::GetOrAddComponent<UIAnimation>(knob->gameObject());
    // A missing curve is only logged: the animation is still returned and armed.
    if (animation.animationCurveShow.Length() < 2)
        Log::Error(std::string("UISettingPanel::OnEnter-> the ") + which + " knob's animation has no curve");
    return &animation;
}
}  // namespace

namespace {
// These hold the current defaults. A panel copies them into its own strings when it is
// constructed, so a later SetDefaultUrls does not alter panels that already exist.
std::string g_privacyUrl = APOGEE_PRIVACY_URL;
std::string g_termsUrl = APOGEE_TERMS_URL;
}  // namespace

// The pointer belongs to the global string, and SetDefaultUrls can invalidate it. Copy the text
// rather than keep the pointer.
const char* UISettingPanel::DefaultPrivacyPolicyUrl() { return g_privacyUrl.c_str(); }
const char* UISettingPanel::DefaultUserTermsUrl() { return g_termsUrl.c_str(); }

// Each address is handled by itself. An empty one goes back to the build's address, even if an
// earlier call had set another.
void UISettingPanel::SetDefaultUrls(std::string privacyPolicy, std::string userTerms) {
    g_privacyUrl = privacyPolicy.empty() ? std::string(APOGEE_PRIVACY_URL) : std::move(privacyPolicy);
    g_termsUrl = userTerms.empty() ? std::string(APOGEE_TERMS_URL) : std::move(userTerms);
}

std::string UISettingPanel::GetName() const { return UIConfig::SettingPanel; }

// The animations must be found before OnUpdate: the update methods return early without one, which
// would leave the switches unarmed. The pause is taken last, once the panel is set up.
void UISettingPanel::OnEnter(const UIArgs& args) {
    m_soundAnimation = KnobAnimation(soundBtnImg.Get(), "sound");
    m_hapticsAnimation = KnobAnimation(hapticsBtnImg.Get(), "haptics");
    AddOnce(closeBtn.Get(), MakeCallback<&UISettingPanel::CloseBtnOnClick>(this));
    AddOnce(soundBtn.Get(), MakeCallback<&UISettingPanel::SoundBtnOnClick>(this));
    AddOnce(hapticsBtn.Get(), MakeCallback<&UISettingPanel::HapticsBtnOnClick>(this));
    AddOnce(privacyPolicyBtn.Get(), MakeCallback<&UISettingPanel::PrivacyPolicyBtnOnClick>(this));
    AddOnce(userTermsBtn.Get(), MakeCallback<&UISettingPanel::UserTermsBtnOnClick>(this));
    OnUpdate(args);
    UIPanelBase::OnEnter(args);
    RunPause::Hold(m_holdsPause);
}

// Changes neither the click handlers nor the pause, so it can run repeatedly while the panel is
// open. It relies on the animation references that OnEnter fills.
void UISettingPanel::OnUpdate(const UIArgs&) {
    UpdateSoundStatus(GameInfo::IsSoundOn());
    UpdateHapticsStatus(GameInfo::IsHapticsOn());
}

void UISettingPanel::OnPause() {
    RunPause::Release(m_holdsPause);
    UIPanelBase::OnPause();
    gameObject().SetActive(false);
}

// Takes back the pause that OnPause gave up, using the same flag.
void UISettingPanel::OnResume() {
    UIPanelBase::OnResume();
    gameObject().SetActive(true);
    RunPause::Hold(m_holdsPause);
}

// Shows the given state and prepares the next click, without starting any movement. When sound is
// on, the move is armed from x = -53 to x = 53 with SoundTurnOff at its end; when off, the same
// 106 units the other way with SoundTurnOn. The end callback must always be the opposite of the
// state shown, or a click would send the value already set.
void UISettingPanel::UpdateSoundStatus(bool isSoundOn) {
    if (UiImage* knob = soundBtnImg.Get()) {
        knob->SetSprite(isSoundOn ? soundOn : soundOff);
        knob->SetColor(isSoundOn ? knobOnColor : knobOffColor);
    }
    UIAnimation* animation = m_soundAnimation.Get();
    if (!animation) return;
    if (isSoundOn)
        animation->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalPosition, {kKnobOnX, 0, 0},
                                           {kKnobOffX, 0, 0}, One(MakeCallback<&UISettingPanel::SoundTurnOff>(this)));
    else
        animation->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalPosition, {kKnobOffX, 0, 0},
                                           {kKnobOnX, 0, 0}, One(MakeCallback<&UISettingPanel::SoundTurnOn>(this)));
}

// Works as UpdateSoundStatus does, on the haptics knob and its own animation, so the two switches
// can move independently.
void UISettingPanel::UpdateHapticsStatus(bool isHapticsOn) {
    if (UiImage* knob = hapticsBtnImg.Get()) {
        knob->SetSprite(isHapticsOn ? hapticsOn : hapticsOff);
        knob->SetColor(isHapticsOn ? knobOnColor : knobOffColor);
    }
    UIAnimation* animation = m_hapticsAnimation.Get();
    if (!animation) return;
    if (isHapticsOn)
        animation->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalPosition, {kKnobOnX, 0, 0},
                                           {kKnobOffX, 0, 0}, One(MakeCallback<&UISettingPanel::HapticsTurnOff>(this)));
    else
        animation->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalPosition, {kKnobOffX, 0, 0},
                                           {kKnobOnX, 0, 0}, One(MakeCallback<&UISettingPanel::HapticsTurnOn>(this)));
}

// Called by the animation when the knob arrives. The new state is passed on directly instead of
// being read back from GameInfo, so the picture does not depend on when the event's receiver
// stores it.
void UISettingPanel::SoundTurnOff() {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::SettingSuound, false);
    UpdateSoundStatus(false);
}

void UISettingPanel::SoundTurnOn() {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::SettingSuound, true);
    UpdateSoundStatus(true);
}

void UISettingPanel::HapticsTurnOff() {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::SettingHaptics, false);
    UpdateHapticsStatus(false);
}

void UISettingPanel::HapticsTurnOn() {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::SettingHaptics, true);
    UpdateHapticsStatus(true);
}

void UISettingPanel::CloseBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    UIManager::Instance()->HideUI(GetName());
}

// Only starts the move; the setting itself changes in the end callback. With no knob animation the
// click makes its sound and nothing is switched.
void UISettingPanel::SoundBtnOnClick() {
    SoundFx::Play(SoundEffect::UiToggle);
    if (UIAnimation* animation = m_soundAnimation.Get()) animation->ShowCurveAnimation();
}

void UISettingPanel::HapticsBtnOnClick() {
    SoundFx::Play(SoundEffect::UiToggle);
    if (UIAnimation* animation = m_hapticsAnimation.Get()) animation->ShowCurveAnimation();
}

void UISettingPanel::PrivacyPolicyBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    OpenLink(privacyPolicyUrl, "PrivacyPolicyBtnOnClick");
}

void UISettingPanel::UserTermsBtnOnClick() {
    SoundFx::Play(SoundEffect::UiClick);
    OpenLink(userTermsUrl, "UserTermsBtnOnClick");
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// It is case-sensitive: a plain http address, an empty string or a scheme in capitals is refused.
// `caller` only labels the log line.
void UISettingPanel::OpenLink(const std::string& url, const char* caller) {
    // Only secure pages: a link edited into something else must not reach the system opener.
    if (url.rfind("https://", 0) != 0) {
        Log::Warn(std::string("UISettingPanel::") + caller + "-> refused to open " + QuoteInput(url) +
                  ": not an https address");
        return;
    }
    if (!engine().browser().OpenUrl(url))
        Log::Warn(std::string("UISettingPanel::") + caller + "-> the browser did not open " + QuoteInput(url));
}

// The callbacks are built anew, so removal relies on two made from the same method and panel
// comparing equal, as AddOnce does. A handler added in OnEnter needs its line here too.
void UISettingPanel::RemoveHandlers() {
    RemoveFrom(closeBtn.Get(), MakeCallback<&UISettingPanel::CloseBtnOnClick>(this));
    RemoveFrom(soundBtn.Get(), MakeCallback<&UISettingPanel::SoundBtnOnClick>(this));
    RemoveFrom(hapticsBtn.Get(), MakeCallback<&UISettingPanel::HapticsBtnOnClick>(this));
    RemoveFrom(privacyPolicyBtn.Get(), MakeCallback<&UISettingPanel::PrivacyPolicyBtnOnClick>(this));
    RemoveFrom(userTermsBtn.Get(), MakeCallback<&UISettingPanel::UserTermsBtnOnClick>(this));
}

void UISettingPanel::OnExit() {
    RunPause::Release(m_holdsPause);
    UIPanelBase::OnExit();
}

// Releases the pause here as well, so a panel destroyed without OnExit does not leave the run
// paused. m_holdsPause tells whether there is still a hold to give back.
void UISettingPanel::OnDestroy() {
    RunPause::Release(m_holdsPause);
    RemoveHandlers();
}

// The knob animations and the pause flag are left out: they are runtime state, set from OnEnter
// onwards.
void UISettingPanel::Describe(Fields<UISettingPanel>& f) {
    f.Field("closeBtn", &UISettingPanel::closeBtn);
    f.Field("soundBtn", &UISettingPanel::soundBtn);
    f.Field("hapticsBtn", &UISettingPanel::hapticsBtn);
    f.Field("privacyPolicyBtn", &UISettingPanel::privacyPolicyBtn);
    f.Field("userTermsBtn", &UISettingPanel::userTermsBtn);
    f.Field("soundBtnImg", &UISettingPanel::soundBtnImg);
    f.Field("soundOn", &UISettingPanel::soundOn);
    f.Field("soundOff", &UISettingPanel::soundOff);
    f.Field("hapticsBtnImg", &UISettingPanel::hapticsBtnImg);
    f.Field("hapticsOn", &UISettingPanel::hapticsOn);
    f.Field("hapticsOff", &UISettingPanel::hapticsOff);
    f.Field("knobOnColor", &UISettingPanel::knobOnColor);
    f.Field("knobOffColor", &UISettingPanel::knobOffColor);
    f.Field("privacyPolicyUrl", &UISettingPanel::privacyPolicyUrl);
    f.Field("userTermsUrl", &UISettingPanel::userTermsUrl);
}

}  // namespace apogee
