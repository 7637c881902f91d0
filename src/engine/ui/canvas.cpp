/*
 * Works out how far a canvas is scaled for a screen size, and registers the canvas with the
 * UiSystem while it is enabled.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace apogee {

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (m_reference.x <= 0 || m_reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Twice the width and half the height give 1 and -1, so match 0.5 yields a factor of 1.
    const float logW = std::log2(screen.x / m_reference.x);
    const float logH = std::log2(screen.y / m_reference.y);
    return std::exp2(Lerp(logW, logH, m_match));
}

void Canvas::OnEnable() { engine().Module<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() {
    if (UiSystem* ui = engine().FindModule<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace apogee
