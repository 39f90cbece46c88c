#pragma once
// The one process-wide random generator (xoshiro256**), seedable from the
// command line so that runs repeat.

#include <cstdint>

#include "platform/core/Math.h"

namespace platform::Random {

void Seed(uint64_t seed);
uint64_t NextBits();
/// Integer in [a, b): never b; [a, a) gives a; for b < a a value in [b + 1, a].
int Range(int a, int b);
/// Float in [a, b]: either end may come out.
float Range(float a, float b);
/// Float in [0, 1].
float Value();
Vector3 InsideUnitSphere();
Vector3 OnUnitSphere();
Vector2 InsideUnitCircle();
Quaternion RotationUniform();

}  // namespace platform::Random
