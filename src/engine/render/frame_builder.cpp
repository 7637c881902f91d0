// RenderWorld::BuildFrame: culling, batching, blob shadows and particle geometry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"

namespace apogee {
namespace {

// Points with Dot(n, p) + d >= 0 are on the inner side. n is not unit length, so the value is a
// scaled distance.
struct Plane {
    Vec3 n;
    float d;
};

// The six planes of the view volume of a GL-style projection (Gribb and Hartmann).
std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
    auto row = [&](int r) { return Vec4{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. With r3 giving w
    // and r0 giving x, r3 + r0 is the plane for x >= -w and r3 - r0 the one for x <= w.
    auto make = [](Vec4 a, Vec4 b, float sign) {
        return Plane{{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z}, a.w + sign * b.w};
    };
    return {make(r3, r0, 1), make(r3, r0, -1), make(r3, r1, 1), make(r3, r1, -1), make(r3, r2, 1), make(r3, r2, -1)};
}

// Rejects a box only when it lies wholly behind one plane. A box outside near a corner of the
// volume can still pass, which costs a draw but loses nothing visible.
bool InFrustum(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        const float reach =
            std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Dot(p.n, b.center) + p.d < -reach) return false;
    }
    return true;
}

// Material state that must match for two draws to share a batch (besides mesh and texture).
bool SameState(const Material& a, const Material& b) {
    if (&a == &b) return true;
    // Colour, emission and _Rim are absent because they travel per instance, so differently tinted
    // objects can share a batch. The properties compared here come from the batch's first
    // material.
    return a.Shader() == b.Shader() && a.Blend() == b.Blend() && a.Cull() == b.Cull() &&
           a.GetFloat("_RimPower", 3) == b.GetFloat("_RimPower", 3) &&
           a.GetFloat("_Gloss", 0.25f) == b.GetFloat("_Gloss", 0.25f) &&
           a.GetFloat("_Shade", 0.45f) == b.GetFloat("_Shade", 0.45f);
}

// Only a sort hint that brings equal states together: Batch decides with SameState, so a collision
// can split batches but not merge different states. The fallbacks must match those in SameState,
// or equal materials could sort apart.
uint64_t StateHash(const Material& m) {
    uint32_t h = 2166136261u;
    auto mix = [&](uint32_t v) { h = (h ^ v) * 16777619u; };
    auto bits = [](float f) { return __builtin_bit_cast(uint32_t, f); };
    mix(static_cast<uint32_t>(m.Blend()));
    mix(static_cast<uint32_t>(m.Cull()));
    mix(bits(m.GetFloat("_RimPower", 3)));
    mix(bits(m.GetFloat("_Gloss", 0.25f)));
    mix(bits(m.GetFloat("_Shade", 0.45f)));
    return h;
}

void CopyMatrix(float* out, const Mat4& m) { std::memcpy(out, &m.m[0][0], sizeof(float) * 16); }

}  // namespace

// Order matters: the light and camera fields are filled before the collectors, which read them
// from the frame for shadow direction, culling and distances.
void RenderWorld::BuildFrame(RenderFrame& frame) {
    frame.Reset();
    frame.settings = m_settings;
    frame.width = std::max(m_engine.input().ScreenWidth(), 1);
    frame.height = std::max(m_engine.input().ScreenHeight(), 1);
    frame.lightDirection = m_settings.defaultLightDirection.Normalized();
    frame.lightColor = m_settings.defaultLightColor;
    // Starts below zero so that a light of intensity 0 still replaces the defaults. With equal
    // intensities the earlier light in the list stays.
    float brightest = -1;
    for (const Light* l : m_lights)
        if (!l->IsDestroyed() && l->Intensity() > brightest) {
            brightest = l->Intensity();
            frame.lightDirection = l->Direction().Normalized();
            frame.lightColor = l->GetColor() * l->Intensity();
            frame.lightColor.a = 1;
        }

    const Camera* camera = MainCamera();
    if (!camera) {
        CollectUi(frame);  // screen canvases show without a camera too
        return;
    }
    frame.hasCamera = true;
    frame.view = camera->WorldToCameraMatrix();
    frame.projection = camera->ProjectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    frame.cameraPosition = camera->transform().Position();
    frame.nearClip = camera->NearClipPlane();
    frame.farClip = camera->FarClipPlane();
    frame.depthMode = camera->GetDepthTextureMode();
    frame.clearColor = camera->BackgroundColor();

    CollectRenderers(frame, *camera);
    CollectParticles(frame, *camera);
    CollectUi(frame);
    // Done after CollectRenderers, which is where the sky material gets set.
    if (camera->ClearFlags() == CameraClear::SolidColor) frame.sky = nullptr;
}

void RenderWorld::CollectRenderers(RenderFrame& frame, const Camera& camera) {
    const std::array<Plane, 6> planes = FrustumPlanes(frame.viewProjection);
    const Vec3 eye = frame.cameraPosition;
    m_opaqueItems.clear();
    m_transparentItems.clear();
    const float ground = m_settings.shadowGroundHeight;
    (void)camera;

    for (const MeshRenderer* r : m_renderers) {
        if (r->IsDestroyed()) continue;
        const Mesh* mesh = r->GetMesh().get();
        const Material* first = r->MaterialForSubMesh(0);
        // Submesh 0's material decides for the whole renderer: without it, the later submeshes are
        // not drawn either.
        if (!first) continue;
        // Checked before the mesh, so a sky renderer needs none. The first one in the list wins,
        // and it is neither counted nor culled.
        if (first->Shader() == ShaderKind::Sky) {
            if (!frame.sky) frame.sky = first;
            continue;
        }
        if (!mesh) continue;
        ++frame.stats.renderers;
        const Mat4 model = r->transform().LocalToWorldMatrix();
        const Bounds bounds = mesh->LocalBounds().Transformed(model);

        // Done before the frustum test on the object, since its shadow can be on screen while the
        // object itself is not.
        if (r->CastsShadow() && m_settings.blobShadows) {
            const float height = bounds.Min().y - ground;
            const float fade = std::max(m_settings.shadowFadeHeight, 1e-3f);
            // The lower limit is the same as center.y > ground: an object sunk past its middle
            // casts no blob.
            if (height > -bounds.extents.y && height < fade) {
                // With a fade height of 10 and the box bottom 5 above ground, lift is 0.5: the
                // radius grows by 17.5 percent and the strength halves. A partly sunk box has lift
                // 0.
                const float lift = Clamp01(height / fade);
                const float radius =
                    std::max(bounds.extents.x, bounds.extents.z) * 1.5f * r->ShadowScale() * (1 + 0.35f * lift);
                // Slid along the sunlight as the object rises, as a real shadow would be.
                const Vec3 sun = frame.lightDirection;
                // Distance along the light until it has dropped by height. With sun (0.6, -0.8, 0)
                // and height 4, slide is 5 and the blob moves 3 in x. Near-horizontal light would
                // throw the blob very far, so it then stays straight below.
                const float slide = sun.y < -0.2f ? std::max(height, 0.0f) / -sun.y : 0.0f;
                const BlobShadow blob{{bounds.center.x + sun.x * slide, ground, bounds.center.z + sun.z * slide},
                                      radius,
                                      m_settings.shadowStrength * (1 - lift)};
                if (blob.alpha > 0.003f && InFrustum(planes, Bounds{blob.center, {radius, 0.01f, radius}}))
                    frame.shadows.push_back(blob);
            }
        }

        if (!InFrustum(planes, bounds)) continue;
        ++frame.stats.visible;
        const float distance = Distance(eye, bounds.center);
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            const Material* mat = r->MaterialForSubMesh(s);
            if (!mat || mesh->SubMeshes()[static_cast<size_t>(s)].indexCount == 0 || mat->Shader() == ShaderKind::Sky)
                continue;
            DrawItem item;
            item.mesh = mesh;
            item.subMesh = s;
            item.material = mat;
            item.texture = mat->MainTexture().get();
            item.distance = distance;
            // Counts both lists, so the value is unique within the call and makes the sorts
            // deterministic. The key that follows cuts mesh ids to 24 bits and submeshes to 4; a
            // clash there can only cost batches, as Batch compares the real values.
            item.order = static_cast<uint32_t>(m_opaqueItems.size() + m_transparentItems.size());
            // Program, then mesh, then state: batches of one program stay together.
            item.key = (static_cast<uint64_t>(mat->Shader()) << 60) |
                       (static_cast<uint64_t>(mesh->Id() & 0xffffff) << 36) | (static_cast<uint64_t>(s & 0xf) << 32) |
                       ((StateHash(*mat) ^ (item.texture ? item.texture->Id() * 2654435761u : 0)) & 0xffffffffu);
            // CopyMatrix fills item.data.model; the rest of item.data is written just below.
            // cppcheck-suppress uninitvar
            CopyMatrix(item.data.model, model);
            const Color c = mat->MainColor();
            const Color e = mat->GetColor("_EmissionColor", Color::Black());
            const float color[4] = {c.r, c.g, c.b, c.a};
            const float emission[4] = {e.r, e.g, e.b, mat->GetFloat("_Rim", 0.35f)};
            std::memcpy(item.data.color, color, sizeof(color));
            std::memcpy(item.data.emission, emission, sizeof(emission));
            (mat->IsTransparent() ? m_transparentItems : m_opaqueItems).push_back(item);
        }
    }
    Batch(m_opaqueItems, frame.opaque, frame, false);
    Batch(m_transparentItems, frame.transparent, frame, true);
    // Strongest shadow first: the backend lets the first blob over a pixel win.
    std::sort(frame.shadows.begin(), frame.shadows.end(),
              [](const BlobShadow& a, const BlobShadow& b) { return a.alpha > b.alpha; });
    frame.stats.shadows = static_cast<int>(frame.shadows.size());
}

// Sorts the items, then joins each one to the previous batch if mesh, submesh, texture and state
// agree. Only neighbours join, so transparent draws keep their far-to-near order: A, B, A by
// distance makes three batches, while an opaque A, A, B makes two.
void RenderWorld::Batch(std::vector<DrawItem>& items, std::vector<MeshBatch>& out, RenderFrame& frame,
                        bool sortByDistance) {
    // Plain sorts with the list order as the last key: stable, and no scratch memory.
    if (sortByDistance) {
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
        });
    } else {
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.key != b.key ? a.key < b.key : a.order < b.order;
        });
    }
    for (const DrawItem& item : items) {
        MeshBatch* last = out.empty() ? nullptr : &out.back();
        const bool joins = last && last->mesh == item.mesh && last->subMesh == item.subMesh &&
                           last->texture == item.texture && SameState(*last->material, *item.material);
        if (!joins) {
            out.push_back({item.mesh, item.subMesh, item.material, item.texture,
                           static_cast<uint32_t>(frame.instances.size()), 0});
            // push_back may move the vector's storage, so the pointer is taken again.
            last = &out.back();
            ++frame.stats.batches;
        }
        frame.instances.push_back(item.data);
        ++last->instanceCount;
        ++frame.stats.instances;
    }
}

// Writes four vertices per drawn particle and groups systems into batches by blend mode. Sorting
// is by system first, then by particle within it, so particles of two overlapping systems do not
// interleave.
void RenderWorld::CollectParticles(RenderFrame& frame, const Camera& camera) {
    const Quat camRot = camera.transform().Rotation();
    const Vec3 right = camRot * Vec3::Right(), up = camRot * Vec3::Up();
    const Vec3 eye = frame.cameraPosition;

    m_systemOrder.clear();
    for (uint32_t i = 0; i < m_particles.size(); ++i) {
        const ParticleSystem* ps = m_particles[i];
        if (!ps->IsDestroyed() && ps->ParticleCount() > 0)
            m_systemOrder.emplace_back(Distance(eye, ps->transform().Position()), i);
    }
    // Alpha-blended systems back to front, then the additive ones (their order does not matter).
    std::sort(m_systemOrder.begin(), m_systemOrder.end(), [&](const auto& a, const auto& b) {
        const bool addA = m_particles[a.second]->Settings().blend == BlendMode::Additive;
        const bool addB = m_particles[b.second]->Settings().blend == BlendMode::Additive;
        // True when only b is additive, which puts the other systems first. With the blend reduced
        // to two kinds below, one call opens at most two batches.
        if (addA != addB) return addB;
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    for (const auto& [systemDistance, systemIndex] : m_systemOrder) {
        const ParticleSystem* ps = m_particles[systemIndex];
        const ParticleSettings& s = ps->Settings();
        const BlendMode blend = s.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha;
        // Each quad adds four vertices, so the vertex count divided by four is the index of the
        // batch's first quad.
        if (frame.particleBatches.empty() || frame.particleBatches.back().blend != blend)
            frame.particleBatches.push_back({blend, static_cast<uint32_t>(frame.particleVertices.size() / 4), 0});
        ParticleBatch& batch = frame.particleBatches.back();

        const bool local = s.space == ParticleSpace::Local;
        const Mat4 toWorld = local ? ps->transform().LocalToWorldMatrix() : Mat4{};
        const std::vector<Particle>& particles = ps->Particles();
        m_particleOrder.clear();
        for (uint32_t i = 0; i < particles.size(); ++i) {
            const Vec3 p = local ? toWorld.MultiplyPoint3x4(particles[i].position) : particles[i].position;
            m_particleOrder.emplace_back((p - eye).SqrLength(), i);
        }
        if (blend == BlendMode::Alpha)
            std::sort(m_particleOrder.begin(), m_particleOrder.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });

        const float sprite = static_cast<float>(s.sprite);
        for (const auto& [d2, index] : m_particleOrder) {
            const Particle& p = particles[index];
            const Vec3 pos = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            const float size = ps->SizeOf(p);
            const Color color = ps->ColorOf(p);
            if (size <= 0 || color.a <= 0.002f) continue;
            const float half = size * 0.5f;
            const float cr = std::cos(p.rotation * kDeg2Rad), sr = std::sin(p.rotation * kDeg2Rad);
            Vec3 axisA, axisB;  // half extents of the quad along its two sides
            Vec3 center = pos;
            switch (s.renderMode) {
                case ParticleRenderMode::Billboard:
                    // Turns the camera's right and up within the screen plane: at 90 degrees axisA
                    // points along up and axisB along -right.
                    axisA = (right * cr + up * sr) * half;
                    axisB = (up * cr - right * sr) * half;
                    break;
                case ParticleRenderMode::Horizontal:
                    axisA = Vec3{cr, 0, sr} * half;
                    axisB = Vec3{-sr, 0, cr} * half;
                    break;
                case ParticleRenderMode::Stretched: {
                    const Vec3 v = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
                    const Vec3 toEye = (eye - pos).Normalized();
                    // Velocity without its part along the view line, so the quad can stretch along
                    // it and still face the eye. Flying straight at the eye leaves almost nothing
                    // to normalise, hence the plain camera-facing square.
                    const Vec3 along = v - toEye * Dot(v, toEye);
                    if (along.SqrLength() < 1e-8f) {
                        axisA = right * half;
                        axisB = up * half;
                        break;
                    }
                    const Vec3 dir = along.Normalized();
                    // Uses the full speed, not just the part seen across the view. Size 0.2,
                    // lengthScale 2, speed 10 and speedScale 0.05 give 0.4 + 0.5 = 0.9, and the
                    // centre then sits 0.45 behind the particle.
                    const float length = size * s.lengthScale + v.Length() * s.speedScale;
                    axisA = Cross(dir, toEye).Normalized() * half;
                    axisB = dir * (length * 0.5f);
                    center = pos - dir * (length * 0.5f);  // the head leads, the tail trails
                    break;
                }
            }
            const uint32_t packed = PackColor(color);
            // Corners go round the quad, axisA along u and axisB along v; the first-quad index
            // above relies on exactly four per particle.
            frame.particleVertices.push_back({center - axisA - axisB, {0, 0}, packed, sprite});
            frame.particleVertices.push_back({center + axisA - axisB, {1, 0}, packed, sprite});
            frame.particleVertices.push_back({center + axisA + axisB, {1, 1}, packed, sprite});
            frame.particleVertices.push_back({center - axisA + axisB, {0, 1}, packed, sprite});
            ++batch.quadCount;
            ++frame.stats.particles;
        }
    }
    // A batch whose particles were all skipped for size or alpha has no quads and is dropped.
    std::erase_if(frame.particleBatches, [](const ParticleBatch& b) { return b.quadCount == 0; });
}

}  // namespace apogee
