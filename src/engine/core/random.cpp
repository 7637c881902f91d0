/*
 * Produces repeatable pseudo-random numbers from four 32-bit words of state. InitState spreads one
 * seed over the words, NextUInt advances them, and the other draws are built on NextUInt, so
 * adding or removing a draw changes the results of those that follow.
 */
#include "engine/core/random.h"

#include <cmath>

namespace apogee {
namespace {
// Advances x through the reference, so the second call in InitState yields different bits.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    const uint64_t a = SplitMix(seed);
    const uint64_t b = SplitMix(seed);
    m_s[0] = static_cast<uint32_t>(a);
    m_s[1] = static_cast<uint32_t>(a >> 32);
    m_s[2] = static_cast<uint32_t>(b);
    m_s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero, because NextUInt only shifts, rotates and xors the words.
    if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0) m_s[0] = 1;
}

uint32_t Random::NextUInt() {
    const uint32_t result = Rotl(m_s[1] * 5, 7) * 9;
    const uint32_t t = m_s[1] << 9;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 11);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both ends are reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Scales the draw by multiply and shift: with span 10, a draw of 0x80000000 gives 5, and the
    // largest draw gives 9, so max is not reached.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces evaluate left to right, so x, y and z take their draws in the same order on every
        // compiler.
        const Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrLength() <= 1.0f) return v;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 v = InsideUnitSphere();
        const float len = v.Length();
        // Draws close to the centre are thrown away, since dividing by a tiny length would be
        // inexact or a division by zero.
        if (len > 1e-3f) return v / len;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y <= 1.0f) return v;
    }
}

Random& Random::Global() {
    static Random global;
    return global;
}

}  // namespace apogee
