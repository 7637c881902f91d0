#pragma once
// UIType: a plain descriptor of a UI element (name, template path, stacking, show type).

#include <optional>
#include <string>

#include "ui/ui_enums.h"

namespace apogee {

class UIType {
public:
    // Name defaults to the part of `path` after its last '/' (the whole path without one).
    UIType(std::string path, std::optional<std::string> name, bool isIntoStack, UIShowType uIShowType);
    UIType(std::string name, bool isIntoStack, UIShowType uIShowType);

    const std::string& Name() const { return m_name; }
    // Absent for a descriptor made from a name only.
    const std::optional<std::string>& Path() const { return m_path; }
    bool IsIntoStack() const { return m_isIntoStack; }
    UIShowType ShowType() const { return m_showType; }

private:
    std::string m_name;
    std::optional<std::string> m_path;
    bool m_isIntoStack;
    UIShowType m_showType;
};

}  // namespace apogee
