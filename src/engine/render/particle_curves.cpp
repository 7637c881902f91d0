/*
 * Evaluates curves and gradients with one shared key search that blends linearly between
 * neighbouring keys, holds the end values outside them and needs the keys in ascending time order.
 */
#include "engine/render/particle_curves.h"

namespace apogee {

namespace {
template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25. Two keys at one time make a step:
            // the earlier holds at that time, the later just after.
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return Lerp(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}
}  // namespace

float LifeCurve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.0f, [](const CurveKey& k) { return k.value; });
}

Color LifeGradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color::White(), [](const GradientKey& k) { return k.color; });
}

}  // namespace apogee
