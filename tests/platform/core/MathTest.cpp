// The maths conventions, as tables: angle wrapping, the rotation order, the look
// rotation, interpolation at and beyond its ends, equality.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace platform;

namespace {

// Checks the axes separately with non-fatal checks, so one failure still reports the other two.
// The tolerance is absolute and applies to each axis.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Math, AnglesWrapInto0To360AndDifferencesInto180) {
  // The range is half open: 360 must come back as 0. Negative input wraps upwards, so -90 gives
  // 270, where a plain fmod would keep the sign and give -90.
  const std::pair<float, float> wraps[] = {{0, 0}, {360, 0}, {370, 10}, {-90, 270}, {-720, 0}, {725, 5}, {359.5f, 359.5f}};
  for (auto [in, out] : wraps) EXPECT_NEAR(Mathf::Repeat360(in), out, 1e-3f) << in;
  struct Delta {
    float from, to, delta;
  };
  // Only magnitudes are compared in this table, because a half turn such as 0 to 180 may come out
  // as 180 or -180. The two checks after the loop pin the sign.
  const Delta deltas[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {720, 90, 90}, {-90, 90, 180}};
  for (const Delta& d : deltas) EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(d.from, d.to)), std::fabs(d.delta), 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20, 1e-3f);
}

TEST(Math, EulerAnglesApplyZThenXThenYAndReadBackIn0To360) {
  struct Case {
    Vector3 euler;
    Vector3 in, out;
    const char* what;
  };
  // The last three rows each fail if their two axes are swapped. With {90, 90, 0}, yaw first would
  // turn forward to right, and pitch would then leave it there instead of giving down.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right(), "yaw turns forward to the right (left-handed)"},
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down(), "pitch tips forward down"},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up(), "roll turns right to up"},
      // z first, then x, then y: right -> up (z) -> up (x 0) -> up (y).
      {{0, 90, 90}, Vector3::Right(), Vector3::Up(), "z before y"},
      // x before y: forward -> down (x) -> down (y).
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down(), "x before y"},
      // z before x: right -> up (z) -> forward (x 90 tips up to forward).
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward(), "z before x"},
  };
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out, 1e-5f, c.what);

  // Angles outside the range return as the equivalent turn: 370 reads as 10, and -30 as 330.
  const std::pair<Vector3, Vector3> readBack[] = {
      {{0, -90, 0}, {0, 270, 0}}, {{10, 370, 0}, {10, 10, 0}}, {{-30, 0, 0}, {330, 0, 0}}, {{0, 0, -45}, {0, 0, 315}}};
  for (auto [set, read] : readBack) ExpectNear(Quaternion::Euler(set).EulerAngles(), read, 1e-3f, "read back");
}

TEST(Math, LookRotationFacesItsForwardWithItsUp) {
  // Most of these are not unit length, {-3, 2, 0.5} being about 3.6 long, hence the comparison
  // with the normalised vector. None is parallel to up, where the roll would be undefined.
  const Vector3 forwards[] = {Vector3::Right(), Vector3::Back(), {1, 0, 1}, {0, -1, 1}, {-3, 2, 0.5f}};
  for (Vector3 f : forwards) {
    const Quaternion q = Quaternion::LookRotation(f);
    ExpectNear(q * Vector3::Forward(), f.Normalized(), 1e-5f, "forward");
    EXPECT_GE(Vector3::Dot(q * Vector3::Up(), Vector3::Up()), 0) << "stays upright";
  }
  EXPECT_NEAR(Quaternion::LookRotation(Vector3::Right()).EulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity()) << "a zero axis is no rotation";
}

TEST(Math, InterpolationClampsAtAndBeyondItsEnds) {
  struct Case {
    float t, expected;
  };
  // Inside the range, 0.25 gives 2 + 0.25 * 4 = 3; -1 and 2 stop at the ends.
  const Case cases[] = {{-1, 2}, {0, 2}, {0.25f, 3}, {1, 6}, {2, 6}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, c.t), c.expected) << c.t;
    ExpectNear(Vector3::Lerp({2, 0, 0}, {6, 0, 0}, c.t), {c.expected, 0, 0}, 1e-6f, "vector lerp");
  }
  // Without the clamp the line runs on: 2 + 2 * 4 = 10.
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 6, 2), 10);
  const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_EQ(Quaternion::Slerp(a, b, -1), a);
  EXPECT_EQ(Quaternion::Slerp(a, b, 2), b);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).EulerAngles().y, 45, 1e-3f);
  const Quaternion half = Quaternion::Slerp(a, b, 0.5f);
  EXPECT_NEAR(Quaternion::Dot(half, half), 1.0f, 1e-5f) << "slerp normalises";
}

TEST(Math, VectorsAreEqualWhenCloserThanTheTolerance) {
  // The offsets of 5e-6 and 2e-5 bracket the tolerance. Both are well above float spacing near 1,
  // about 1e-7, so rounding doesn't swallow them.
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 5e-6f, 2, 3));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1 + 2e-5f, 2, 3));
  EXPECT_EQ(Vector2(1, 1), Vector2(1, 1 + 5e-6f));
}

}  // namespace
