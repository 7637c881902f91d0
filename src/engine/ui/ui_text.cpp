/*
 * Keeps a text component's string and its laid-out glyphs: SetText raises a version number, and
 * LayoutFor compares that with the one its kept layout was built from.
 */
#include "engine/ui/ui_text.h"

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace apogee {

void UiText::SetText(std::string_view text) {
    if (text == m_text) return;
    m_text.assign(text.data(), text.size());
    ++m_version;
}

const Font* UiText::GetFont() const {
    if (m_font) return m_font;
    return engine().Module<UiSystem>().DefaultFont();
}

const TextLayout& UiText::LayoutFor(float width) const {
    TextLayoutParams params = m_params;
    params.width = width;
    const Font* font = GetFont();
    // Setters for size, alignment and wrapping leave m_version alone, so the parameters are
    // compared as well.
    if (m_layoutVersion != m_version || !(m_layoutParams == params) || m_layoutFont != font) {
        m_layout.Build(font, m_text, params);
        m_layoutParams = params;
        m_layoutFont = font;
        m_layoutVersion = m_version;
    }
    return m_layout;
}

}  // namespace apogee
