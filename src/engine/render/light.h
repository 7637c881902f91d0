#pragma once
// Light: a directional light (the sun). It shines along its transform's forward direction.

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

class Light final : public Component {
    APOGEE_COMPONENT(Light, Component)
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i < 0 ? 0 : i; }
    // The direction the light travels, in world space.
    Vec3 Direction() const;

    static void Describe(Fields<Light>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_color = Color::White();
    float m_intensity = 1;
};

}  // namespace apogee
