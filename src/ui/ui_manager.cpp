#include "ui/ui_manager.h"

#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"

namespace apogee {

void UIManager::InitUIMessage() {
    m_gobjUIParent = engine().Find("Canvas");
    for (const Ref<UIBase>& element : UIList) AddUIBase(element.Get());
}

void UIManager::AddUIBase(UIBase* uIBase) {
    if (!uIBase) return;
    const std::string name = uIBase->GetName();
    const auto it = m_nameUIDict.find(name);
    if (it != m_nameUIDict.end() && it->second) return;  // the first live registration wins
    m_nameUIDict[name] = uIBase;
}

UIBase* UIManager::GetUIBase(const std::string& uiName) {
    const auto it = m_nameUIDict.find(uiName);
    if (it != m_nameUIDict.end()) {
        if (UIBase* ui = it->second.Get()) return ui;
        m_nameUIDict.erase(it);  // a destroyed element counts as absent
    }
    // Fallback: a template from the UI folder. It is placed in the scene, created inactive (no
    // enabled hook runs until it is shown), under the "Canvas" object (the scene root when there
    // is none), so the element can really be shown; the instance's element is registered under
    // the asked name.
    // A missing template is simply "no such element" (no line); a broken one is reported.
    const std::string path = std::string(m_strUIPath) + uiName;
    if (!engine().resources().Exists(path)) return nullptr;
    GameObject* prefab = engine().resources().Load(path);
    if (!prefab || !prefab->GetComponent<UIBase>()) return nullptr;
    GameObject* parent = m_gobjUIParent.Get();
    GameObject* instance = InstantiateInactive(*prefab, parent ? &parent->transform() : nullptr);
    if (!instance) return nullptr;
    UIBase* ui = instance->GetComponent<UIBase>();
    m_nameUIDict[uiName] = ui;
    return ui;
}

void UIManager::ShowUI(const std::string& uiName, const UIArgs& args) {
    UIBase* ui = GetUIBase(uiName);
    if (!ui) {
        engine().log().Error("ShowUI " + uiName + " 不存在！");
        return;
    }
    if (ui->m_UIStatus == UIStatus::Show) return;
    if (ui->IsIntoStack()) PushStack(ui);
    const UIStatus old = ui->m_UIStatus;
    ui->m_UIStatus = UIStatus::Show;
    if (old == UIStatus::None) {
        ui->OnEnter(args);
        return;
    }
    switch (ui->GetShowType()) {
        case UIShowType::PopUp:
            ui->OnEnter(args);
            break;
        case UIShowType::Normal:
            ui->OnResume();
            ui->OnUpdate(args);
            break;
        case UIShowType::Fixed:
            break;
    }
}

void UIManager::HideUI(const std::string& uiName) {
    UIBase* ui = GetUIBase(uiName);
    if (!ui || ui->m_UIStatus != UIStatus::Show) return;
    ui->m_UIStatus = UIStatus::Hide;
    if (ui->IsIntoStack()) PopStack(ui);
    switch (ui->GetShowType()) {
        case UIShowType::PopUp:
            ui->OnExit();
            break;
        case UIShowType::Normal:
            ui->OnPause();
            break;
        case UIShowType::Fixed:
            break;
    }
}

void UIManager::ExitUI(const std::string& uiName) {
    UIBase* ui = GetUIBase(uiName);
    if (!ui || ui->m_UIStatus != UIStatus::Show) return;
    ui->m_UIStatus = UIStatus::None;
    if (ui->IsIntoStack()) PopStack(ui);
    ui->OnExit();
}

void UIManager::PushStack(UIBase* ui) {
    if (!m_uiStack.empty()) {
        UIBase* top = m_uiStack.back().Get();
        if (top == ui) return;
        if (top) top->OnPause();
    }
    m_uiStack.emplace_back(ui);
}

void UIManager::PopStack(UIBase* ui) {
    if (m_uiStack.empty() || m_uiStack.back().Get() != ui) return;
    m_uiStack.pop_back();
    if (!m_uiStack.empty())
        if (UIBase* top = m_uiStack.back().Get()) top->OnResume();
}

}  // namespace apogee
