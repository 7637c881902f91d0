/*
 * Flies a collected pick-up to the rocket and reports its arrival. PickUp attaches it to the
 * update loop, OnUpdate then steps MoveFly, and arrival sends the event that makes
 * CharacterControl try to add a stage.
 */
#include "gameplay/min_rocke.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scenes/fields.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/math_util_lite.h"

namespace apogee {

void MinRocke::PickUp(Transform& parent, Vec3 endLocaPosition) {
    // Off first, so that no later search (this frame or after) finds it again.
    if (Collider* collider = gameObject().GetComponent<Collider>()) collider->SetEnabled(false);
    // The world position is kept, so the flight starts where the pick-up lay; from here on it is
    // measured in the rocket's space and follows its movement.
    transform().SetParent(&parent, true);
    m_bIsFly = true;
    targetPosition = endLocaPosition;
    if (GameObject* effect = locadEffect.Get()) effect->SetActive(false);
    (void)LogicNodeMgr::Instance()->AttachLogic(this, LogicType::Update, 0);
}

void MinRocke::MoveFly() {
    bool arrived = false;
    Transform& t = transform();
    t.SetLocalPosition(MathUtilLite::TryToMoveToPosWithSpeed(targetPosition, t.LocalPosition(), moveSpeed,
                                                             engine().time().DeltaTime(), arrived));
    if (!arrived) return;
    // Cleared before the event, so a further update cannot report the same pick-up twice.
    m_bIsFly = false;
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
    engine().Destroy(gameObject());
}

void MinRocke::OnUpdate() {
    if (m_bIsFly) MoveFly();
}

void MinRocke::OnDestroy() {
    // The check avoids calling on the manager when it is not initialized, as may happen during
    // shutdown.
    if (LogicNodeMgr::IsInitialized()) LogicNodeMgr::Instance()->DetachLogic(this);
}

void MinRocke::Describe(Fields<MinRocke>& f) {
    f.Field("locadEffect", &MinRocke::locadEffect);
    f.Field("moveSpeed", &MinRocke::moveSpeed);
}

}  // namespace apogee
