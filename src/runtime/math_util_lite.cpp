/*
 * Turns integers into short display text, and measures, normalises and steps along vectors. Number
 * texts are built by two private helpers, one rounding a scaled quotient to a single decimal, the
 * other padding an integer to two digits. The full distances take the root of the squared ones,
 * and the movement step gets both its direction and its remaining distance from one normalising
 * call. Nothing is stored between calls, but the random draw advances a shared generator and the
 * time stamp reads the system clock.
 */
#include "runtime/math_util_lite.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/random.h"
#include "engine/scenes/html_color.h"

namespace apogee {

namespace {

float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

// `quotient` with one decimal. The float is first written with seven significant digits (all a
// float holds), and that decimal text is rounded half up: 1.05f shows as "1.1", as a reader of
// the seven digits expects, not "1.0" as its binary value (1.04999995...) would give.
std::string OneDecimal(float quotient) {
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(quotient));
    // sci is "[-]d.dddddde[+-]x": a mantissa of seven digits and a decimal exponent.
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    int64_t mantissa = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = mantissa * 10^(exponent - 6); tenths = mantissa * 10^(exponent - 5).
    int64_t tenths = mantissa;
    // For 1.05f the text is "1.050000e+00": mantissa 1050000, shift -5, divisor 100000, so 10
    // tenths with remainder 50000, which rounds up to 11.
    const int shift = exponent - 5;
    if (shift >= 0) {
        // The product fits 64 bits only up to a shift of 11; the quotients from FormatNum stay at
        // or below 1000 and never get here.
        for (int i = 0; i < shift; ++i) tenths *= 10;
    } else if (shift < -7) {
        // Below 0.01 the result can only round to zero, and skipping the division keeps the
        // divisor from overflowing on very small exponents.
        tenths = 0;
    } else {
        int64_t divisor = 1;
        for (int i = 0; i < -shift; ++i) divisor *= 10;
        tenths = mantissa / divisor;
        if ((mantissa % divisor) * 2 >= divisor) ++tenths;
    }
    char out[48];
    // The sign is dropped when the tenths round to zero, so "-0.0" is never shown.
    std::snprintf(out, sizeof out, "%s%lld.%lld", negative && tenths != 0 ? "-" : "",
                  static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
    return out;
}

// An integer with at least two digits after its sign: 5 -> "05", -5 -> "-05", 100 -> "100".
std::string TwoDigits(int value) {
    char out[16];
    // Widened before negating, because the lowest int has no positive counterpart in int.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::snprintf(out, sizeof out, "%s%02lld", value < 0 ? "-" : "", magnitude);
    return out;
}

}  // namespace

std::string MathUtilLite::FormatNum(int num) {
    const float value = static_cast<float>(num);
    // The limits are strict: 1000 stays "1000" while 1001 becomes "1.0K". Negative numbers pass
    // all three tests and print in full.
    if (num > 1000000000) return OneDecimal(value / 1e9f) + "B";
    if (num > 1000000) return OneDecimal(value / 1e6f) + "M";
    if (num > 1000) return OneDecimal(value / 1e3f) + "K";
    return std::to_string(num);
}

std::string MathUtilLite::FormatTime(int num) { return TwoDigits(num / 60) + ":" + TwoDigits(num % 60); }

float MathUtilLite::GetAngleXZ(Vec3 from, Vec3 to) {
    const float dz = (to.z - from.z) + 0.0f;  // -0 becomes +0: straight behind is 180, never -180
    // Measured from +x towards +z, so a target straight along +z gives 90.
    return Atan2(dz, to.x - from.x) * 180.0f / kPi;
}

float MathUtilLite::GetAngleXY(Vec3 from, Vec3 to) { return Atan2(to.y - from.y, to.x - from.x) * 180.0f / kPi; }

float MathUtilLite::Distance(Vec3 point1, Vec3 point2) { return Sqrt(DistancePow(point1, point2)); }

float MathUtilLite::Distance(Vec2 point1, Vec2 point2) { return Sqrt(DistancePow(point1, point2)); }

float MathUtilLite::DistanceXZ(Vec3 point1, Vec3 point2) {
    const float dx = point1.x - point2.x;
    const float dz = point1.z - point2.z;
    return Sqrt(dx * dx + dz * dz);
}

float MathUtilLite::DistanceXY(Vec3 point1, Vec3 point2) {
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return Sqrt(dx * dx + dy * dy);
}

float MathUtilLite::DistancePow(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float MathUtilLite::DistancePow(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

float MathUtilLite::Normalize(Vec3& vec) {
    const float length = Sqrt(vec.x * vec.x + vec.y * vec.y + vec.z * vec.z);
    // The guard avoids dividing by zero, which would fill the vector with NaN.
    if (length > 0.0f) vec *= 1.0f / length;
    return length;
}

Vec3 MathUtilLite::TryToMoveToPosWithSpeed(Vec3 dest, Vec3 cur, float speed, float time, bool& isarrive) {
    Vec3 dir = dest - cur;
    const float dist = Normalize(dir);
    // From here dir has unit length. With 10 left, speed 4 and time 0.5 the step is 2, so it moves
    // on; an exact hit or a zero distance counts as arrived.
    if (speed * time < dist) {
        isarrive = false;
        return cur + (dir * speed) * time;
    }
    isarrive = true;
    return dest;
}

// With 0.25 the draw must exceed 0.75; a draw equal to the threshold is a no.
bool MathUtilLite::Guess(float probability) { return Random::Global().Value() > 1.0f - probability; }

int64_t MathUtilLite::GetTimeStamp() {
    using Millis = std::chrono::duration<double, std::milli>;
    const double ms = std::chrono::duration_cast<Millis>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Rounds to the nearest millisecond instead of truncating.
    return static_cast<int64_t>(std::llround(ms));
}

Color MathUtilLite::Color16ToColor(const std::string& color16) {
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    TryParseHtmlColor(color16, color);  // a failed parse leaves the all-zero colour
    return color;
}

std::string MathUtilLite::ColorToColor16(Color color) { return ToHtmlStringRGB(color); }

}  // namespace apogee
