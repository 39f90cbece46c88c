#pragma once
// The bridge to the publisher's host application, the layer around the game
// that shows advertisements. The game calls host methods by name, with no
// arguments, and the host calls back into the game only to reward a watched
// video. Every call is logged and counted.
//
// The desktop and the web build have no host: a rewarded-video request is
// refused (nothing outstanding, so no reward can follow) and the interface
// hides what needs one. A host is installed by the platform layer around the
// game, by a test, or for tests and the console as the stand-in (the `host`
// setting, `call HostApplication.InstallStandIn`), whose videos "play" for
// RewardedVideoSeconds of real time and then reward through the same route a
// real host uses (DeliverReward).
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

  /// Who answers the calls. None: no host (the desktop, the web build).
  /// Reporting: a host that plays videos and reports each watched one through
  /// DeliverReward (a phone's host application, a test's). StandIn: the
  /// desktop's stand-in, whose every video rewards after RewardedVideoSeconds.
  enum class Host : std::uint8_t { None, Reporting, StandIn };

  static HostBridge& Instance();

  /// Installs a host; None removes it, with its outstanding requests and videos.
  void SetHost(Host host);
  Host host() const { return host_; }
  bool HasHost() const { return host_ != Host::None; }

  /// Calls the host method `method` with no arguments (a placement request).
  void Call(std::string_view method) noexcept;
  /// The same call for a rewarded video, which then stays outstanding until
  /// its reward is delivered; the stand-in's video ends by itself. Without a
  /// host the request is logged and refused: nothing becomes outstanding.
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
  Host host_ = Host::None;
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
