#include "math/quat.h"

#include <algorithm>

namespace math {

Quat Quat::Euler(float x_deg, float y_deg, float z_deg) {
    // qy * qx * qz, expanded.
    const float hx = x_deg * kDeg2Rad * 0.5f, hy = y_deg * kDeg2Rad * 0.5f, hz = z_deg * kDeg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

namespace {

// Degrees into [0, 360); guards the float rounding of e.g. -1e-6 + 360 to 360.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;
    return r;
}

}  // namespace

Vec3 Quat::EulerAngles() const {
    const Quat q = Normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz that isolate each angle:
    // R12 = -sin x, (R10, R11) = cos x (sin z, cos z), (R02, R22) = cos x (sin y, cos y).
    const float r12 = 2 * (q.y * q.z - q.w * q.x);
    const float r10 = 2 * (q.x * q.y + q.w * q.z);
    const float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float r02 = 2 * (q.x * q.z + q.w * q.y);
    const float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float cos_x = std::sqrt(r10 * r10 + r11 * r11);
    float ex, ey, ez;
    if (cos_x > 1e-4f) {
        ex = std::atan2(-r12, cos_x);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: only y - z (x = +90) or y + z (x = -90) is defined; put it all in y.
        const float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        const float r20 = 2 * (q.x * q.z - q.w * q.y);
        ex = r12 < 0 ? kPi / 2 : -kPi / 2;
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::AngleAxis(float angle_deg, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) return Identity();
    const float half = angle_deg * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quat::ToAngleAxis(float& angle_deg, Vec3& axis) const {
    Quat q = Normalized();
    const float w_clamped = Clamp(q.w, -1.0f, 1.0f);
    angle_deg = 2.0f * std::acos(w_clamped) * kRad2Deg;
    const float s = std::sqrt(std::fmax(0.0f, 1.0f - w_clamped * w_clamped));
    if (s < 1e-6f) {
        axis = Vec3::Right();
        if (angle_deg < 1.0f) angle_deg = 0.0f;
        return;
    }
    axis = Vec3(q.x / s, q.y / s, q.z / s);
}

Quat Quat::FromAxes(Vec3 right, Vec3 up, Vec3 forward) {
    // Rotation matrix with columns right, up, forward, to quaternion (Shepperd's method).
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrLength() == 0 || b.SqrLength() == 0) return Identity();
    const float d = Vec3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    if (d < -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis perpendicular to a.
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0};
    }
    // Half-way quaternion: (cross, 1 + dot) normalised is the rotation by the angle between.
    const Vec3 c = Vec3::Cross(a, b);
    return Quat(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    const Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-12f) return FromToRotation(Vec3::Forward(), f);
    const Vec3 right = r.Normalized();
    const Vec3 true_up = Vec3::Cross(f, right);
    return FromAxes(right, true_up, f);
}

float Quat::Angle(Quat a, Quat b) {
    const float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    if (d < 0) {  // shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        // Nearly parallel: sin(theta) is too small to divide by; lerp is as good.
        wa = 1 - t;
        wb = t;
    } else {
        const float theta = std::acos(std::fmin(d, 1.0f));
        const float sin_theta = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sin_theta;
        wb = std::sin(t * theta) / sin_theta;
    }
    return Quat(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w).Normalized();
}

Quat Quat::LerpUnclamped(Quat a, Quat b, float t) {
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
        .Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float max_degrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    if (max_degrees >= angle) return to;
    return SlerpUnclamped(from, to, max_degrees / angle);
}

}  // namespace math
