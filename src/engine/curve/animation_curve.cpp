/*
 * Stores keys in ascending time order and evaluates the cubic between the two keys around a given
 * time. Every key enters through Insert, which keeps the order and refuses a second key at the
 * same time. Beside each key sits a flag saying whether its tangents are automatic; edits call
 * RefreshAuto on the keys whose neighbours changed. Evaluate first folds the time into the key
 * range with WrapTime, then finds the segment and blends values and tangents.
 */
#include "engine/curve/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/scenes/fields.h"

namespace apogee {
namespace {

bool Holds(WrapMode mode) { return mode != WrapMode::Loop && mode != WrapMode::PingPong; }

// Distance `d` >= 0 travelled back and forth over a span of `length`.
float PingPong(float d, float length) {
    // One full trip is 2 * length. With length 2, a distance of 3 is on the way back and gives 4 -
    // 3 = 1; a distance of 5 gives 1 again.
    const float m = std::fmod(d, 2 * length);
    return m <= length ? m : 2 * length - m;
}

}  // namespace

void Keyframe::Describe(Fields<Keyframe>& f) {
    f.Field("time", &Keyframe::time);
    f.Field("value", &Keyframe::value);
    f.Field("inTangent", &Keyframe::inTangent);
    f.Field("outTangent", &Keyframe::outTangent);
}

void AnimationCurve::Describe(Fields<AnimationCurve>& f) {
    // Once and Clamp are the same enum value, so both names lead to the same mode.
    const EnumCodec<WrapMode> wrap{{"Default", WrapMode::Default},   {"Once", WrapMode::Once},
                                   {"Clamp", WrapMode::Clamp},       {"Loop", WrapMode::Loop},
                                   {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever}};
    f.Property("keys", &AnimationCurve::Keys, &AnimationCurve::SetKeys);
    f.Property("preWrapMode", &AnimationCurve::PreWrapMode, &AnimationCurve::SetPreWrapMode, wrap);
    f.Property("postWrapMode", &AnimationCurve::PostWrapMode, &AnimationCurve::SetPostWrapMode, wrap);
}

// The list is taken by value, so passing the curve's own Keys() still works after the clear.
void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_keys.clear();
    m_automatic.clear();
    for (const Keyframe& k : keys) Insert(k, false);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) Insert(k, false);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With equal times the slope is 0 and Insert refuses the second key, leaving a single key with
    // value v0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return {{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return {{t0, v, 0, 0}, {t1, v, 0, 0}}; }

int AnimationCurve::AddKey(float time, float value) {
    const int index = Insert({time, value, 0, 0}, true);
    if (index >= 0) {
        // The new key changes the slopes on both sides of it. RefreshAuto ignores indices out of
        // range and keys with explicit tangents, so the ends need no checks here.
        RefreshAuto(index - 1);
        RefreshAuto(index);
        RefreshAuto(index + 1);
    }
    return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const int index = Insert(key, false);
    if (index >= 0) {
        RefreshAuto(index - 1);
        RefreshAuto(index + 1);
    }
    return index;
}

int AnimationCurve::Insert(const Keyframe& key, bool automatic) {
    const auto at =
        std::lower_bound(m_keys.begin(), m_keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    // Times must stay strictly ascending: the binary search in Evaluate and the divisions by time
    // differences depend on it.
    if (at != m_keys.end() && at->time == key.time) return -1;
    const auto index = at - m_keys.begin();
    m_keys.insert(at, key);
    // The flags must be inserted and erased at the same index as the keys, or they would describe
    // the wrong key.
    m_automatic.insert(m_automatic.begin() + index, automatic);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    const Keyframe old = m_keys[static_cast<size_t>(index)];
    const bool wasAuto = m_automatic[static_cast<size_t>(index)];
    // Removing first lets a key keep its own time without clashing with itself. The index returned
    // is therefore the one after reinsertion, which may differ from the one passed in.
    RemoveKey(index);
    const int moved = AddKey(key);
    if (moved < 0) {  // another key holds that time: put the old one back
        // This cannot be refused, since removing the old key has just freed its time. The
        // neighbours are refreshed because RemoveKey had adjusted them to the gap.
        const int back = Insert(old, wasAuto);
        RefreshAuto(back - 1);
        RefreshAuto(back);
        RefreshAuto(back + 1);
        return -1;
    }
    return moved;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    m_keys.erase(m_keys.begin() + index);
    m_automatic.erase(m_automatic.begin() + index);
    // After the erase, index refers to the former right neighbour, so these two calls cover both
    // sides of the gap.
    RefreshAuto(index - 1);
    RefreshAuto(index);
}

void AnimationCurve::SmoothTangents(int index) {
    if (index < 0 || index >= Length()) return;
    m_automatic[static_cast<size_t>(index)] = true;
    RefreshAuto(index);
}

void AnimationCurve::RefreshAuto(int index) {
    const int n = Length();
    if (index < 0 || index >= n || !m_automatic[static_cast<size_t>(index)]) return;
    Keyframe& k = m_keys[static_cast<size_t>(index)];
    auto slope = [this](int a, int b) {
        const Keyframe& ka = m_keys[static_cast<size_t>(a)];
        const Keyframe& kb = m_keys[static_cast<size_t>(b)];
        return (kb.value - ka.value) / (kb.time - ka.time);
    };
    // For an inner key the two slopes are averaged: keys (0, 0), (1, 2) and (3, 2) have slopes 2
    // and 0, so the middle tangent is 1.
    float tangent = 0;
    if (n == 1)
        tangent = 0;
    else if (index == 0)
        tangent = slope(0, 1);
    else if (index == n - 1)
        tangent = slope(n - 2, n - 1);
    else
        tangent = 0.5f * (slope(index - 1, index) + slope(index, index + 1));
    k.inTangent = tangent;
    k.outTangent = tangent;
}

// Maps any time into the range from first to last key. Needs at least one key, which Evaluate
// checks beforehand.
float AnimationCurve::WrapTime(float time) const {
    const float start = m_keys.front().time;
    const float end = m_keys.back().time;
    const float length = end - start;
    if (time < start) {
        if (Holds(m_preWrap) || length <= 0) return start;
        const float back = start - time;
        if (m_preWrap == WrapMode::PingPong) return start + PingPong(back, length);
        const float m = std::fmod(back, length);
        // Looping backwards counts from the end: over keys from 0 to 2, -0.5 becomes 1.5. A whole
        // number of loops lands on start, just as it does past the end, where 4 becomes 0.
        return m == 0 ? start : end - m;
    }
    if (time > end) {
        if (Holds(m_postWrap) || length <= 0) return end;
        const float ahead = time - start;
        if (m_postWrap == WrapMode::PingPong) return start + PingPong(ahead, length);
        return start + std::fmod(ahead, length);
    }
    return time;
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0;
    if (m_keys.size() == 1) return m_keys.front().value;
    time = WrapTime(time);
    // The segment [i, i + 1] holding `time`.
    const auto after =
        std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The search finds the first key later than the time, so the segment starts one before it. A
    // time exactly on a key belongs to the segment that key starts, and the last key's time yields
    // its value directly.
    size_t i = after == m_keys.begin() ? 0 : static_cast<size_t>(after - m_keys.begin()) - 1;
    if (i >= m_keys.size() - 1) return m_keys.back().value;
    const Keyframe& a = m_keys[i];
    const Keyframe& b = m_keys[i + 1];
    // Checked before the blend, where an infinite tangent times a zero weight would give NaN. The
    // value of a holds until b's time is reached.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // a step
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights; at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per
    // unit of time, so they are multiplied by dt to fit the 0 to 1 range of s.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace apogee
