#pragma once
// UISettingPanel: sound and haptics switches and the two legal links. A click on a switch plays
// its knob along its curve to the other side (x = -53 on, 53 off); only when the move ends does
// the new value go to the game manager (SettingSuound / SettingHaptics) and the switch re-arm
// the other way with the matching picture. The links open the privacy-policy and user-terms
// pages in the platform's browser; only https addresses are opened.

#include <string>

#include "engine/objects/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprite.h"
#include "ui/ui_animation.h"
#include "ui/ui_panel_base.h"

namespace apogee {

template <class T>
class Fields;

class UISettingPanel : public UIPanelBase {
    APOGEE_COMPONENT(UISettingPanel, UIPanelBase)
public:
    static constexpr float kKnobOnX = -53.0f;
    static constexpr float kKnobOffX = 53.0f;
    // The build's page addresses (APOGEE_PRIVACY_URL / APOGEE_TERMS_URL), or the ones a program
    // set (the web page's own); a scene may set others.
    static const char* DefaultPrivacyPolicyUrl();
    static const char* DefaultUserTermsUrl();
    // Replaces the defaults for panels made from then on; an empty address keeps the build's.
    static void SetDefaultUrls(std::string privacyPolicy, std::string userTerms);

    Ref<UiButton> closeBtn;
    Ref<UiButton> soundBtn;
    Ref<UiButton> hapticsBtn;
    Ref<UiButton> privacyPolicyBtn;
    Ref<UiButton> userTermsBtn;
    Ref<UiImage> soundBtnImg;  // the sound knob
    UiSprite soundOn;
    UiSprite soundOff;
    Ref<UiImage> hapticsBtnImg;  // the haptics knob
    UiSprite hapticsOn;
    UiSprite hapticsOff;
    // The knobs' colours with the on and off pictures, so the two states differ at a glance.
    Color knobOnColor = Color::White();
    Color knobOffColor = Color::White();
    std::string privacyPolicyUrl = DefaultPrivacyPolicyUrl();
    std::string userTermsUrl = DefaultUserTermsUrl();

    // Taken at entry (added when a knob has none).
    Ref<UIAnimation> m_soundAnimation;
    Ref<UIAnimation> m_hapticsAnimation;

    std::string GetName() const override;
    void OnEnter(const UIArgs& args) override;
    void OnPause() override;
    void OnResume() override;
    // Re-arms both switches from the game manager's settings (args are not read).
    void OnUpdate(const UIArgs& args) override;

    void UpdateSoundStatus(bool isSoundOn);
    void UpdateHapticsStatus(bool isHapticsOn);
    void PrivacyPolicyBtnOnClick();
    void UserTermsBtnOnClick();

    void OnExit() override;
    void OnDestroy() override;
    static void Describe(Fields<UISettingPanel>& f);

private:
    bool m_holdsPause = false;  // this panel holds the run's pause (RunPause)
    void CloseBtnOnClick();
    void SoundBtnOnClick();
    void HapticsBtnOnClick();
    void SoundTurnOff();
    void SoundTurnOn();
    void HapticsTurnOff();
    void HapticsTurnOn();
    // Opens `url` when it is an https address; otherwise one warning naming `caller`.
    void OpenLink(const std::string& url, const char* caller);
    void RemoveHandlers();
};

}  // namespace apogee
