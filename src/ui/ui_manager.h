#pragma once
// UIManager: the UI registry (name -> element) and the stack of full-screen panels. Any part
// of the game shows, hides or closes an element by name with an argument array; what that does
// depends on the element's show type and whether it is stacked.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/singleton.h"
#include "ui/ui_base.h"

namespace apogee {

class UIManager : public Singleton<UIManager> {
    APOGEE_COMPONENT(UIManager, Component)
public:
    // The elements to register at start, filled in by the scene.
    std::vector<Ref<UIBase>> UIList;

    void InitUIMessage();
    // The registered element, or one loaded from the UI templates folder (see the .cpp).
    UIBase* GetUIBase(const std::string& uiName);
    void AddUIBase(UIBase* uIBase);
    void ShowUI(const std::string& uiName, const UIArgs& args = {});
    void HideUI(const std::string& uiName);
    void ExitUI(const std::string& uiName);
    void PushStack(UIBase* ui);
    void PopStack(UIBase* ui);

    // Read-only views for tools and tests.
    const std::vector<Ref<UIBase>>& Stack() const { return m_uiStack; }
    GameObject* UIParent() const { return m_gobjUIParent.Get(); }
    static constexpr const char* m_strUIPath = "/UI/";

private:
    std::unordered_map<std::string, Ref<UIBase>> m_nameUIDict;
    std::vector<Ref<UIBase>> m_uiStack;  // top is the back
    Ref<GameObject> m_gobjUIParent;
};

}  // namespace apogee
