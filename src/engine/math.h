// Small value types shared by the whole engine: vectors, colours and the
// 2D affine transform used to place UI objects on the canvas.
#pragma once
#include <cmath>
#include <algorithm>

namespace rr {

struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vec3&) const = default;
  Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Distance(Vec3 a, Vec3 b) { return (a - b).length(); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Row-major 2x3 affine matrix: [a c tx; b d ty].
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 applyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -tx, -ty};
    float id = 1.f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  // Translation, then rotation about z, then scale. The x and y Euler angles
  // fold into the scale as cos(angle), so an object turning about its y axis
  // looks like a coin spinning on the flat canvas.
  static Affine TRS(Vec2 t, Vec3 eulerDeg, Vec2 s) {
    // Most objects are not turned at all: no trigonometry for them.
    float sx = eulerDeg.y == 0 ? s.x : s.x * std::cos(eulerDeg.y * kDegToRad);
    float sy = eulerDeg.x == 0 ? s.y : s.y * std::cos(eulerDeg.x * kDegToRad);
    if (eulerDeg.z == 0) return {sx, 0, 0, sy, t.x, t.y};
    float cz = std::cos(eulerDeg.z * kDegToRad), sz = std::sin(eulerDeg.z * kDegToRad);
    return {cz * sx, sz * sx, -sz * sy, cz * sy, t.x, t.y};
  }
};

}  // namespace rr
