#pragma once
// Refusal of non-finite input at the physics and navigation facades: the value
// never reaches the solver, and each refusal writes one log line.

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace platform::guard {

inline bool Finite(float value) { return std::isfinite(value); }
inline bool Finite(Vector3 value) { return value.IsFinite(); }
inline bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// True when every value is finite; otherwise logs one line naming the operation.
template <class... Values>
bool Accept(const char* operation, const Values&... values) {
  if ((Finite(values) && ...)) return true;
  Log::Warn("refused a non-finite value in ", operation);
  return false;
}

}  // namespace platform::guard
