#pragma once
// UIResultPanel: the end screen. It shows the success or failure title and one button, "NEXT"
// (sends GameNext) or "RETRY" (sends GameRetry); after a success the launch ruler starts 0.5 s
// after the view is set up. The button always carries exactly one click handler: the one of the
// last result shown.

#include <string>

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_text.h"
#include "ui/ui_panel_base.h"

namespace apogee {

template <class T>
class Fields;

class UIResultPanel : public UIPanelBase {
    APOGEE_COMPONENT(UIResultPanel, UIPanelBase)
public:
    Ref<UiButton> resultBtn;
    Ref<UiText> btnText;
    Ref<UiImage> btnImg;
    Ref<UiImage> resultTitle;
    Ref<UIBase> launchRuler;  // "LaunchRuler"
    UiSprite successBtnSprite;
    UiSprite successTitleSprite;
    UiSprite failBtnSprite;
    UiSprite failTitleSprite;
    // The colours that go with the pictures (a picture here is a shape; its colour is the
    // image's), and the title's words when the scene gives the title a text.
    Color successBtnColor{0.36f, 0.84f, 0.45f, 1.0f};
    Color failBtnColor{1.0f, 0.45f, 0.45f, 1.0f};
    Color successTitleColor{1.0f, 0.8f, 0.25f, 1.0f};
    Color failTitleColor{0.62f, 0.62f, 0.74f, 1.0f};
    Ref<UiText> resultTitleText;
    std::string successTitle = "LEVEL COMPLETE!";
    std::string failTitle = "LEVEL FAILED";
    // A line under the title that says how the run ended: landed on the planet, or out of fuel
    // and how far short of it, or broken apart (ResultNote).
    Ref<UiText> resultNote;

    std::string GetName() const override;
    // args: [success (bool)]
    void OnEnter(const UIArgs& args) override;
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;
    // args: [success (bool)]
    void OnUpdate(const UIArgs& args) override;
    void UpdateView(const UIArgs& args);
    // The line for the run as the scene shows it now.
    static std::string ResultNote(bool success);

    void OnDestroy() override;
    static void Describe(Fields<UIResultPanel>& f);

private:
    void StartRuler();
    void SendNext();
    void SendRetry();
};

}  // namespace apogee
