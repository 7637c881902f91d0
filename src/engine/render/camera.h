#pragma once
// Camera: a perspective view from its transform (looking along forward, y up). The main camera
// is the enabled camera on an object tagged "MainCamera", else the first enabled camera.
// Screen points are pixels from the bottom-left of the screen (Input's screen size), with z the
// distance in front of the camera along its forward axis.

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;
class Engine;

enum class CameraClear { Skybox, SolidColor };
enum class DepthTextureMode { None, Depth };

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
    APOGEE_COMPONENT(Camera, Component)
public:
    static Camera* Main(Engine& engine);
    static Camera* Main();  // of Engine::Current()

    float FieldOfView() const { return m_fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = Clamp(degrees, 1.0f, 179.0f); }
    float NearClipPlane() const { return m_near; }
    float FarClipPlane() const { return m_far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    void SetNearClipPlane(float nearPlane) { SetClipPlanes(nearPlane, m_far); }
    void SetFarClipPlane(float farPlane) { SetClipPlanes(m_near, farPlane); }
    CameraClear ClearFlags() const { return m_clear; }
    void SetClearFlags(CameraClear c) { m_clear = c; }
    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color c) { m_background = c; }
    // Whether the camera also renders a depth texture.
    DepthTextureMode GetDepthTextureMode() const { return m_depthMode; }
    void SetDepthTextureMode(DepthTextureMode mode) { m_depthMode = mode; }

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    // x, y in pixels from the bottom-left; z = distance in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // x, y in 0..1 across the screen; z as above.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The point `screen.z` in front of the camera under the pixel (screen.x, screen.y).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const;

    static void Describe(Fields<Camera>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fieldOfView = 60;
    float m_near = 0.3f;
    float m_far = 1000;
    CameraClear m_clear = CameraClear::Skybox;
    Color m_background{0.19f, 0.3f, 0.47f, 1};
    DepthTextureMode m_depthMode = DepthTextureMode::None;
};

}  // namespace apogee
