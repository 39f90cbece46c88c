#pragma once
// A count of the player's hits on living zombies (bullets, blades, blasts and
// flames), which the interface's hit marker follows.

#include <cstdint>

namespace game {

class HitFeedback {
 public:
  static void Note() { ++Count(); }
  static uint64_t hits() { return Count(); }

 private:
  static uint64_t& Count() {
    static uint64_t count = 0;
    return count;
  }
};

}  // namespace game
