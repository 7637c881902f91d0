#pragma once
// Material: a shader kind, render state and named properties (colours, floats, textures).
// Materials are shared between renderers through std::shared_ptr; a renderer's own copy comes
// from MeshRenderer::GetMaterial (copy on first use, as a per-renderer instance).
//
// Properties each shader reads (others are kept and ignored):
//   Lit    "_Color" albedo, "_MainTex" premultiplied decal painted over the albedo,
//          "_EmissionColor" added glow, "_Rim" rim strength (0.35), "_RimPower" (3),
//          "_Gloss" toon highlight strength (0.25), "_Shade" darkness of the unlit side (0.45)
//   Unlit  "_Color", "_MainTex"
//   Sky    "_Top" upper colour, "_Bottom" lower colour, "_mult" and "_pwer" shaping the blend:
//          colour = lerp(_Bottom, _Top, clamp(h * _mult, 0, 1) ^ _pwer), h = 0 straight down .. 1 up;
//          with fog on it meets the fog colour at the horizon: lerp(fog colour, colour,
//          smoothstep(0, 0.12, y)) for a view direction of height y, all fog colour below it

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace apogee {

enum class ShaderKind : uint8_t { Lit, Unlit, Sky };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };
enum class CullMode : uint8_t { Back, Front, Off };

class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
    static std::shared_ptr<Material> Create(std::string name, ShaderKind shader = ShaderKind::Lit);
    // A lit material of one colour.
    static std::shared_ptr<Material> Lit(std::string name, Color color);
    // An independent copy (name gets " (Instance)").
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    ShaderKind Shader() const { return m_shader; }
    void SetShader(ShaderKind shader) { m_shader = shader; }
    BlendMode Blend() const { return m_blend; }
    void SetBlend(BlendMode blend) { m_blend = blend; }
    CullMode Cull() const { return m_cull; }
    void SetCull(CullMode cull) { m_cull = cull; }
    bool IsTransparent() const { return m_blend != BlendMode::Opaque; }

    bool HasColor(std::string_view name) const;
    // The named colour, or `fallback` when the material has none of that name.
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    void SetColor(std::string_view name, Color value);
    bool HasFloat(std::string_view name) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetFloat(std::string_view name, float value);
    bool HasTexture(std::string_view name) const;
    const std::shared_ptr<Texture>& GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    // Shorthands for "_Color" and "_MainTex".
    Color MainColor() const { return GetColor("_Color"); }
    void SetMainColor(Color c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture>& MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Bumped by every change.
    uint32_t Version() const { return m_version; }

private:
    template <class T>
    struct Property {
        std::string name;
        T value;
    };
    // The named entry of a property list (const or not), or nullptr.
    template <class List>
    static auto Find(List& list, std::string_view name) -> decltype(list.data()) {
        for (auto& p : list)
            if (p.name == name) return &p;
        return nullptr;
    }

    std::string m_name;
    ShaderKind m_shader;
    BlendMode m_blend = BlendMode::Opaque;
    CullMode m_cull = CullMode::Back;
    uint32_t m_version = 1;
    std::vector<Property<Color>> m_colors;
    std::vector<Property<float>> m_floats;
    std::vector<Property<std::shared_ptr<Texture>>> m_textures;
};

}  // namespace apogee
