#pragma once
// UIBase: every screen and HUD widget. It answers to a fixed name and tells the UI manager how
// it is shown (GetShowType) and whether it goes into the panel stack (IsIntoStack). Only the
// UI manager changes its status.

#include <optional>
#include <string>

#include "engine/objects/component.h"
#include "ui/ui_args.h"
#include "ui/ui_enums.h"
#include "ui/ui_type.h"

namespace apogee {

class UIBase : public Component {
    APOGEE_COMPONENT(UIBase, Component)
public:
    const std::optional<apogee::UIType>& UIType() const { return m_uiType; }
    void SetUIType(std::optional<apogee::UIType> type) { m_uiType = std::move(type); }
    UIStatus CurrentStatus() const { return m_UIStatus; }

    virtual std::string GetName() const = 0;
    virtual UIShowType GetShowType() const { return UIShowType::Normal; }
    virtual bool IsIntoStack() const { return false; }
    virtual void OnEnter(const UIArgs& args) = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual void OnExit() = 0;
    virtual void OnUpdate(const UIArgs& args) = 0;

private:
    friend class UIManager;
    std::optional<apogee::UIType> m_uiType;
    UIStatus m_UIStatus = UIStatus::None;
};

}  // namespace apogee
