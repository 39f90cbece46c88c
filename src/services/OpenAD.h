#pragma once
// The one door for advertising requests. The game only names moments
// (placements) at which the host application may show an advertisement; the
// host decides what, if anything, shows. Requests return at once, give
// nothing back and never fail toward the caller.
//
// Placements: "OpenPlayScene", "OpenPaus" (banner), "OpenGameUI", "HomePage",
// "Show30s" (banner) and the rewarded video "WatchVideoADDMoney".
//
// Process-wide, created on first use. Main thread only.

#include <functional>
#include <string_view>

namespace platform {
class HostBridge;
}

namespace game {

class OpenAD {
 public:
  static OpenAD& Instance();

  /// A placement request: calls the host method `actionName`. The banner flag
  /// is accepted for the callers' sake and not passed on.
  void YSAD(std::string_view actionName, bool openBanner) noexcept;
  /// A rewarded-video request under `actionName`. The reward operation is not
  /// passed on: a watched video reaches the game through the receiver that
  /// the reward's owner registered with the host bridge, once per request.
  void ADVideo(std::string_view actionName, const std::function<void()>& action) noexcept;

  /// The bridge the requests go to (the process's own unless a test sets one).
  platform::HostBridge& bridge() const;
  void SetBridge(platform::HostBridge* bridge) { bridge_ = bridge; }

 private:
  platform::HostBridge* bridge_ = nullptr;
};

}  // namespace game
