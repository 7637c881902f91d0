/*
 * Keeps a renderer's mesh and material slots, and registers it with the RenderWorld while it is
 * enabled. Each slot has a flag telling whether its material is this renderer's own clone, and the
 * two lists must stay equally long. Asking for a material through GetMaterial or GetMaterials
 * clones unflagged slots, while setting a shared one clears the flag.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/engine.h"
#include "engine/render/render_world.h"

namespace apogee {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : m_mesh(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

// Touches slot 0 alone. Clearing its flag makes the next GetMaterial clone the new material.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_instanced.push_back(false);
    } else {
        m_materials[0] = std::move(material);
        m_instanced[0] = false;
    }
}

void MeshRenderer::Instantiate(size_t slot) {
    // The flag check makes repeated calls return the same clone, so earlier edits are kept.
    if (slot >= m_materials.size() || m_instanced[slot] || !m_materials[slot]) return;
    m_materials[slot] = m_materials[slot]->Clone();
    m_instanced[slot] = true;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    Instantiate(0);
    return SharedMaterial();
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // Slots that keep the instance this renderer made stay instanced.
    std::vector<bool> instanced(materials.size(), false);
    // Compared slot by slot: a clone moved from slot 0 to slot 1 counts as shared there and is
    // cloned again on request. This must run before m_materials is replaced.
    for (size_t i = 0; i < materials.size() && i < m_materials.size(); ++i)
        instanced[i] = m_instanced[i] && materials[i] == m_materials[i];
    m_materials = std::move(materials);
    m_instanced = std::move(instanced);
}

std::vector<std::shared_ptr<Material>> MeshRenderer::GetMaterials() {
    for (size_t i = 0; i < m_materials.size(); ++i) Instantiate(i);
    return m_materials;
}

Material* MeshRenderer::MaterialForSubMesh(int index) const {
    if (m_materials.empty()) return nullptr;
    // With two materials, index 5 uses slot 1 and -1 uses slot 0. The empty check has to come
    // first, since size() - 1 would wrap around.
    const size_t i = std::min(static_cast<size_t>(index < 0 ? 0 : index), m_materials.size() - 1);
    return m_materials[i].get();
}

Bounds MeshRenderer::WorldBounds() const {
    if (!m_mesh) return {transform().Position(), {}};
    return m_mesh->LocalBounds().Transformed(transform().LocalToWorldMatrix());
}

void MeshRenderer::OnEnable() { engine().Module<RenderWorld>().Register(*this); }
void MeshRenderer::OnDisable() { engine().Module<RenderWorld>().Unregister(*this); }

}  // namespace apogee
