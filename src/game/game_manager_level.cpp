// GameManager: the set-up of the level scene and the rocket at the play scene's start.
#include <string_view>

#include "engine/engine.h"
#include "engine/scenes/resources.h"
#include "game/game_config.h"
#include "game/game_manager.h"
#include "game/game_scene.h"
#include "gameplay/character_control.h"
#include "runtime/game_even_key.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool.h"
#include "runtime/object_pool_manager.h"
#include "runtime/object_pool_type.h"
#include "screens/hide_or_show_ui.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {

void GameManager::CreatePools() {
    struct PoolDef {
        std::string_view name;
        std::string_view path;
    };
    static constexpr PoolDef kPools[] = {
        {ObjectPoolType::RocketMiddle, ResoucesPath::RocketMiddle},
        {ObjectPoolType::NumberCanvas, ResoucesPath::NumberCanvas},
        {ObjectPoolType::WaterEffect, ResoucesPath::WaterEffect},
        {ObjectPoolType::RocketEffect, ResoucesPath::RocketEffect},
    };
    ObjectPoolManager& pools = ObjectPoolManager::instance();
    for (const PoolDef& def : kPools) {
        ObjectPool* pool = pools.CreateObjectPool<ObjectPool>(def.name);
        // A missing or broken template is reported by the resource loader; the pool then hands
        // out nothing rather than a wrong object.
        if (pool) pool->SetPrefab(engine().resources().Load(def.path));
    }
}

void GameManager::SetUpLevel() {
    // A play scene without its level or rocket cannot be played; each missing part is named once
    // and the rest of the start goes on, so the screens still come up.
    GameObject* sceneObject = engine().Find("GameScene");
    GameScene* gameScene = sceneObject ? sceneObject->GetComponent<GameScene>() : nullptr;
    if (!gameScene) {
        Log::Error("GameManager::InitValue-> no scene object \"GameScene\" with a GameScene component");
    } else {
        m_iMaxLevel = gameScene->GetMaxLevel();
        gameScene->InitScene(m_iCurrentLevel);
        if (CharacterControl* rocket = sceneObject->GetComponentInChildren<CharacterControl>()) {
            rocket->InitValue();
            LogicNodeMgr::Instance()->SendEvent(GameEvenKey::CameraFollowInit, rocket->GetFollowPoint());
        } else {
            Log::Error("GameManager::InitValue-> no CharacterControl under \"GameScene\"");
        }
    }

    auto* uiList = ComponentCast<HideOrShowUI>(UIManager::Instance()->GetUIBase(UIConfig::HideOrShowUI));
    if (!uiList) {
        Log::Error("GameManager::InitValue-> no HideOrShowUI registered as \"HideOrShowUI\"");
        return;
    }
    uiList->EnableUIList(engine().settings().GetInt(GameConfig::UIStatus, GameConfig::DefaultUIStatus) == 1);
}

}  // namespace apogee
