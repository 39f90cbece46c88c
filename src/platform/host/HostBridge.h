#pragma once
// The bridge to the publisher's host application, the layer around the game
// that shows advertisements. The game calls host methods by name, with no
// arguments, and the host calls back into the game only to reward a watched
// video. On the desktop there is no host: each call is logged and counted,
// and a rewarded video "plays" for RewardedVideoSeconds of real time, then
// rewards through the same route a real host would use (DeliverReward).
//
// Calls never fail toward the caller. A reward reaches the game's receiver
// only against an outstanding rewarded-video request of the same name, and
// exactly once per request, whoever reports it and however often.
// One process-wide `HostBridge::Instance()`; tests make their own. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"

namespace platform {

class HostBridge {
 public:
  /// How long the desktop's stand-in video shows before it rewards, in real seconds.
  static constexpr double RewardedVideoSeconds = 3.0;
  /// Longer method names are cut in the log and the counts.
  static constexpr std::size_t MaxMethodNameLength = 128;

  using ReceiverId = std::uint32_t;  // 0 is never handed out

  static HostBridge& Instance();

  /// Calls the host method `method` with no arguments (a placement request).
  void Call(std::string_view method) noexcept;
  /// The same call for a rewarded video, which then stays outstanding until
  /// its reward is delivered. On the desktop the video ends by itself.
  void RequestRewardedVideo(std::string_view method) noexcept;

  /// The game's receiver of rewards for `method`; a later one replaces it.
  ReceiverId SetRewardReceiver(std::string_view method, std::function<void()> receiver);
  /// Removes the receiver if it is still the one registered.
  void RemoveRewardReceiver(ReceiverId id);

  /// The host's route into the game: a video for `method` was watched to the
  /// end. Rewards (calls the receiver once) and returns true only when a
  /// request for `method` is outstanding; the request is then settled, also
  /// when no receiver is registered (logged: that reward is lost).
  bool DeliverReward(std::string_view method) noexcept;

  /// Plays the desktop's stand-in videos on by `unscaledSeconds`; each that
  /// reaches its length delivers its reward.
  void Tick(double unscaledSeconds) noexcept;
  /// A stand-in video is showing (the full-screen overlay's cue).
  bool VideoShowing() const { return !videos_.empty(); }

  /// How often each method was called (placements and rewarded videos alike).
  std::map<std::string, int, std::less<>>& CallCounts() { return callCounts_; }
  int CallCount(std::string_view method) const;
  int OutstandingRewards(std::string_view method) const;
  int RewardsDelivered() const { return rewardsDelivered_; }

 private:
  std::string Clean(std::string_view method) const;
  void Record(const std::string& method, const char* kind);

  struct Receiver {
    ReceiverId id = 0;
    std::function<void()> call;
  };
  struct Video {
    std::string method;
    int64_t remainingTicks = 0;  // game-clock ticks, so that frame times add up exactly
  };
  std::map<std::string, int, std::less<>> callCounts_;
  std::map<std::string, int, std::less<>> outstanding_;
  std::map<std::string, Receiver, std::less<>> receivers_;
  std::vector<Video> videos_;
  ReceiverId lastReceiverId_ = 0;
  int rewardsDelivered_ = 0;
};

/// Drives a bridge's stand-in videos from a world's real frame time, at the
/// start of each frame, where the host's calls into the game arrive.
class HostBridgeSystem : public EngineSystem {
 public:
  explicit HostBridgeSystem(World& world, HostBridge& bridge = HostBridge::Instance())
      : world_(world), bridge_(bridge) {}
  void OnInput() override { bridge_.Tick(Time::TicksToSeconds(world_.clock().unscaledDeltaTicks)); }

 private:
  World& world_;
  HostBridge& bridge_;
};

}  // namespace platform
