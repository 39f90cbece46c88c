#pragma once
// Vectors, rotations and matrices of the engine.
//
// Coordinates are left-handed: x right, y up, z forward. Angles are in degrees.
// Euler angles apply z, then x, then y, and read back in 0..360. `Lerp` and
// `Slerp` clamp their factor to 0..1. Vectors compare equal when closer than 1e-5.

#include <cmath>
#include <cstdint>
#include <ostream>

namespace platform {

/// a + b held at the ends of the 32-bit range instead of overflowing: the sums
/// of stored counters (money, kills, launches) that a tampered store may start
/// at the top.
inline constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
  constexpr int64_t Low = INT32_MIN, High = INT32_MAX;
  const int64_t step = b < 2 * Low ? 2 * Low : b > 2 * High ? 2 * High : b;
  const int64_t sum = int64_t{a} + step;
  return static_cast<int32_t>(sum < Low ? Low : sum > High ? High : sum);
}

namespace Mathf {
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-5f;

// Both comparisons are false for NaN, so a NaN value passes through unchanged. The low bound is
// tested first and the bounds must satisfy low <= high.
inline float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
inline int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Extrapolates outside 0..1: from 10 to 20 with t = 1.5 this gives 25, where Lerp stops at 20.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The equality test keeps an empty range from dividing by zero. A reversed range works too: a =
// 10, b = 0, v = 7 gives -3 / -10 = 0.3.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself once it is within reach prevents overshoot and lets callers test
  // for arrival exactly. With maxDelta = 3 and target 10, a value goes 0, 3, 6, 9, 10. A negative
  // maxDelta moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
/// Angle difference in -180..180.
float DeltaAngle(float current, float target);
/// Wraps an angle into 0..360.
float Repeat360(float degrees);
// The tolerance is absolute, not relative. Above 128 neighbouring floats are more than 1e-5 apart,
// so there only identical values match.
inline bool Approximately(float a, float b) { return std::fabs(a - b) < Epsilon; }
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares squared lengths to save the square root, hence the squared epsilon. The relation is
  // not transitive: points at 0, 6e-6 and 12e-6 match their neighbours but the ends differ, so do
  // not pair it with a hash or use it for grouping.
  bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < Mathf::Epsilon * Mathf::Epsilon; }

  // Enough for comparing lengths, and cheaper than Magnitude because it takes no square root;
  // compare it with a squared limit.
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector2 Normalized() const;

  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Plain float division: a zero divisor yields infinities or NaN, which IsFinite can detect.
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // A tolerance on the distance between the points, not on each component. Any NaN component makes
  // the result false, even against itself.
  bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < Mathf::Epsilon * Mathf::Epsilon; }
  // Index 0 is x, 1 is y, and every other index yields z; there is no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Returns a reference to the component, so v[1] = 5 writes y.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  /// Unit vector in the same direction; zero for (near) zero vectors.
  Vector3 Normalized() const;
  // One infinite or NaN component is enough to make this false.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments flips the sign. With these axes Cross(Right, Up)
  // gives Forward and Cross(Up, Forward) gives Right.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  // Keeps going past either end, so t = 2 lands as far beyond b as b is from a.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  /// Unsigned angle in degrees between two directions (0 when either is zero).
  static float Angle(Vector3 from, Vector3 to);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Works per component, so the result may be neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
  // 0). fmin and fmax return the other operand when one is NaN, so a NaN does not spread.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

/// A rotation. Multiplication applies the right-hand rotation first: (a * b) * v = a * (b * v).
struct Quaternion {
  // w starts at 1 so that a default Quaternion is the identity; all four zero would not be a
  // rotation.
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  /// Rotation of `degrees` about `axis`; a zero axis gives the identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  /// Rotation about z, then x, then y (degrees).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  /// Rotation whose forward (z) is `forward` and whose up leans toward `up`.
  /// A zero forward gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Negating the vector part gives the conjugate, which equals the inverse only for unit length.
  // Normalise first if q may have drifted.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  // For unit quaternions the absolute value is the cosine of half the angle between the rotations.
  // The sign carries no rotation, because q and -q turn vectors alike.
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  Quaternion Normalized() const;
  /// Euler angles (z, x, y order) in 0..360.
  Vector3 EulerAngles() const;
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  // Hamilton product, so it does not commute. Unit inputs give a unit result up to rounding; long
  // chains of products drift and need Normalized now and then.
  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
  // The absolute value makes q and -q equal, as they are the same rotation. For unit quaternions
  // the threshold accepts differences up to about 0.16 degrees; other lengths make the test
  // meaningless.
  bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
};

/// Column-major 4x4 matrix (m[column][row]), as GL expects.
struct Matrix4x4 {
  // The first index picks the column: m[3][1] is column 3, row 1. The braces therefore list
  // columns, which only looks the same as rows here because the identity is symmetric.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  /// Left-handed perspective projection (camera looks along +z) to GL clip space.
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
  Matrix4x4 Inverse() const;
  Matrix4x4 Transposed() const;

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;   // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
};

struct Color {
  // Alpha defaults to 1, so a default Color equals Black() and not Clear().
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Blends all four channels independently, alpha included. Halfway from Red to Clear is (0.5, 0,
  // 0, 0.5).
  static Color Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  /// "#RRGGBB" or "#RRGGBBAA"; false on anything else.
  static bool FromHex(const char* text, Color& out);
  // The tolerance applies per channel and is far below one 8-bit step (1/255, about 0.0039), so
  // neighbouring 8-bit colours still differ.
  bool operator==(Color o) const {
    return std::fabs(r - o.r) < 1e-4f && std::fabs(g - o.g) < 1e-4f && std::fabs(b - o.b) < 1e-4f &&
           std::fabs(a - o.a) < 1e-4f;
  }
};

/// Axis-aligned box by centre and half size.
struct Bounds {
  // A default Bounds is the single point at the origin, not an empty box.
  Vector3 center;
  Vector3 extents;
  // Corners are derived on each call, so centre and extents are the only state to update. Centre
  // (1, 0, 0) with extents (2, 1, 1) spans (-1, -1, -1) to (3, 1, 1). Extents must not be
  // negative, or Min and Max swap.
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  bool Contains(Vector3 p) const;
  void Encapsulate(Vector3 p);
};

std::ostream& operator<<(std::ostream& out, Vector2 v);
std::ostream& operator<<(std::ostream& out, Vector3 v);
std::ostream& operator<<(std::ostream& out, Quaternion q);
std::ostream& operator<<(std::ostream& out, Color c);

}  // namespace platform
