/*
 * Keeps the light listed in RenderWorld while enabled; BuildFrame takes the brightest as the sun.
 */
#include "engine/render/light.h"

#include "engine/engine.h"
#include "engine/render/render_world.h"

namespace apogee {

Vec3 Light::Direction() const { return transform().Forward(); }

void Light::OnEnable() { engine().Module<RenderWorld>().Register(*this); }
void Light::OnDisable() { engine().Module<RenderWorld>().Unregister(*this); }

}  // namespace apogee
