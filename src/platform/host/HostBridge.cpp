#include "platform/host/HostBridge.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Log.h"

namespace platform {

HostBridge& HostBridge::Instance() {
  static HostBridge bridge;
  return bridge;
}

std::string HostBridge::Clean(std::string_view method) const {
  // Names come from game code, but a log line stays one line whatever they hold.
  std::string clean;
  for (char c : method.substr(0, MaxMethodNameLength))
    clean += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return clean;
}

void HostBridge::Record(const std::string& method, const char* kind) {
  const int count = ++callCounts_[method];
  Log::Info("host ", kind, ": ", method, " (", count, ")");
}

void HostBridge::SetHost(Host host) {
  host_ = host;
  if (host == Host::None) {
    // Receivers and call counts survive, so the game need not register again when a host is
    // installed later.
    outstanding_.clear();
    videos_.clear();
  }
  // Changing from StandIn to Reporting stops the timed videos but keeps their requests
  // outstanding, for the new host to settle.
  if (host != Host::StandIn) videos_.clear();
}

void HostBridge::Call(std::string_view method) noexcept {
  try {
    Record(Clean(method), "call");
  } catch (...) {
    // Out of memory for a log line: the call is dropped, as a missing host method would be.
  }
}

void HostBridge::RequestRewardedVideo(std::string_view method) noexcept {
  try {
    const std::string name = Clean(method);
    Record(name, "rewarded video");
    if (host_ == Host::None) {
      Log::Info("host: no host application to play ", name);
      return;
    }
    ++outstanding_[name];
    if (host_ == Host::StandIn) videos_.push_back({name, Time::SecondsToTicks(RewardedVideoSeconds)});
  } catch (...) {
  }
}

HostBridge::ReceiverId HostBridge::SetRewardReceiver(std::string_view method, std::function<void()> receiver) {
  if (!receiver) return 0;
  const ReceiverId id = ++lastReceiverId_;
  // Replacing the entry also replaces its id, so a former owner that later removes its old id
  // leaves the new receiver alone.
  receivers_[Clean(method)] = Receiver{id, std::move(receiver)};
  return id;
}

void HostBridge::RemoveRewardReceiver(ReceiverId id) {
  if (id == 0) return;
  std::erase_if(receivers_, [id](const auto& entry) { return entry.second.id == id; });
}

bool HostBridge::DeliverReward(std::string_view method) noexcept {
  try {
    const std::string name = Clean(method);
    auto pending = outstanding_.find(name);
    if (pending == outstanding_.end() || pending->second <= 0) {
      Log::Warn("host reward for ", name, " ignored: no video of that name was requested");
      return false;
    }
    // Settled before the receiver runs, so a receiver that reports the same video again gains
    // nothing: with 2 outstanding, two reports succeed and a third is refused.
    if (--pending->second == 0) outstanding_.erase(pending);
    ++rewardsDelivered_;
    auto receiver = receivers_.find(name);
    if (receiver == receivers_.end()) {
      Log::Warn("host reward for ", name, " lost: no receiver is registered");
      return true;
    }
    auto call = receiver->second.call;  // a copy: the receiver may unregister itself
    call();
    return true;
  } catch (const std::exception& error) {
    Log::Error("host reward receiver failed: ", error.what());
  } catch (...) {
    Log::Error("host reward receiver failed");
  }
  // After a receiver has thrown, its request is already settled, hence true.
  return true;
}

void HostBridge::Tick(double unscaledSeconds) noexcept {
  if (videos_.empty() || !std::isfinite(unscaledSeconds) || unscaledSeconds < 0) return;
  try {
    const int64_t elapsed = Time::SecondsToTicks(std::min(unscaledSeconds, 1e6));
    std::vector<std::string> finished;
    for (Video& video : videos_) {
      video.remainingTicks -= elapsed;
      if (video.remainingTicks <= 0) finished.push_back(video.method);
    }
    // Finished videos leave the list before any receiver runs, because a receiver may request a
    // video or change the host and so alter videos_.
    std::erase_if(videos_, [](const Video& video) { return video.remainingTicks <= 0; });
    // A reward may request another video; that one starts with the next tick.
    for (const std::string& method : finished) DeliverReward(method);
  } catch (...) {
  }
}

int HostBridge::CallCount(std::string_view method) const {
  // Unlike operator[], find adds no entry for an unknown method.
  auto found = callCounts_.find(method);
  return found == callCounts_.end() ? 0 : found->second;
}

int HostBridge::OutstandingRewards(std::string_view method) const {
  auto found = outstanding_.find(method);
  return found == outstanding_.end() ? 0 : found->second;
}

}  // namespace platform
