#pragma once
// MathUtilLite: stateless helpers for display formatting, planar angles and distances, a
// constant-speed step towards a target, float comparison, a random yes/no draw, a wall-clock
// time stamp, hex colours, world-to-screen projection and the easing curves of EaseType.
// All arithmetic is in 32-bit floats. Transcendental functions are evaluated in double and
// rounded to float once, so results are the same with every C library.

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "runtime/ease_type.h"

namespace apogee {

class MathUtilLite {
public:
    MathUtilLite() = default;

    static constexpr Vec3 AxisX{1.0f, 0.0f, 0.0f};
    static constexpr Vec3 AxisY{0.0f, 1.0f, 0.0f};
    static constexpr Vec3 AxisZ{0.0f, 0.0f, 1.0f};
    static constexpr float ONE_DIV_PI = 0.31830987f;
    static constexpr float COS_35 = 0.81915206f;
    static constexpr float COS_45 = 0.70710677f;
    static constexpr float COS_75 = 0.25881907f;
    static constexpr float COS_60 = 0.49999997f;  // the largest float below 0.5, as it always was
    static constexpr float COS_30 = 0.8660254f;
    static constexpr float COS_20 = 0.9396926f;
    static constexpr Vec2 AxisX2D{1.0f, 0.0f};
    static constexpr Vec2 AxisY2D{0.0f, 1.0f};
    static constexpr float EPSILON = 0.001f;

    // --- formatting ---
    // Above a thousand, a million, a billion: the quotient with one decimal and K, M or B
    // ("1.5K", "1000.0K", "1.0M"); otherwise the plain integer.
    static std::string FormatNum(int num);
    // Seconds as "MM:SS" (each part at least two digits: "02:05", "100:00").
    static std::string FormatTime(int num);

    // --- angles (degrees) and distances ---
    // Angle of the direction from -> to on the x/z plane, in (-180, 180].
    static float GetAngleXZ(Vec3 from, Vec3 to);
    static float GetAngleXY(Vec3 from, Vec3 to);
    static float Distance(Vec3 point1, Vec3 point2);
    static float Distance(Vec2 point1, Vec2 point2);
    static float DistanceXZ(Vec3 point1, Vec3 point2);
    static float DistanceXY(Vec3 point1, Vec3 point2);
    static float DistancePow(Vec3 a, Vec3 b);
    static float DistancePow(Vec2 a, Vec2 b);
    // Scales `vec` to unit length in place and returns its former length; a zero vector stays
    // zero and 0 is returned.
    static float Normalize(Vec3& vec);

    // --- motion ---
    // One step of `speed` for `time` from `cur` towards `dest`. When the step reaches or passes
    // `dest`, `isarrive` is set and `dest` itself is returned.
    static Vec3 TryToMoveToPosWithSpeed(Vec3 dest, Vec3 cur, float speed, float time, bool& isarrive);

    // --- comparison and chance ---
    static bool IsEqualFloat(float a, float b, float e) { return std::fabs(a - b) < e; }
    // True with the given probability, drawn from the engine's shared random source.
    static bool Guess(float probability);

    // --- time ---
    // Milliseconds since 1970-01-01 00:00:00 UTC, from the system clock.
    static int64_t GetTimeStamp();

    // --- colours and screen ---
    // An HTML colour text; text that does not parse gives (0, 0, 0, 0).
    static Color Color16ToColor(const std::string& color16);
    // "RRGGBB" (upper-case hex, no '#', no alpha).
    static std::string ColorToColor16(Color color);
    // Screen x and y of a world point through a camera (the engine's Camera, or any type with
    // Vec3 WorldToScreenPoint(Vec3)).
    template <class Camera>
    static Vec2 ProjectToScreen(const Camera& cam, Vec3 point) {
        const Vec3 screen = cam.WorldToScreenPoint(point);
        return {screen.x, screen.y};
    }

    // --- easing ---
    // The curve `easeType` from `start` to `end` at `value`; an unknown type gives 0.
    static float GetEaseValue(EaseType easeType, float start, float end, float value);

    static float easeInQuad(float start, float end, float value);
    static float easeOutQuad(float start, float end, float value);
    static float easeInOutQuad(float start, float end, float value);
    static float easeInCubic(float start, float end, float value);
    static float easeOutCubic(float start, float end, float value);
    static float easeInOutCubic(float start, float end, float value);
    static float easeInQuart(float start, float end, float value);
    static float easeOutQuart(float start, float end, float value);
    static float easeInOutQuart(float start, float end, float value);
    static float easeInQuint(float start, float end, float value);
    static float easeOutQuint(float start, float end, float value);
    static float easeInOutQuint(float start, float end, float value);
    static float easeInSine(float start, float end, float value);
    static float easeOutSine(float start, float end, float value);
    static float easeInOutSine(float start, float end, float value);
    static float easeInExpo(float start, float end, float value);
    static float easeOutExpo(float start, float end, float value);
    static float easeInOutExpo(float start, float end, float value);
    static float easeInCirc(float start, float end, float value);
    static float easeOutCirc(float start, float end, float value);
    static float easeInOutCirc(float start, float end, float value);
    static float linear(float start, float end, float value);
    static float spring(float start, float end, float value);
    static float easeInBounce(float start, float end, float value);
    static float easeOutBounce(float start, float end, float value);
    static float easeInOutBounce(float start, float end, float value);
    static float easeInBack(float start, float end, float value);
    static float easeOutBack(float start, float end, float value);
    static float easeInOutBack(float start, float end, float value);
    static float easeInElastic(float start, float end, float value);
    static float easeOutElastic(float start, float end, float value);
    static float easeInOutElastic(float start, float end, float value);
    // Angles in degrees, the shorter way round (the result is not wrapped into 0..360).
    static float clerp(float start, float end, float value);
    // A decaying oscillation of `amplitude` that is at rest at 0 and at 1.
    static float punch(float amplitude, float value);
};

}  // namespace apogee
