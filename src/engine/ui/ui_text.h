#pragma once
// UiText: a string drawn in its rect with a font size (canvas units, em size), colour,
// horizontal and vertical alignment, optional wrapping at the rect's width, and an optional
// shadow or outline in an effect colour. Unwrapped text runs past the rect's sides as needed.
// The laid-out glyphs are kept and rebuilt only when the text, size or width change.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/text_layout.h"
#include "engine/ui/ui_graphic.h"

namespace apogee {

template <class T>
class Fields;

class Font;

enum class TextEffect : uint8_t { None, Shadow, Outline };

class UiText final : public UiGraphic {
    APOGEE_COMPONENT(UiText, UiGraphic)
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string_view text);
    float FontSize() const { return m_params.fontSize; }
    void SetFontSize(float size) { m_params.fontSize = size > 0 ? size : 0; }
    TextAlign Align() const { return m_params.align; }
    void SetAlign(TextAlign align) { m_params.align = align; }
    TextVAlign VAlign() const { return m_valign; }
    void SetVAlign(TextVAlign valign) { m_valign = valign; }
    bool Wrap() const { return m_params.wrap; }
    void SetWrap(bool wrap) { m_params.wrap = wrap; }
    float LineSpacing() const { return m_params.lineSpacing; }
    void SetLineSpacing(float spacing) { m_params.lineSpacing = spacing; }

    TextEffect Effect() const { return m_effect; }
    void SetEffect(TextEffect effect) { m_effect = effect; }
    Color EffectColor() const { return m_effectColor; }
    void SetEffectColor(Color c) { m_effectColor = c; }
    // Shadow: the offset of the shadow; outline: its thickness on each axis.
    Vec2 EffectDistance() const { return m_effectDistance; }
    void SetEffectDistance(Vec2 d) { m_effectDistance = d; }

    // A font of its own; by default the UI system's default font.
    void SetFont(const Font* font) { m_font = font; }
    const Font* GetFont() const;

    // The glyphs laid out for an alignment/wrapping width (the rect width when drawn).
    const TextLayout& LayoutFor(float width) const;
    // Size of the text laid out at `width` (unwrapped when 0): what the rect would need.
    Vec2 PreferredSize(float width = 0) const { return LayoutFor(width).Size(); }

    static void Describe(Fields<UiText>& f);

private:
    std::string m_text;
    TextLayoutParams m_params;
    TextVAlign m_valign = TextVAlign::Middle;
    TextEffect m_effect = TextEffect::None;
    Color m_effectColor{0, 0, 0, 0.5f};
    Vec2 m_effectDistance{2, -2};
    const Font* m_font = nullptr;

    mutable TextLayout m_layout;
    mutable TextLayoutParams m_layoutParams;
    mutable const Font* m_layoutFont = nullptr;
    mutable uint32_t m_layoutVersion = 0;
    uint32_t m_version = 1;
};

}  // namespace apogee
