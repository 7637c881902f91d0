// Field descriptions of the render components and the codecs of their value types.
#include <nlohmann/json.hpp>

#include "engine/core/quoted_input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/register_render.h"
#include "engine/scenes/component_registry.h"

namespace apogee {

// A shared mesh by primitive name ("Box") or by its name in the mesh library ("RocketStage").
struct MeshCodec {
    using Value = std::shared_ptr<Mesh>;
    // Primitive names are tried before the mesh library, so a library mesh that shares a name such
    // as "Box" cannot be reached from a file. Null is accepted and means no mesh; anything else
    // must be a string.
    bool Read(const Json& j, Value& out, FieldReader& r) const {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        std::string name;
        if (!field_json::ReadString(j, name, r)) return false;
        // The casts rely on PrimitiveType running from 0 without gaps and on kPrimitiveTypeCount
        // matching it. A shape added to the enum without raising the count would not be found
        // here.
        for (int t = 0; t < kPrimitiveTypeCount; ++t)
            if (name == PrimitiveName(static_cast<PrimitiveType>(t))) {
                // Get hands out the one shared mesh of that shape, so two renderers that both name
                // "Box" hold the same Mesh, and a change to its vertices shows in both.
                out = Primitives::Get(static_cast<PrimitiveType>(t));
                return true;
            }
        // The assignment is the test: a null result falls through to the error below, and by then
        // `out` has already been overwritten with null.
        if ((out = MeshLibrary::Find(name))) return true;
        std::string known;
        // The error lists each accepted name. Primitives come first, with no separator before the
        // first one (t is 0), so the library names can all be appended with a leading comma.
        for (int t = 0; t < kPrimitiveTypeCount; ++t)
            known += std::string(t ? ", " : "") + PrimitiveName(static_cast<PrimitiveType>(t));
        for (const std::string& added : MeshLibrary::Names()) known += ", " + added;
        return r.Fail("unknown mesh " + QuoteInput(name) + " (known: " + known + ")");
    }
    // Copies the pointer, not the mesh, so the copied component draws the same Mesh and the
    // FieldCopier has nothing to do.
    void Copy(const Value& from, Value& to, const FieldCopier&) const { to = from; }
};

// A material by library name, or described in place.
struct MaterialCodec {
    using Value = std::shared_ptr<Material>;
    // A string looks up a shared library material, while an object builds a new one. The object
    // form fills a local material and assigns `out` only at the end, so a bad field leaves `out`
    // as it was. A name that is not found leaves it null.
    bool Read(const Json& j, Value& out, FieldReader& r) const {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (j.is_string()) {
            const std::string& name = j.get_ref<const std::string&>();
            out = MaterialLibrary::Find(name);
            return out ? true : r.Fail("no material named " + QuoteInput(name) + " in the material library");
        }
        if (!j.is_object()) return r.Fail("expected a material name or object, got " + field_json::Describe(j));
        // Each object read makes its own material, even when two objects are identical; use a
        // library name to share one. It stays called "Material" unless a "name" field replaces
        // that.
        auto m = Material::Create("Material");
        // Fields are applied in the order the iterator visits them. If both "color" and a "_Color"
        // entry under "colors" are given, the one visited later wins.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            // Has to be a named local: it lasts until the end of this pass, so the key is still in
            // scope while its value is read or refused.
            FieldReader::Scope scope(r, key);
            if (key == "name") {
                std::string name;
                if (!field_json::ReadString(v, name, r)) return false;
                m->SetName(name);
            } else if (key == "shader") {
                ShaderKind s{};
                // The codec is a temporary built for this one read. The setter runs only after a
                // successful read, so the zero value of `s` never reaches the material.
                if (!EnumCodec<ShaderKind>(
                         {{"Lit", ShaderKind::Lit}, {"Unlit", ShaderKind::Unlit}, {"Sky", ShaderKind::Sky}})
                         .Read(v, s, r))
                    return false;
                m->SetShader(s);
            } else if (key == "blend") {
                BlendMode b{};
                if (!EnumCodec<BlendMode>({{"Opaque", BlendMode::Opaque},
                                           {"Alpha", BlendMode::Alpha},
                                           {"Additive", BlendMode::Additive}})
                         .Read(v, b, r))
                    return false;
                m->SetBlend(b);
            } else if (key == "cull") {
                CullMode c{};
                if (!EnumCodec<CullMode>({{"Back", CullMode::Back}, {"Front", CullMode::Front}, {"Off", CullMode::Off}})
                         .Read(v, c, r))
                    return false;
                m->SetCull(c);
            } else if (key == "color") {
                Color c;
                if (!field_json::ReadColor(v, c, r)) return false;
                m->SetMainColor(c);
            } else if (key == "colors" || key == "floats" || key == "textures") {
                // The three maps share one loop, and `key` picks how each value is read:
                // {"floats": {"_Rim": 0.5}} ends up as SetFloat("_Rim", 0.5f).
                if (!v.is_object()) return r.Fail("expected an object of named values, got " + field_json::Describe(v));
                for (auto p = v.begin(); p != v.end(); ++p) {
                    // Nested inside the outer scope, so an entry is placed by both names, such as
                    // "floats" and then "_Rim".
                    FieldReader::Scope inner(r, p.key());
                    if (key == "colors") {
                        Color c;
                        if (!field_json::ReadColor(p.value(), c, r)) return false;
                        m->SetColor(p.key(), c);
                    } else if (key == "floats") {
                        double f = 0;
                        if (!field_json::ReadNumber(p.value(), f, r)) return false;
                        m->SetFloat(p.key(), static_cast<float>(f));
                    } else {
                        std::string name;
                        if (!field_json::ReadString(p.value(), name, r)) return false;
                        auto texture = MaterialLibrary::FindTexture(name);
                        // A texture that is not found fails the whole material instead of leaving
                        // the slot empty.
                        if (!texture) return r.Fail("no texture named " + QuoteInput(name));
                        m->SetTexture(p.key(), std::move(texture));
                    }
                }
            } else {
                // Unknown keys are errors, so a misspelling such as "colour" is reported and not
                // silently ignored. A new field needs its own branch above and its name in this
                // list.
                return r.Fail("unknown material field " + QuoteInput(key) +
                              " (known: name, shader, blend, cull, color, colors, floats, textures)");
            }
        }
        out = std::move(m);
        return true;
    }
    // Shares the material between the original and the copy, so setting a colour on it changes
    // both.
    void Copy(const Value& from, Value& to, const FieldCopier&) const { to = from; }
};

// A number, or [min, max].
template <>
struct DefaultCodec<RandomRange> : PlainCopy<RandomRange> {
    // Takes two forms: [2, 5] becomes the range {2, 5}, in the order written, and a plain 3 goes
    // through the one-value constructor.
    bool Read(const Json& j, RandomRange& out, FieldReader& r) const {
        if (field_json::IsArray(j)) {
            float v[2];
            if (!field_json::ReadFloats(j, v, 2, r)) return false;
            out = {v[0], v[1]};
            return true;
        }
        double v = 0;
        if (!field_json::ReadNumber(j, v, r)) return false;
        out = RandomRange(static_cast<float>(v));
        return true;
    }
};

// [[time, value], ...]
template <>
struct DefaultCodec<LifeCurve> : PlainCopy<LifeCurve> {
    // Keys gather in a local curve that replaces `out` only once all have been read, so a bad key
    // changes nothing. They keep the file's order, and an empty array gives a curve without keys.
    bool Read(const Json& j, LifeCurve& out, FieldReader& r) const {
        if (!field_json::IsArray(j)) return r.Fail("expected [[time, value], ...], got " + field_json::Describe(j));
        LifeCurve c;
        for (size_t i = 0; i < field_json::Size(j); ++i) {
            FieldReader::Scope scope(r, i);
            float key[2];
            if (!field_json::ReadFloats(field_json::At(j, i), key, 2, r)) return false;
            c.keys.push_back({key[0], key[1]});
        }
        out = std::move(c);
        return true;
    }
};

// [[time, colour], ...]
template <>
struct DefaultCodec<LifeGradient> : PlainCopy<LifeGradient> {
    // Works like the curve reader, but a key mixes a number with a colour, so its two parts are
    // read separately instead of as a pair of floats.
    bool Read(const Json& j, LifeGradient& out, FieldReader& r) const {
        if (!field_json::IsArray(j)) return r.Fail("expected [[time, colour], ...], got " + field_json::Describe(j));
        LifeGradient g;
        for (size_t i = 0; i < field_json::Size(j); ++i) {
            FieldReader::Scope scope(r, i);
            const Json& key = field_json::At(j, i);
            // Must come before the reads below, which take entries 0 and 1. The array test goes
            // first so that Size is asked only of an array.
            if (!field_json::IsArray(key) || field_json::Size(key) != 2)
                return r.Fail("expected [time, colour], got " + field_json::Describe(key));
            double t = 0;
            Color c;
            // The || stops at the first failure, so a bad time returns without reading the colour.
            if (!field_json::ReadNumber(field_json::At(key, 0), t, r) ||
                !field_json::ReadColor(field_json::At(key, 1), c, r))
                return false;
            g.keys.push_back({static_cast<float>(t), c});
        }
        out = std::move(g);
        return true;
    }
};

// The quoted names are the file format: renaming a member is free, but renaming a string breaks
// existing content.
void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
    f.Field("time", &ParticleBurst::time);
    f.Field("count", &ParticleBurst::count, InRange(0, 100000));  // 0 to 100,000 particles a burst
    f.Field("cycles", &ParticleBurst::cycles, InRange(0, 1000));  // 0 to 1,000 repeats (below 1: once)
    f.Field("interval", &ParticleBurst::interval);
}

// Fields given no codec use the DefaultCodec of their type. The specialisations for ranges, curves
// and gradients must therefore stay above this function, before anything instantiates them.
void ParticleSettings::Describe(Fields<ParticleSettings>& f) {
    using S = ParticleSettings;
    f.Field("duration", &S::duration);
    f.Field("looping", &S::looping);
    f.Field("playOnAwake", &S::playOnAwake);
    f.Field("startDelay", &S::startDelay);
    f.Field("startLifetime", &S::startLifetime);
    f.Field("startSpeed", &S::startSpeed);
    f.Field("startSize", &S::startSize);
    f.Field("startRotation", &S::startRotation);
    f.Field("angularVelocity", &S::angularVelocity);
    f.Field("startColor", &S::startColor);
    f.Field("startColors", &S::startColors);
    f.Field("gravityModifier", &S::gravityModifier);
    f.Field("drag", &S::drag);
    // Enum fields are written by name, so a new enumerator cannot be used in files until it is
    // added to its table here.
    f.Field("space", &S::space,
            EnumCodec<ParticleSpace>({{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}}));
    f.Field("simulationSpeed", &S::simulationSpeed, InRange(0.0f, 100.0f));  // 0 to 100 times game time
    f.Field("useUnscaledTime", &S::useUnscaledTime);
    f.Field("maxParticles", &S::maxParticles, InRange(0, 100000));  // 0 to 100,000 alive at once
    f.Field("randomSeed", &S::randomSeed);
    f.Field("rateOverTime", &S::rateOverTime, InRange(0.0f, 100000.0f));          // 0 to 100,000 a second
    f.Field("rateOverDistance", &S::rateOverDistance, InRange(0.0f, 100000.0f));  // 0 to 100,000 a unit
    // Each entry is an object with the fields described by ParticleBurst above.
    f.Field("bursts", &S::bursts);
    f.Field("shape", &S::shape,
            EnumCodec<ParticleShape>({{"Cone", ParticleShape::Cone},
                                      {"Sphere", ParticleShape::Sphere},
                                      {"Hemisphere", ParticleShape::Hemisphere},
                                      {"Box", ParticleShape::Box}}));
    f.Field("angle", &S::angle);
    f.Field("radius", &S::radius);
    f.Field("emitFromShell", &S::emitFromShell);
    f.Field("boxSize", &S::boxSize);
    f.Field("sizeOverLifetime", &S::sizeOverLifetime);
    f.Field("colorOverLifetime", &S::colorOverLifetime);
    f.Field("renderMode", &S::renderMode,
            EnumCodec<ParticleRenderMode>({{"Billboard", ParticleRenderMode::Billboard},
                                           {"Stretched", ParticleRenderMode::Stretched},
                                           {"Horizontal", ParticleRenderMode::Horizontal}}));
    f.Field("sprite", &S::sprite,
            EnumCodec<ParticleSprite>({{"SoftDisc", ParticleSprite::SoftDisc},
                                       {"Disc", ParticleSprite::Disc},
                                       {"Ring", ParticleSprite::Ring},
                                       {"Square", ParticleSprite::Square},
                                       {"Spark", ParticleSprite::Spark}}));
    // Offers two of the three blend modes a material accepts: "Opaque" is refused for particles.
    f.Field("blend", &S::blend, EnumCodec<BlendMode>({{"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}}));
    f.Field("lengthScale", &S::lengthScale);
    f.Field("speedScale", &S::speedScale);
}

// Properties go through the getter and setter instead of the member itself, so whatever a setter
// does also applies to values from files.
void Camera::Describe(Fields<Camera>& f) {
    f.Property("fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView);
    f.Property("nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane);
    f.Property("farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane);
    f.Property("clearFlags", &Camera::ClearFlags, &Camera::SetClearFlags,
               EnumCodec<CameraClear>({{"Skybox", CameraClear::Skybox}, {"SolidColor", CameraClear::SolidColor}}));
    f.Property("backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor);
    f.Property("depthTextureMode", &Camera::GetDepthTextureMode, &Camera::SetDepthTextureMode,
               EnumCodec<DepthTextureMode>({{"None", DepthTextureMode::None}, {"Depth", DepthTextureMode::Depth}}));
}

// Mesh and materials name their codecs explicitly, because here a shared_ptr is written as a name
// or a description and not as a plain value.
void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f.Property("mesh", &MeshRenderer::GetMesh, &MeshRenderer::SetMesh, MeshCodec{});
    // ListOf applies the material codec to each entry, so one list may mix library names, objects
    // described in place and nulls.
    f.Property("materials", &MeshRenderer::SharedMaterials, &MeshRenderer::SetSharedMaterials, ListOf(MaterialCodec{}));
    f.Property("castShadows", &MeshRenderer::CastsShadow, &MeshRenderer::SetCastShadow);
    f.Property("shadowScale", &MeshRenderer::ShadowScale, &MeshRenderer::SetShadowScale);
}

void Light::Describe(Fields<Light>& f) {
    f.Property("color", &Light::GetColor, &Light::SetColor);
    f.Property("intensity", &Light::Intensity, &Light::SetIntensity);
}

// The settings travel as one struct through a single setter, nested under "settings" in the file,
// not as separate properties of the component.
void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f.Property("settings", &ParticleSystem::GetSettings, &ParticleSystem::SetSettings);
}

// Each type registered here has its Describe above; a new render component needs both.
void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<Light>();
    ComponentRegistry::Register<ParticleSystem>();
}

}  // namespace apogee
