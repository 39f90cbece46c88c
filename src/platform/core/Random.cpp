/*
 * Draws all random values from one generator, created on first use and seeded from the clock until
 * Seed replaces its state. Integers, floats and shapes all advance that same sequence, so adding
 * or reordering a draw changes every later result for a given seed.
 */
#include "platform/core/Random.h"

#include <chrono>

namespace platform::Random {

namespace {
struct Generator {
  uint64_t s[4];
  Generator() { SeedWith(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())); }
  void SeedWith(uint64_t seed) {
    // splitmix64 spreads one seed over the four words.
    for (uint64_t& word : s) {
      // Four distinct inputs pass through a one-to-one mix, so the words differ and the state
      // can't be all zero, from which Next would never leave.
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    // Saved before s[1] changes; the order of the updates below is part of the algorithm.
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Generator& State() {
  static Generator generator;
  return generator;
}

// Uniform in [0, bound) without modulo bias.
uint64_t Below(uint64_t bound) {
  // This is 2^64 mod bound, and bound must not be zero. For 10 it is 6: rejecting 0..5 leaves a
  // multiple of 10 values.
  uint64_t threshold = (0 - bound) % bound;
  while (true) {
    uint64_t r = State().Next();
    if (r >= threshold) return r % bound;
  }
}
}  // namespace

void Seed(uint64_t seed) { State().SeedWith(seed); }
uint64_t NextBits() { return State().Next(); }

int Range(int a, int b) {
  // Returns without a draw, leaving the sequence untouched.
  if (b == a) return a;
  if (b > a) return static_cast<int>(a + static_cast<int64_t>(Below(static_cast<uint64_t>(int64_t(b) - a))));
  // Range(5, 2) gives 3 + Below(3), so 3..5. Widening to 64 bits keeps the difference from
  // overflowing.
  return static_cast<int>(b + 1 + static_cast<int64_t>(Below(static_cast<uint64_t>(int64_t(a) - b))));
}

float Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
  return static_cast<float>(State().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float a, float b) { return a + (b - a) * Value(); }

Vector3 InsideUnitSphere() {
  while (true) {
    // Braces evaluate left to right, which fixes the order of draws.
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 OnUnitSphere() {
  while (true) {
    Vector3 p = InsideUnitSphere();
    float sqr = p.SqrMagnitude();
    // Skips points too near the centre to normalise accurately.
    if (sqr > 1e-6f) return p / std::sqrt(sqr);
  }
}

Vector2 InsideUnitCircle() {
  while (true) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Quaternion RotationUniform() {
  Vector3 axis = OnUnitSphere();
  return Quaternion::AngleAxis(Range(0.0f, 360.0f), axis);
}

}  // namespace platform::Random
