#pragma once
// UIHomPanel: the home screen over the level: "Level N", the money, and the start, settings and
// debug buttons. It stays on screen during the run (the rocket closes it when the launch climb
// begins); its start button hides after one press, and once the run has started (the first
// touch hid the start guide) the start button hides and a press does nothing.

#include <string>

#include "engine/objects/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "ui/ui_panel_base.h"

namespace apogee {

template <class T>
class Fields;

class UIHomPanel : public UIPanelBase {
    APOGEE_COMPONENT(UIHomPanel, UIPanelBase)
public:
    Ref<UiText> levelText;
    Ref<UiText> moneyText;
    Ref<UiButton> gameStartBtn;
    Ref<UiButton> settingBtn;
    Ref<UiButton> GMBtn;
    // Whether this build shows the debug button (the build option APOGEE_DEBUG_BUTTON).
    static const bool kShowsDebugButton;

    std::string GetName() const override;
    // args: [level (int), money (int)]
    void OnEnter(const UIArgs& args) override;
    void OnExit() override;

    // True once the first touch of the run has hidden the start guide.
    bool RunStarted();

    void Update() override;
    void OnDestroy() override;
    static void Describe(Fields<UIHomPanel>& f);

private:
    void GameStartBtnOnClick();
    void SettingBtnOnClick();
    void GMBtnOnClick();
    void RemoveHandlers();
    UIBase* Guide();
    static float LevelTextRoom(const UiText& text);

    Ref<UIBase> m_guide;
    float m_levelFontSize = 0;  // the scene's size of the level title, read at the first entry
    bool m_guideSearched = false;
};

}  // namespace apogee
