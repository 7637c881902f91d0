/*
 * Forwards each call on a handle to its manager, after Find has checked that the tween still
 * exists; a default handle has no manager and does nothing.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_manager.h"

namespace apogee {

Tween Tween::SetEase(Ease ease) const {
    if (auto* s = m_manager ? m_manager->Find(*this) : nullptr) s->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // Ignored once the tween has begun, since the delay is spent and the start values are read by
    // then.
    if (auto* s = m_manager ? m_manager->Find(*this) : nullptr; s && !s->begun) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween Tween::SetSpeedBased() const {
    if (auto* s = m_manager ? m_manager->Find(*this) : nullptr; s && !s->begun) s->speedBased = true;
    return *this;
}

Tween Tween::OnComplete(TweenCallback callback) const {
    if (auto* s = m_manager ? m_manager->Find(*this) : nullptr) s->onComplete = std::move(callback);
    return *this;
}

bool Tween::IsActive() const { return m_manager && m_manager->Find(*this); }

void Tween::Kill() const {
    if (IsActive()) m_manager->Finish(m_index, false);
}

void Tween::Complete() const {
    if (IsActive()) m_manager->Finish(m_index, true);
}

}  // namespace apogee
