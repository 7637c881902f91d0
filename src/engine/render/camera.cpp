/*
 * Converts between world space, viewport fractions and screen pixels, using the transform, the
 * vertical field of view and the screen size from Input. World points go through the view and then
 * the projection matrix, while the two screen-to-world methods rebuild the offset from the tangent
 * of half the field of view. Enabling and disabling adds the camera to and takes it from
 * RenderWorld, which Main() asks for the main one.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/render_world.h"

namespace apogee {

Camera* Camera::Main(Engine& engine) {
    RenderWorld* world = engine.FindModule<RenderWorld>();
    return world ? world->MainCamera() : nullptr;
}

Camera* Camera::Main() { return Engine::HasCurrent() ? Main(Engine::Current()) : nullptr; }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    m_near = std::max(nearPlane, 0.001f);
    // Measured against the near plane just stored, so the range is never empty: (5, 2) becomes 5
    // and 5.001.
    m_far = std::max(farPlane, m_near + 0.001f);
}

int Camera::PixelWidth() const { return std::max(engine().input().ScreenWidth(), 1); }
int Camera::PixelHeight() const { return std::max(engine().input().ScreenHeight(), 1); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Mat4 Camera::WorldToCameraMatrix() const {
    // Scale is left out, so view depth stays in world units on a scaled object.
    return Mat4::TRS(transform().Position(), transform().Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix() const { return Mat4::Perspective(m_fieldOfView, Aspect(), m_near, m_far); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vec4 clip = ProjectionMatrix().Multiply({view.x, view.y, view.z, 1});
    // Keeps the divisions below finite for a point level with the camera.
    const float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    // Through the pixel on the near plane, in camera space, then to the world.
    const float tanHalf = std::tan(m_fieldOfView * kDeg2Rad * 0.5f);
    const float nx = screen.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float ny = screen.y / static_cast<float>(PixelHeight()) * 2 - 1;
    const Vec3 local{nx * tanHalf * Aspect(), ny * tanHalf, 1};
    const Quat rot = transform().Rotation();
    return {transform().Position(), (rot * local).Normalized()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const float tanHalf = std::tan(m_fieldOfView * kDeg2Rad * 0.5f);
    const float nx = screen.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float ny = screen.y / static_cast<float>(PixelHeight()) * 2 - 1;
    // Scaling x and y by z makes z a depth along forward, not a length along the ray; z = 0 gives
    // the camera position.
    const Vec3 local{nx * tanHalf * Aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
    return transform().Position() + transform().Rotation() * local;
}

void Camera::OnEnable() { engine().Module<RenderWorld>().Register(*this); }
void Camera::OnDisable() { engine().Module<RenderWorld>().Unregister(*this); }

}  // namespace apogee
