#include "gameplay/obstacle_wall.h"

#include <algorithm>

#include "engine/objects/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/scenes/fields.h"
#include "engine/scenes/instantiate.h"
#include "runtime/component_tool.h"
#include "runtime/log.h"

namespace apogee {

void ObstacleWall::Awake() {
    BoxCollider& box = ComponentTool::GetOrAddComponent<BoxCollider>(gameObject());
    box.SetTrigger(true);
    m_boxCollider = box;
}

void ObstacleWall::Start() { Spwaner(); }

void ObstacleWall::Spwaner() {
    m_downWallPos = {};
    const int n = static_cast<int>(wallCountList.size());
    m_downWallPos.reserve(wallCountList.size());
    if (BoxCollider* box = m_boxCollider.Get()) box->SetSize({static_cast<float>(n), 1.0f, 1.1f});
    GameObject* block = wallPrefab.Get();
    if (!block && std::any_of(wallCountList.begin(), wallCountList.end(), [](int count) { return count > 0; }))
        Log::Error("ObstacleWall::Spwaner-> wallPrefab is null");
    for (int c = 0; c < n; ++c) {
        const float x = wallInterval * static_cast<float>(c) - static_cast<float>(n) * 0.5f + wallInterval * 0.5f;
        for (int j = 0; j < wallCountList[static_cast<size_t>(c)] && block; ++j) {
            GameObject* copy = Instantiate(*block, &transform());
            if (!copy) break;  // Instantiate has logged why
            copy->transform().SetLocalPosition({x, wallHeight * static_cast<float>(j), 0.0f});
            // A template the scene keeps hidden still gives visible blocks.
            copy->SetActive(true);
        }
        m_downWallPos.push_back({x, 0.0f, 0.0f});
    }
    if (block) block->SetActive(false);
}

int ObstacleWall::GetAreaBox(Vec3 target, float offset) {
    if (BoxCollider* box = m_boxCollider.Get()) box->SetEnabled(false);
    // The column centres are in the wall's own space: read the rocket's x there too, so a wall
    // that stands off the course's centre line (or turned) still reports the column it meets.
    // For a wall at world x = 0 without rotation this is the world x itself.
    const float x0 = transform().InverseTransformPoint(target).x;
    int best = 0;
    const float b = offset + wallInterval * 0.5f;
    const size_t n = std::min(m_downWallPos.size(), wallCountList.size());
    for (size_t c = 0; c < n; ++c) {
        const float x = m_downWallPos[c].x;
        if (x - b < x0 && x0 < x + b) best = std::max(best, wallCountList[c]);
    }
    return best;
}

void ObstacleWall::Describe(Fields<ObstacleWall>& f) {
    f.Field("wallPrefab", &ObstacleWall::wallPrefab);
    f.Field("wallInterval", &ObstacleWall::wallInterval);
    f.Field("wallHeight", &ObstacleWall::wallHeight);
    f.Field("wallCountList", &ObstacleWall::wallCountList, ListOf(InRange(0, kMaxColumnBlocks), kMaxColumns));
}

}  // namespace apogee
