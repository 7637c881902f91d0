#pragma once
// UiButton: raises its click handlers when a finger goes down on it and lifts on it again,
// while it is interactable. A press that slides off and lifts elsewhere does not click.

#include "engine/core/callback.h"
#include "engine/ui/ui_selectable.h"

namespace apogee {

template <class T>
class Fields;

class UiButton final : public UiSelectable {
    APOGEE_COMPONENT(UiButton, UiSelectable)
public:
    using ClickList = CallbackList<void()>;
    ClickList& OnClick() { return m_onClick; }
    const ClickList& OnClick() const { return m_onClick; }

    static void Describe(Fields<UiButton>& f);

protected:
    void OnPointerUp(const UiPointer& pointer) override {
        if (pointer.over && IsInteractable()) m_onClick.Invoke();
    }

private:
    ClickList m_onClick;
};

}  // namespace apogee
