/*
 * Builds UI descriptors either from a template path, with an optional name, or from a name alone.
 */
#include "ui/ui_type.h"

namespace apogee {

UIType::UIType(std::string path, std::optional<std::string> name, bool isIntoStack, UIShowType uIShowType)
    : m_path(std::move(path)), m_isIntoStack(isIntoStack), m_showType(uIShowType) {
    if (name) {
        m_name = std::move(*name);
    } else {
        // Searches m_path because path has been moved from. "/UI/HomePanel" gives "HomePanel".
        const size_t slash = m_path->rfind('/');
        m_name = slash == std::string::npos ? *m_path : m_path->substr(slash + 1);
    }
}

UIType::UIType(std::string name, bool isIntoStack, UIShowType uIShowType)
    : m_name(std::move(name)), m_isIntoStack(isIntoStack), m_showType(uIShowType) {}

}  // namespace apogee
