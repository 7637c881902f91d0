/*
 * Defines plain value types that are copied freely and share no state. Vec3 carries positions,
 * directions and Euler angles alike, so the caller must know which one it holds. Angles become a
 * Quat for combining and blending, and a Quat becomes a Mat4 together with a position and scale.
 * Small operations are inline here, while the longer conversions are only declared.
 */
#pragma once
// Small float vector maths for a left-handed, y-up, z-forward world.
// Euler angles are degrees, applied z (roll), then x (pitch), then y (yaw).

#include <cmath>
#include <numbers>

namespace apogee {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // There is no check for zero: dividing by it yields infinities or NaN.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Compares components exactly, with no tolerance, so computed values that differ by rounding
    // are unequal.
    constexpr bool operator==(const Vec3&) const = default;
    // Any index other than 0 or 1 yields z.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        const float len = Length();
        // Vectors of length 1e-5 or less become zero instead of being blown up into an arbitrary
        // direction. Quat::LookRotation relies on this to detect an unusable direction.
        return len > 1e-5f ? *this / len : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Operand order sets the sign: Cross(Up, Forward) is Right, and swapping them gives the opposite.
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// t is not clamped, so values outside 0..1 extrapolate: from 2 to 4 with t = 1.5 gives 5.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Needs lo <= hi. A NaN fails both comparisons and passes through unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// RGBA colour, four floats in 0..1.
struct Color {
    // Alpha defaults to 1, so a default colour is opaque black, unlike Clear().
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Arithmetic includes alpha and does not clamp: White() + White() has every channel at 2.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
constexpr Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }

// Unit quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    // Compares components, so q and -q are unequal although they rotate identically.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    // The axis may have any usable length but must not be zero. A quaternion stores the half
    // angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    static Quat AngleAxis(float degrees, Vec3 axis) {
        const Vec3 n = axis.Normalized();
        const float half = degrees * kDeg2Rad * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    // Rotation by z, then x, then y (degrees).
    static Quat Euler(Vec3 degrees);
    Vec3 ToEuler() const;  // angles in 0..360, inverse of Euler()
    // Equals the inverse rotation only for a unit quaternion.
    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        const float len = std::sqrt(x * x + y * y + z * z + w * w);
        return len > 0 ? Quat{x / len, y / len, z / len, w / len} : Quat{};
    }
    // Shortest rotation that turns `forward` (z axis) towards `dir` keeping `up` upwards.
    static Quat LookRotation(Vec3 dir, Vec3 up = Vec3::Up());
};

// a * b rotates by b first and then by a, so the order matters.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v without building a matrix; q must be a unit quaternion. For 90 degrees about y and v =
// (0, 0, 1), t is about (1.414, 0, 0), the two added terms are (1, 0, 0) and (0, 0, -1), and the
// result is (1, 0, 0).
constexpr Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Quat Slerp(Quat a, Quat b, float t);

// Column-major 4x4 matrix (m[column][row]), the layout GL expects.
struct Mat4 {
    // Starts as identity. Perspective and Orthographic write only the entries that differ from it.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    Mat4 Inverse() const;
    Vec3 MultiplyPoint(Vec3 p) const;  // with perspective divide
    // Leaves out the divide by w, which suits matrices whose last row is (0, 0, 0, 1), such as
    // those from TRS.
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    Vec4 Multiply(Vec4 v) const;
};
Mat4 operator*(const Mat4& a, const Mat4& b);

// Maps an angle in degrees into [0, 360).
inline float WrapDegrees(float a) {
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 on the next line.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in
    // range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace apogee
