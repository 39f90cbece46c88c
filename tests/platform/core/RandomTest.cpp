// The random helpers' ranges, as tables: every form, equal and reversed bounds,
// the ends of the distribution.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "platform/core/Random.h"

using namespace platform;

namespace {

TEST(Random, IntegerRangesStayInsideTheirBounds) {
  struct Case {
    int a, b;
    int low, high;  // every draw in [low, high]
  };
  // The first argument can be drawn and the second can't, whichever is larger, so (3, 0) gives 1
  // to 3. The two widest rows span more than an int can hold, so a width computed as a plain int b
  // - a would overflow.
  const Case cases[] = {
      {0, 1, 0, 0},                          // one value
      {5, 5, 5, 5},                          // equal bounds give a
      {-7, -7, -7, -7},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {0, 10, 0, 9},                         // b never comes out
      {-3, 3, -3, 2},
      {3, 0, 1, 3},                          // reversed: [b + 1, a]
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
      {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
  };
  // A fixed seed makes a failing draw repeatable.
  Random::Seed(11);
  for (const Case& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.a, c.b);
      ASSERT_GE(v, c.low) << "Range(" << c.a << ", " << c.b << ")";
      ASSERT_LE(v, c.high) << "Range(" << c.a << ", " << c.b << ")";
    }
  }
}

TEST(Random, AnIntegerRangeReachesBothEndsEvenly) {
  Random::Seed(3);
  std::map<int, int> seen;
  constexpr int Draws = 40000;
  // Four values share 40000 draws, so each should come up about 10000 times. The allowed 1000
  // either way is over eleven standard deviations (about 87), so only a real bias fails.
  for (int i = 0; i < Draws; ++i) ++seen[Random::Range(2, 6)];
  // Fatal, because the begin and rbegin reads below need a non-empty map. The map is sorted by
  // value, so they give the smallest and largest draw.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.begin()->first, 2);
  EXPECT_EQ(seen.rbegin()->first, 5);
  for (auto [value, count] : seen) EXPECT_NEAR(count, Draws / 4, Draws / 40) << value;  // within 10 %
  seen.clear();
  for (int i = 0; i < Draws; ++i) ++seen[Random::Range(6, 2)];
  EXPECT_EQ(seen.begin()->first, 3);
  EXPECT_EQ(seen.rbegin()->first, 6);
}

TEST(Random, FloatRangesIncludeTheirEnds) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0, 1}, {-2.5f, 2.5f}, {3, 3}, {1, 0}, {-1e6f, 1e6f}};
  Random::Seed(5);
  for (const Case& c : cases) {
    const float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
    // Each starts at the opposite end so that the draws pull it outwards. For -2.5 to 2.5, least
    // must get down to -2.45 or lower; for equal bounds both checks become 0 <= 0.
    float least = high, most = low;
    for (int i = 0; i < 20000; ++i) {
      const float v = Random::Range(c.a, c.b);
      ASSERT_GE(v, low) << c.a << ".." << c.b;
      ASSERT_LE(v, high) << c.a << ".." << c.b;
      least = std::min(least, v);
      most = std::max(most, v);
    }
    // Spread over the whole range, close to both ends.
    EXPECT_LE(least - low, (high - low) * 0.01f) << c.a << ".." << c.b;
    EXPECT_LE(high - most, (high - low) * 0.01f) << c.a << ".." << c.b;
  }
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ASeedRepeatsTheSameDraws) {
  Random::Seed(42);
  const int a = Random::Range(0, 1000);
  const float b = Random::Value();
  // The replay repeats the integer draw and then the float draw in the same order, since each
  // result may depend on the draws before it.
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000), a);
  EXPECT_EQ(Random::Value(), b);
}

TEST(Random, PointsLieOnOrInsideTheUnitShapes) {
  Random::Seed(9);
  for (int i = 0; i < 1000; ++i) {
    // The small margin allows for rounding when the length of a point near the surface is
    // computed.
    EXPECT_LE(Random::InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
    EXPECT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
    EXPECT_LE(Random::InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
    const Quaternion q = Random::RotationUniform();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
  }
}

}  // namespace
