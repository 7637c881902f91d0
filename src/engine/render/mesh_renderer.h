#pragma once
// MeshRenderer: draws a shared mesh with an array of materials, material i on sub-mesh i (a
// sub-mesh past the end of the array uses the last material). Materials are shared until a
// per-renderer instance is asked for with GetMaterial/GetMaterials.

#include <memory>
#include <vector>

#include "engine/objects/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace apogee {

template <class T>
class Fields;

class MeshRenderer final : public Component {
    APOGEE_COMPONENT(MeshRenderer, Component)
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    // Slot 0, shared: changing it changes every renderer that shares it.
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Slot 0 as this renderer's own instance: copied from the shared one on first use.
    std::shared_ptr<Material> GetMaterial();
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Every slot as this renderer's own instance (a copy of the array the caller may edit and
    // hand back with SetMaterials).
    std::vector<std::shared_ptr<Material>> GetMaterials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }
    // The material drawn on sub-mesh `index`, or nullptr with no materials.
    Material* MaterialForSubMesh(int index) const;

    // Casts a soft blob shadow on the ground plane (RenderSettings).
    bool CastsShadow() const { return m_castShadow; }
    void SetCastShadow(bool cast) { m_castShadow = cast; }
    // Scales the blob's radius (1 = the footprint of the world bounds).
    float ShadowScale() const { return m_shadowScale; }
    void SetShadowScale(float s) { m_shadowScale = s; }

    Bounds WorldBounds() const;

    static void Describe(Fields<MeshRenderer>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Instantiate(size_t slot);

    std::shared_ptr<Mesh> m_mesh;
    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<bool> m_instanced;
    bool m_castShadow = false;
    float m_shadowScale = 1;
};

}  // namespace apogee
