// Field descriptions of the UI components, for scene files and cloning.
#include "engine/core/quoted_input.h"
#include "engine/scenes/component_registry.h"
#include "engine/scenes/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_register.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"

namespace apogee {
namespace {

// Icons by their stable names ("gear"), with unknown names refused.
struct IconCodec : PlainCopy<UiIcon> {
    // A result of None is ambiguous, since it stands for both the name "none" and a name that is
    // not known, so the text itself decides: "none" is accepted and a misspelt "gaer" fails with
    // the name quoted in the message. `out` is written only after both checks, so a failed read
    // leaves the icon as it was.
    bool Read(const Json& j, UiIcon& out, FieldReader& r) const {
        std::string name;
        if (!field_json::ReadString(j, name, r)) return false;
        const UiIcon icon = IconFromName(name);
        if (icon == UiIcon::None && name != "none") return r.Fail("unknown icon " + QuoteInput(name));
        out = icon;
        return true;
    }
};

}  // namespace

// The position is not listed because it lives in the object's Transform. The computed rect, its
// scale and the layout pass are left out as well: they are results that the next layout writes
// again.
void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
    f.Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
    f.Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
    f.Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
    f.Property("ignoreSafeArea", &RectTransform::IgnoreSafeArea, &RectTransform::SetIgnoreSafeArea);
}

void Canvas::Describe(Fields<Canvas>& f) {
    // Files hold the text of each pair, not the enumerator's number, so the enum can be reordered
    // freely, but changing a text here stops existing files from matching. The same holds for the
    // other enum tables below.
    f.Property("mode", &Canvas::Mode, &Canvas::SetMode,
               EnumCodec<CanvasMode>({{"Screen", CanvasMode::Screen}, {"World", CanvasMode::World}}));
    f.Property("referenceResolution", &Canvas::ReferenceResolution, &Canvas::SetReferenceResolution);
    f.Property("match", &Canvas::MatchWidthOrHeight, &Canvas::SetMatchWidthOrHeight);
    f.Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder);
    f.Property("fitSafeArea", &Canvas::FitSafeArea, &Canvas::SetFitSafeArea);
}

// These are the group's own settings; their combined effect on the widgets below is not stored
// with them.
void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    f.Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
    f.Property("blocksInput", &CanvasGroup::BlocksInput, &CanvasGroup::SetBlocksInput);
    f.Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable);
}

// Shared by UiImage and UiText through Inherit. The tint is left out on purpose:
// UiSelectable::ApplyTint derives it from the widget's state, so storing it would carry a passing
// pressed or disabled look into a copy.
void UiGraphic::Describe(Fields<UiGraphic>& f) {
    f.Property("color", &UiGraphic::GetColor, &UiGraphic::SetColor);
    f.Property("raycastTarget", &UiGraphic::RaycastTarget, &UiGraphic::SetRaycastTarget);
}

// A sprite is a plain value inside UiImage, not a component, so its public members are bound
// directly and no setter runs.
void UiSprite::Describe(Fields<UiSprite>& f) {
    f.Field("shape", &UiSprite::shape,
            EnumCodec<SpriteShape>({{"Rect", SpriteShape::Rect},
                                    {"Texture", SpriteShape::Texture},
                                    {"RoundedRect", SpriteShape::RoundedRect},
                                    {"Circle", SpriteShape::Circle},
                                    {"Ring", SpriteShape::Ring},
                                    {"Icon", SpriteShape::Icon}}));
    f.Field("texture", &UiSprite::texture);
    // Four numbers in the order of UiRect's members: xMin, yMin, xMax, yMax. For example [0, 0,
    // 0.5, 1] selects the left half of the texture. The codec counts on UiRect being exactly four
    // floats.
    f.Field("uv", &UiSprite::uv, FloatArrayCodec<UiRect, 4>{});
    f.Field("cornerRadius", &UiSprite::cornerRadius);
    f.Field("thickness", &UiSprite::thickness);
    // Icon names are looked up through IconFromName rather than listed in a table here, so there
    // is no second list to keep in step.
    f.Field("icon", &UiSprite::icon, IconCodec{});
}

void UiImage::Describe(Fields<UiImage>& f) {
    f.Inherit<UiGraphic>();
    // The setter replaces the whole sprite at once, while the fields inside it come from
    // UiSprite::Describe.
    f.Property("sprite", &UiImage::Sprite, &UiImage::SetSprite);
    f.Property("fillMethod", &UiImage::GetFillMethod, &UiImage::SetFillMethod,
               EnumCodec<FillMethod>({{"None", FillMethod::None},
                                      {"Horizontal", FillMethod::Horizontal},
                                      {"Vertical", FillMethod::Vertical},
                                      {"Radial", FillMethod::Radial}}));
    f.Property("fillOrigin", &UiImage::GetFillOrigin, &UiImage::SetFillOrigin,
               EnumCodec<FillOrigin>({{"Left", FillOrigin::Left},
                                      {"Right", FillOrigin::Right},
                                      {"Bottom", FillOrigin::Bottom},
                                      {"Top", FillOrigin::Top}}));
    f.Property("fillClockwise", &UiImage::FillClockwise, &UiImage::SetFillClockwise);
    // Going through the setter keeps the 0..1 rule for loaded data too: 1.5 in a file becomes 1
    // and -0.2 becomes 0.
    f.Property("fillAmount", &UiImage::FillAmount, &UiImage::SetFillAmount);
}

void UiText::Describe(Fields<UiText>& f) {
    f.Inherit<UiGraphic>();
    f.Property("text", &UiText::Text, &UiText::SetText);
    f.Property("fontSize", &UiText::FontSize, &UiText::SetFontSize);
    f.Property(
        "align", &UiText::Align, &UiText::SetAlign,
        EnumCodec<TextAlign>({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}}));
    // The middle value is "Middle" here but "Center" for the horizontal alignment; the two words
    // are not interchangeable in files.
    f.Property("valign", &UiText::VAlign, &UiText::SetVAlign,
               EnumCodec<TextVAlign>(
                   {{"Top", TextVAlign::Top}, {"Middle", TextVAlign::Middle}, {"Bottom", TextVAlign::Bottom}}));
    f.Property("wrap", &UiText::Wrap, &UiText::SetWrap);
    f.Property("lineSpacing", &UiText::LineSpacing, &UiText::SetLineSpacing);
    f.Property("effect", &UiText::Effect, &UiText::SetEffect,
               EnumCodec<TextEffect>(
                   {{"None", TextEffect::None}, {"Shadow", TextEffect::Shadow}, {"Outline", TextEffect::Outline}}));
    f.Property("effectColor", &UiText::EffectColor, &UiText::SetEffectColor);
    f.Property("effectDistance", &UiText::EffectDistance, &UiText::SetEffectDistance);
}

void UiSelectable::Describe(Fields<UiSelectable>& f) {
    // This is the widget's own flag, not IsInteractable(), which also depends on canvas groups and
    // on the object being active. Using the combined result would freeze a temporary block into
    // the copy.
    f.Property("interactable", &UiSelectable::Interactable, &UiSelectable::SetInteractable);
    f.Property("normalColor", &UiSelectable::NormalColor, &UiSelectable::SetNormalColor);
    f.Property("pressedColor", &UiSelectable::PressedColor, &UiSelectable::SetPressedColor);
    f.Property("disabledColor", &UiSelectable::DisabledColor, &UiSelectable::SetDisabledColor);
    // Binds the reference itself rather than TargetGraphic(), whose fallback would turn "none set"
    // into an explicit link to the object's own graphic.
    f.Field("targetGraphic", &UiSelectable::m_target);
}

// Adds no fields of its own; the click list holds code callbacks and is not described.
void UiButton::Describe(Fields<UiButton>& f) { f.Inherit<UiSelectable>(); }

void UiSlider::Describe(Fields<UiSlider>& f) {
    f.Inherit<UiSelectable>();
    // Bound as raw references, so unlike SetFillRect and SetHandleRect, filling these in does not
    // move any anchors by itself.
    f.Field("fillRect", &UiSlider::m_fill);
    f.Field("handleRect", &UiSlider::m_handle);
    f.Property("direction", &UiSlider::Direction, &UiSlider::SetDirection,
               EnumCodec<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                           {"RightToLeft", SliderDirection::RightToLeft},
                                           {"BottomToTop", SliderDirection::BottomToTop},
                                           {"TopToBottom", SliderDirection::TopToBottom}}));
    // Loading or cloning sets the value quietly: handlers are the code's, and come later.
    f.Property("value", &UiSlider::Value, &UiSlider::SetValueWithoutNotify);
}

// Only concrete components appear here. UiGraphic and UiSelectable are bases with protected
// constructors and reach files through the types that inherit their fields. A new widget needs
// both a Describe and a line here.
void RegisterUiComponents() {
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<UiImage>();
    ComponentRegistry::Register<UiText>();
    ComponentRegistry::Register<UiButton>();
    ComponentRegistry::Register<UiSlider>();
}

}  // namespace apogee
