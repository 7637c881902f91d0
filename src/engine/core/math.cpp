/*
 * Implements the longer rotation and matrix routines. Rotations are built as quaternions from
 * angles or a view direction, blended by Slerp, and turned into matrices by TRS. Matrices are
 * combined with operator* and applied through Multiply, which the point and vector helpers share
 * and differ only in the w they pass in and what they do with the result. All of it relies on one
 * convention: column vectors, with the rightmost factor applied first.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace apogee {

// The rightmost factor acts first, so this product rolls, then pitches, then yaws. ToEuler assumes
// exactly this order, so the two must change together.
Quat Quat::Euler(Vec3 d) {
    const Quat qz = AngleAxis(d.z, Vec3::Forward());
    const Quat qx = AngleAxis(d.x, Vec3::Right());
    const Quat qy = AngleAxis(d.y, Vec3::Up());
    return qy * qx * qz;
}

// Pitch comes out within 90 degrees of level before wrapping, so the angles can differ from those
// given to Euler while describing the same rotation: (120, 0, 0) comes back as about (60, 180,
// 180).
Vec3 Quat::ToEuler() const {
    // Terms of the rotation matrix R = Ry * Rx * Rz. Its third column is
    // (sin y cos x, -sin x, cos y cos x) and its second row (cos x sin z, cos x cos z, -sin x).
    const float r00 = 1 - 2 * (y * y + z * z);
    const float r01 = 2 * (x * y - w * z);
    const float r02 = 2 * (x * z + w * y);
    const float r12 = 2 * (y * z - w * x);
    const float r20 = 2 * (x * z - w * y);
    const float r21 = 2 * (y * z + w * x);
    const float r22 = 1 - 2 * (x * x + y * y);
    // Yaw from the third column. Near +-90 degrees of pitch its two terms are tiny and rounding
    // decides the angle, so pitch and roll are then taken from full-size terms of the matrix
    // with that yaw removed (Ry(-yaw) * R = Rx * Rz): whatever yaw came out, the three angles
    // rebuild R. At the lock itself roll is folded into yaw.
    const float cx = std::sqrt(r02 * r02 + r22 * r22);
    // In the second branch only the difference of yaw and roll can be recovered: pitch 90, yaw 30,
    // roll 10 gives yaw 20 and roll 0.
    const float ay = cx > 1e-6f ? std::atan2(r02, r22) : std::atan2(-r20, r00);
    const float sy = std::sin(ay);
    const float cy = std::cos(ay);
    const float m00 = cy * r00 - sy * r20;  // cos z
    const float m01 = cy * r01 - sy * r21;  // -sin z
    const float m22 = sy * r02 + cy * r22;  // cos x
    // m22 equals cx up to rounding and so is not negative, which is what keeps the pitch between
    // -90 and 90.
    const float ax = std::atan2(-r12, m22);
    const float az = std::atan2(-m01, m00);
    return {WrapDegrees(ax * kRad2Deg), WrapDegrees(ay * kRad2Deg), WrapDegrees(az * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 dir, Vec3 up) {
    Vec3 f = dir.Normalized();
    // Normalized returns zero for a direction too short to use, and that case ends here as no
    // rotation.
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Cross(up, f);
    if (r.SqrLength() < 1e-10f) r = Vec3::Right();  // looking straight up or down
    r = r.Normalized();
    // Recomputed from f and r so the three axes are perpendicular even when the given up is tilted
    // towards dir.
    const Vec3 u = Cross(f, r);
    // Matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one quaternion component. A positive trace means w is
    // large enough for that; otherwise the largest diagonal term picks x, y or z, which keeps the
    // divisor away from zero.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A dir of (0, 0, -1) has trace -1 and lands here: s is 4 and q is (0, 1, 0, 0), a half
        // turn about y.
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Expects unit quaternions, since the dot product is used as the cosine of the angle between them.
Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs sin(theta) approaches zero and the division below would lose
    // precision. A straight blend is close enough at such small angles, but it shortens the
    // quaternion, hence the normalisation.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Scales first, then rotates, then translates: with no rotation, scale 2 and translation (1, 0,
// 0), the point (1, 0, 0) goes to (3, 0, 0). q must be of unit length.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[0][1] = (2 * (xy + wz)) * s.x;
    r.m[0][2] = (2 * (xz - wy)) * s.x;
    r.m[0][3] = 0;
    r.m[1][0] = (2 * (xy - wz)) * s.y;
    r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    r.m[1][2] = (2 * (yz + wx)) * s.y;
    r.m[1][3] = 0;
    r.m[2][0] = (2 * (xz + wy)) * s.z;
    r.m[2][1] = (2 * (yz - wx)) * s.z;
    r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    r.m[2][3] = 0;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    r.m[3][3] = 1;
    return r;
}

// The view looks along +z and depth maps to -1 at n and +1 at f. With n = 1 and f = 3 the depth
// terms are 2 and -3, so z = 3 gives (6 - 3) / 3 = 1.
Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    const float k = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    r.m[0][0] = k / aspect;
    r.m[1][1] = k;
    r.m[2][2] = (f + n) / (f - n);
    // Copies view z into w, so the later divide by w shrinks distant points.
    r.m[2][3] = 1;
    r.m[3][2] = -2 * f * n / (f - n);
    // A new Mat4 starts as identity, so this 1 has to be cleared or it would be added to w.
    r.m[3][3] = 0;
    return r;
}

// Maps each range to -1..1 and leaves w at 1. For l = 0 and rt = 10, x is scaled by 0.2 and
// shifted by -1. The two ends of a range must differ.
Mat4 Mat4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0][0] = 2 / (rt - l);
    r.m[1][1] = 2 / (t - b);
    r.m[2][2] = 2 / (f - n);
    r.m[3][0] = -(rt + l) / (rt - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

// The product applies b first and then a, so a parent's matrix goes on the left of its child's.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k][row] * b.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::Multiply(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const Vec4 r = Multiply({p.x, p.y, p.z, 1});
    // With w at 0 there is no finite point, so the coordinates are returned undivided.
    const float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    const Vec4 r = Multiply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

// A w of 0 cancels the translation column. Scale still applies, so the length may change.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    const Vec4 r = Multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

// Builds the matrix of cofactors, already transposed, and divides it by the determinant. This
// handles projections as well as TRS matrices.
Mat4 Mat4::Inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix that flattens space, such as a TRS with a zero scale axis, has no inverse; the
    // result is then the identity.
    if (det == 0) return r;
    det = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * det;
    return r;
}

}  // namespace apogee
