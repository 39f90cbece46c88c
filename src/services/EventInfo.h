#pragma once
// Records holding one callback, with no, one or two arguments.

#include <functional>

namespace game {

template <class... Args>
struct EventInfo {
  std::function<void(Args...)> action;
};

}  // namespace game
