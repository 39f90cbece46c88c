#pragma once
// A process-wide instance of T, made with T's parameterless constructor at the
// first request. Main thread only.

namespace game {

template <class T>
class Singleton {
 public:
  static T& instance() {
    static T theInstance;
    return theInstance;
  }
};

}  // namespace game
