#pragma once
// ObstacleWall: a wall built when it is first enabled from copies of its block template, in
// columns of different heights centred on the wall's origin. Its own trigger box (tag
// "ObstacleWall" on the object) reacts to one contact: GetAreaBox reports the height of the
// wall where the rocket passes and switches the trigger off.

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;
class BoxCollider;
class GameObject;

class ObstacleWall : public Component {
    APOGEE_COMPONENT(ObstacleWall, Component)
public:
    // A wall is built from copies of a block: its size is bounded at load, as the copies cost
    // objects. A column of 10 already takes every stage a rocket can carry.
    static constexpr int kMaxColumnBlocks = 10;
    static constexpr size_t kMaxColumns = 20;

    // Scene fields.
    Ref<GameObject> wallPrefab;      // one block, a child of the wall; hidden once the wall is built
    float wallInterval = 1;          // spacing of the columns, local x units
    float wallHeight = 0.8f;         // height of one block, local y units
    std::vector<int> wallCountList;  // blocks per column, from the lowest x to the highest

    // Run-time state.
    std::vector<Vec3> m_downWallPos;  // foot of each column, (x, 0, 0) in the wall's local space
    Ref<BoxCollider> m_boxCollider;   // the wall's trigger box

    // Builds the columns (once, when the wall is first enabled).
    void Spwaner();
    // The height of the wall where `target` (a world position) passes: the highest column whose
    // band, widened by offset on each side, strictly contains its x in the wall's space; 0
    // outside every band. Switches the trigger off.
    int GetAreaBox(Vec3 target, float offset);

    void Awake() override;
    void Start() override;

    static void Describe(Fields<ObstacleWall>& f);
};

}  // namespace apogee
