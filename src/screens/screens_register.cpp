/*
 * Enters the screens' component types in the ComponentRegistry, through which scene and prefab
 * files can name them. A new component of the screens needs its own line in
 * RegisterScreensComponents before a scene can use it.
 */
#include "screens/screens_register.h"

#include "engine/scenes/component_registry.h"
#include "screens/climb_gauge.h"
#include "screens/fuel_progress.h"
#include "screens/game_guide.h"
#include "screens/game_progress.h"
#include "screens/hide_or_show_ui.h"
#include "screens/launch_ruler.h"
#include "screens/pop_up_label.h"
#include "screens/ui_game_panel.h"
#include "screens/ui_gm_panel.h"
#include "screens/ui_hom_panel.h"
#include "screens/ui_result_panel.h"
#include "screens/ui_setting_panel.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {
// The UI manager lives with the canvas that holds its elements; the scene fills its list.
void DescribeUIManager(Fields<UIManager>& f) { f.Field("UIList", &UIManager::UIList); }
}  // namespace

void RegisterScreensComponents() {
    // Passes its describe function explicitly, since the field list of UIManager is written in
    // this file; the registrations below pass none.
    ComponentRegistry::Register<UIManager>(&DescribeUIManager);
    ComponentRegistry::Register<GameProgress>();
    ComponentRegistry::Register<FuelProgress>();
    ComponentRegistry::Register<LaunchRuler>();
    ComponentRegistry::Register<GameGuide>();
    ComponentRegistry::Register<HideOrShowUI>();
    ComponentRegistry::Register<UIGamePanel>();
    ComponentRegistry::Register<UIResultPanel>();
    ComponentRegistry::Register<UIHomPanel>();
    ComponentRegistry::Register<UISettingPanel>();
    ComponentRegistry::Register<UIGMPanel>();
    ComponentRegistry::Register<PopUpLabel>();
    ComponentRegistry::Register<ClimbGauge>();
}

}  // namespace apogee
