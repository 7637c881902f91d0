#pragma once
// AnimationCurve: a float function of time through keys, with cubic Hermite segments between
// them and wrap modes before the first key and after the last.
//
//   AnimationCurve curve;
//   for (int i = 0; i <= 100; ++i) curve.AddKey(i / 100.0f, ease(i / 100.0f));  // smooth tangents
//   curve.SetPostWrapMode(WrapMode::Once);
//   float v = curve.Evaluate(t);
//
// Keys added with a time and value only get smooth automatic tangents: the mean of the slopes
// to their neighbours (the one slope at either end, so two keys make a straight line). Adding
// or removing a key updates the automatic tangents next to it; keys given with explicit
// tangents keep them.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/curve/keyframe.h"
#include "engine/curve/wrap_mode.h"

namespace apogee {

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys with the tangents given, sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // A key with smooth automatic tangents. Returns its index, or -1 (and changes nothing) when
    // a key already sits at that time.
    int AddKey(float time, float value);
    // A key with its own tangents; same result as above.
    int AddKey(const Keyframe& key);
    // Replaces key `index` (its tangents become explicit); returns its new index, or -1 when
    // another key sits at the new time or the index is out of range.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Recomputes the smooth tangent of key `index` and marks it automatic again.
    void SmoothTangents(int index);

    int Length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const { return m_keys[static_cast<std::size_t>(index)]; }
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    float StartTime() const { return m_keys.empty() ? 0 : m_keys.front().time; }
    float EndTime() const { return m_keys.empty() ? 0 : m_keys.back().time; }

    WrapMode PreWrapMode() const { return m_preWrap; }
    void SetPreWrapMode(WrapMode mode) { m_preWrap = mode; }
    WrapMode PostWrapMode() const { return m_postWrap; }
    void SetPostWrapMode(WrapMode mode) { m_postWrap = mode; }

    // The value at `time`; 0 for a curve without keys, the key's value for a single key.
    float Evaluate(float time) const;

    // Replaces every key (tangents as given), sorted by time; of keys at one time the first stays.
    void SetKeys(std::vector<Keyframe> keys);
    // Fields in files: "keys" (a list of keys), "preWrapMode", "postWrapMode" (by name).
    static void Describe(Fields<AnimationCurve>& f);

    bool operator==(const AnimationCurve&) const = default;

private:
    int Insert(const Keyframe& key, bool automatic);
    void RefreshAuto(int index);
    float WrapTime(float time) const;

    std::vector<Keyframe> m_keys;
    std::vector<bool> m_automatic;  // per key: tangents follow the neighbours
    WrapMode m_preWrap = WrapMode::Once;
    WrapMode m_postWrap = WrapMode::Once;
};

}  // namespace apogee
