/*
 * Applies one switch to a scene-filled list of objects in a single pass; the state is not kept
 * here, so the caller has to remember whether the list is shown.
 */
#include "screens/hide_or_show_ui.h"

#include "engine/scenes/fields.h"
#include "engine/ui/canvas_group.h"
#include "runtime/component_tool.h"
#include "ui/ui_config.h"

namespace apogee {

std::string HideOrShowUI::GetName() const { return UIConfig::HideOrShowUI; }

void HideOrShowUI::EnableUIList(bool _enable) {
    for (const Ref<GameObject>& item : UIList) {
        GameObject* go = item.Get();
        if (!go) continue;  // an object of the list destroyed since the scene loaded
        CanvasGroup& group = ComponentTool::GetOrAddComponent<CanvasGroup>(*go);
        group.SetAlpha(_enable ? 1.0f : 0.0f);
        // Changes along with the alpha, or an unseen object would go on catching touches.
        group.SetBlocksInput(_enable);
    }
}

void HideOrShowUI::Describe(Fields<HideOrShowUI>& f) { f.Field("UIList", &HideOrShowUI::UIList); }

}  // namespace apogee
