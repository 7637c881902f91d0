/*
 * Holds a material's colours, floats and textures as lists of named values. Setters overwrite the
 * entry of that name or append one, and getters return a fallback for a missing name without
 * adding it. Each of these setters raises m_version, even for an equal value.
 */
#include "engine/render/material.h"

namespace apogee {

Material::Material(std::string name, ShaderKind shader) : m_name(std::move(name)), m_shader(shader) {}

std::shared_ptr<Material> Material::Create(std::string name, ShaderKind shader) {
    return std::make_shared<Material>(std::move(name), shader);
}

std::shared_ptr<Material> Material::Lit(std::string name, Color color) {
    auto m = Create(std::move(name), ShaderKind::Lit);
    m->SetMainColor(color);
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    // Values become the copy's own, but textures are copied as shared pointers, so both materials
    // use the same Texture objects.
    auto copy = std::make_shared<Material>(*this);
    copy->m_name = m_name + " (Instance)";
    copy->m_version = 1;
    return copy;
}

bool Material::HasColor(std::string_view name) const { return Find(m_colors, name) != nullptr; }

Color Material::GetColor(std::string_view name, Color fallback) const {
    const auto* p = Find(m_colors, name);
    return p ? p->value : fallback;
}

void Material::SetColor(std::string_view name, Color value) {
    ++m_version;
    if (auto* p = Find(m_colors, name)) {
        p->value = value;
        return;
    }
    m_colors.push_back({std::string(name), value});
}

bool Material::HasFloat(std::string_view name) const { return Find(m_floats, name) != nullptr; }

float Material::GetFloat(std::string_view name, float fallback) const {
    const auto* p = Find(m_floats, name);
    return p ? p->value : fallback;
}

void Material::SetFloat(std::string_view name, float value) {
    ++m_version;
    if (auto* p = Find(m_floats, name)) {
        p->value = value;
        return;
    }
    m_floats.push_back({std::string(name), value});
}

bool Material::HasTexture(std::string_view name) const { return Find(m_textures, name) != nullptr; }

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view name) const {
    // The method returns a reference, so a missing name needs an empty pointer that outlives the
    // call.
    static const std::shared_ptr<Texture> kNone;
    const auto* p = Find(m_textures, name);
    return p ? p->value : kNone;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    ++m_version;
    // Setting a null texture keeps the entry, so HasTexture still answers true for that name.
    if (auto* p = Find(m_textures, name)) {
        p->value = std::move(texture);
        return;
    }
    m_textures.push_back({std::string(name), std::move(texture)});
}

}  // namespace apogee
