/*
 * Registers the eleven gameplay component types in a single call, which has to run before scenes
 * or prefabs using them are loaded. A new component needs its header and a line here.
 * DestoryCanvas is listed although it has no behaviour, because templates carry it.
 */
#include "gameplay/gameplay_register.h"

#include "engine/scenes/component_registry.h"
#include "gameplay/character_control.h"
#include "gameplay/childe_interval.h"
#include "gameplay/create_name_by_accumulator.h"
#include "gameplay/destory_canvas.h"
#include "gameplay/face_to_camera.h"
#include "gameplay/min_rocke.h"
#include "gameplay/obstacle_bridge.h"
#include "gameplay/obstacle_gear.h"
#include "gameplay/obstacle_wall.h"
#include "gameplay/planet.h"
#include "gameplay/target.h"

namespace apogee {

void RegisterGameplayComponents() {
    ComponentRegistry::Register<CharacterControl>();
    ComponentRegistry::Register<MinRocke>();
    ComponentRegistry::Register<Target>();
    ComponentRegistry::Register<ObstacleWall>();
    ComponentRegistry::Register<ObstacleGear>();
    ComponentRegistry::Register<ObstacleBridge>();
    ComponentRegistry::Register<Planet>();
    ComponentRegistry::Register<ChildeInterval>();
    ComponentRegistry::Register<CreateNameByAccumulator>();
    ComponentRegistry::Register<FaceToCamera>();
    ComponentRegistry::Register<DestoryCanvas>();
}

}  // namespace apogee
