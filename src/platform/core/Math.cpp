/*
 * Carries out the longer calculations behind the engine's vectors, rotations, matrices, colours
 * and boxes. Angles come in as degrees, become half-angle quaternions through AngleAxis or
 * FromBasis, and go back to degrees in EulerAngles, ToAngleAxis and Angle. Matrices take their
 * axes from rotated unit vectors, so they follow the same left-handed convention as the
 * quaternions. Degenerate input mostly gets a fixed answer, such as a zero vector or the identity,
 * and callers here test for those answers. Nothing is kept between calls, so no order of calls is
 * required.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cstring>

namespace platform {

float Mathf::Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its first argument, so -30 stays -30 here and becomes 330.
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360; this brings it back to 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Takes the shorter way round: from 350 to 10 the difference -340 wraps to 20, and from 10 to 350
// it wraps to 340 and becomes -20. Exactly half a turn gives +180, never -180.
float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat360(target - current);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

Vector2 Vector2::Normalized() const {
  float length = Magnitude();
  return length > Mathf::Epsilon ? *this / length : Vector2{};
}

// The result has length one or is exactly zero, so LookRotation and FromToRotation can detect a
// missing direction by comparing the squared length with 0.5.
Vector3 Vector3::Normalized() const {
  float length = Magnitude();
  return length > Mathf::Epsilon ? *this / length : Vector3{};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 delta = target - current;
  float distance = delta.Magnitude();
  // The zero test matters when maxDistance is negative: the first test then fails even at the
  // target, and the division below would be by zero. A negative maxDistance otherwise moves away
  // from the target.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta / distance * maxDistance;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (0, 2,
// 0) gives 8 / 4 = 2, hence (0, 4, 0).
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqr = onNormal.SqrMagnitude();
  if (sqr < 1e-12f) return {};
  return onNormal * (Dot(v, onNormal) / sqr);
}

// Removes the part of v along the normal. A near-zero normal projects to zero, so v comes back
// unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  float length = axis.Magnitude();
  if (length < 1e-9f) return Identity();
  axis = axis / length;
  // A quaternion holds half the angle, because rotating a vector applies it twice: 90 degrees
  // about up is (0, 0.707, 0, 0.707), which turns forward into right.
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, Vector3::Forward());
}

namespace {
// Expects perpendicular unit axes. Each branch computes a component that is safely large first,
// with s equal to four times it, and divides by s for the others. Using the trace alone would
// divide by zero on a half turn: about y the trace is -1, the third branch gives s = 4, and y is
// 1.
Quaternion FromBasis(Vector3 X, Vector3 Y, Vector3 Z) {
  // R(row, col): columns are the rotated axes.
  float trace = X.x + Y.y + Z.z;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (Y.z - Z.y) / s;
    q.y = (Z.x - X.z) / s;
    q.z = (X.y - Y.x) / s;
  } else if (X.x > Y.y && X.x > Z.z) {
    float s = std::sqrt(1.0f + X.x - Y.y - Z.z) * 2.0f;
    q.w = (Y.z - Z.y) / s;
    q.x = 0.25f * s;
    q.y = (Y.x + X.y) / s;
    q.z = (Z.x + X.z) / s;
  } else if (Y.y > Z.z) {
    float s = std::sqrt(1.0f + Y.y - X.x - Z.z) * 2.0f;
    q.w = (Z.x - X.z) / s;
    q.x = (Y.x + X.y) / s;
    q.y = 0.25f * s;
    q.z = (Z.y + Y.z) / s;
  } else {
    float s = std::sqrt(1.0f + Z.z - X.x - Y.y) * 2.0f;
    q.w = (X.y - Y.x) / s;
    q.x = (Z.x + X.z) / s;
    q.y = (Z.y + Y.z) / s;
    q.z = 0.25f * s;
  }
  return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = forward.Normalized();
  if (z.SqrMagnitude() < 0.5f) return Identity();
  // Up crossed with forward, in this order, gives right in the left-handed system. A zero up also
  // ends in the fallback below.
  Vector3 x = Vector3::Cross(up, z);
  if (x.SqrMagnitude() < 1e-10f) {
    // Up parallel to forward: any perpendicular right will do.
    x = Vector3::Cross(std::fabs(z.y) < 0.9f ? Vector3::Up() : Vector3::Right(), z);
  }
  // Up need not be perpendicular to forward, so this cross product can be shorter than one. Once x
  // is unit length, y needs no normalizing.
  x = x.Normalized();
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() < 0.5f || b.SqrMagnitude() < 0.5f) return Identity();
  float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-6f) return Identity();
  // For opposite directions the cross product and 1 + d both vanish, leaving no axis, so a half
  // turn about any perpendicular is used. Right serves to find one unless it lies along a itself,
  // when up takes over.
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, whose ratio is the tangent of the half
  // angle, so normalizing gives the rotation without trigonometry.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign is dropped and the result stays within 0..180.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards snap to its
  // target.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const {
  float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (length < 1e-12f) return Identity();
  return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  a = a.Normalized();
  b = b.Normalized();
  float cosine = Dot(a, b);
  // Negating b keeps its rotation but makes the blend take the shorter arc.
  if (cosine < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  // Close to parallel, sinTheta nears zero and the weights below lose precision; a normalized Lerp
  // is practically the same over so small an arc.
  if (cosine > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(cosine);
  float sinTheta = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-6f) return to;
  // With 90 degrees to go and a limit of 30, the factor is 1/3. A negative limit is clamped by
  // Slerp to 0 and leaves the rotation at from.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// Expands q * v * inverse(q) into two cross products. This holds only for a unit quaternion;
// others distort the vector, which is why EulerAngles normalizes first.
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  // Rotated axes of the rotation matrix R = Ry * Rx * Rz.
  Vector3 X = q * Vector3::Right();
  Vector3 Y = q * Vector3::Up();
  Vector3 Z = q * Vector3::Forward();
  // R(1,2) = Z.y = -sin(x).
  float sinX = Mathf::Clamp(-Z.y, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::fabs(sinX) < 0.99999f) {
    ey = std::atan2(Z.x, Z.z);   // R(0,2), R(2,2)
    ez = std::atan2(X.y, Y.y);   // R(1,0), R(1,1)
  } else {
    // Looking almost straight up or down, y and z turn about the same line and only their
    // combination can be recovered. All of it goes into y: Euler(90, 30, 10) reads back as about
    // (90, 20, 0).
    ey = std::atan2(-X.z, X.x);  // R(2,0), R(0,0)
    ez = 0;
  }
  return {Mathf::Repeat360(ex * Mathf::Rad2Deg), Mathf::Repeat360(ey * Mathf::Rad2Deg),
          Mathf::Repeat360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalized();
  // Keeps the angle within 0..180: 270 degrees about up is reported as 90 about down.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  // With almost no rotation the axis is undefined, so right stands in to avoid dividing by zero.
  axis = s < 1e-6f ? Vector3::Right() : Vector3{q.x / s, q.y / s, q.z / s};
}

// The columns are the rotated axes, each scaled, then the position. A point is therefore scaled
// first, then rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion r, Vector3 s) {
  Matrix4x4 out;
  Vector3 X = r * Vector3::Right() * s.x;
  Vector3 Y = r * Vector3::Up() * s.y;
  Vector3 Z = r * Vector3::Forward() * s.z;
  out.m[0][0] = X.x; out.m[0][1] = X.y; out.m[0][2] = X.z; out.m[0][3] = 0;
  out.m[1][0] = Y.x; out.m[1][1] = Y.y; out.m[1][2] = Y.z; out.m[1][3] = 0;
  out.m[2][0] = Z.x; out.m[2][1] = Z.y; out.m[2][2] = Z.z; out.m[2][3] = 0;
  out.m[3][0] = p.x; out.m[3][1] = p.y; out.m[3][2] = p.z; out.m[3][3] = 1;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  Matrix4x4 out;
  // A new matrix starts as the identity; its 1 in the last corner would otherwise be added to w.
  std::memset(out.m, 0, sizeof out.m);
  float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  out.m[0][0] = t / aspect;
  out.m[1][1] = t;
  out.m[2][2] = (f + n) / (f - n);
  // Copies view z into w for the perspective divide. With n = 1 and f = 3 the depth terms are 2
  // and -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
  out.m[2][3] = 1.0f;
  out.m[3][2] = -2.0f * f * n / (f - n);
  return out;
}

// Relies on the identity's last corner to keep w at 1. Each axis maps its range to -1..1: for l =
// 0 and r = 800, x = 0 gives -1 and x = 800 gives 1. Opposite planes must differ.
Matrix4x4 Matrix4x4::Orthographic(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 out;
  out.m[0][0] = 2.0f / (r - l);
  out.m[1][1] = 2.0f / (t - b);
  out.m[2][2] = 2.0f / (f - n);
  out.m[3][0] = -(r + l) / (r - l);
  out.m[3][1] = -(t + b) / (t - b);
  out.m[3][2] = -(f + n) / (f - n);
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      // The first index is the column, so this is row r of the left matrix times column c of the
      // right one; the right matrix acts on a vector first.
      for (int k = 0; k < 4; ++k) sum += m[k][r] * o.m[c][k];
      out.m[c][r] = sum;
    }
  return out;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
  if (std::fabs(v.w) < 1e-12f) return {v.x, v.y, v.z};
  return {v.x / v.w, v.y / v.w, v.z / v.w};
}

// Skips the divide, so it suits matrices that leave w at 1, such as those from TRS, but not a
// perspective projection.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
  return {v.x, v.y, v.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 d) const {
  // With w = 0 the translation column has no effect, so directions turn and scale but do not move.
  Vector4 v = *this * Vector4{d.x, d.y, d.z, 0};
  return {v.x, v.y, v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out.m[c][r] = m[r][c];
  return out;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Views the matrix as 16 floats, column after column. The cofactor formulas below work for
  // either storage order, since transposing and inverting can be swapped.
  const float* a = &m[0][0];
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 out;
  // A singular matrix yields the identity, not an error. The limit is absolute: a uniform scale of
  // 1e-7 has determinant 1e-21 and already counts as singular.
  if (std::fabs(det) < 1e-20f) return out;
  float invDet = 1.0f / det;
  float* o = &out.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] * invDet;
  return out;
}

bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t length = std::strlen(text + 1);
  if (length != 6 && length != 8) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 1 for the six-digit form: "#FF8000" gives 1, 128 / 255 = 0.502, 0 and alpha 1.
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < length / 2; ++i) {
    int hi = nibble(text[1 + 2 * i]), lo = nibble(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only after every digit has parsed, so a failed call leaves out untouched.
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// Points on the faces count as inside; a negative extent makes the box contain nothing.
bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Grows the box just enough, moving the centre too: x from -1 to 1 with a point at 3 becomes
// centre 1, extent 2. A default box already holds the origin, so start from a real point if that
// is unwanted.
void Bounds::Encapsulate(Vector3 p) {
  Vector3 lo = Vector3::Min(Min(), p), hi = Vector3::Max(Max(), p);
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

std::ostream& operator<<(std::ostream& out, Vector2 v) { return out << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& out, Vector3 v) {
  return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
std::ostream& operator<<(std::ostream& out, Quaternion q) {
  return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
std::ostream& operator<<(std::ostream& out, Color c) {
  return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace platform
