#pragma once
// One key of an AnimationCurve: a value at a time, with the slopes (value per second) at which
// the curve arrives at it and leaves it. An infinite tangent makes the segment a step.

namespace apogee {

template <class T>
class Fields;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr bool operator==(const Keyframe&) const = default;
    // Fields in files: "time", "value", "inTangent", "outTangent".
    static void Describe(Fields<Keyframe>& f);
};

}  // namespace apogee
