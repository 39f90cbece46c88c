/*
 * Forwards placement names to a host bridge that is looked up at each request.
 */
#include "services/OpenAD.h"

#include "platform/host/HostBridge.h"

namespace game {

OpenAD& OpenAD::Instance() {
  static OpenAD instance;
  return instance;
}

// A bridge set here is not owned; null restores the process's own.
platform::HostBridge& OpenAD::bridge() const { return bridge_ ? *bridge_ : platform::HostBridge::Instance(); }

void OpenAD::YSAD(std::string_view actionName, bool /*openBanner*/) noexcept { bridge().Call(actionName); }

void OpenAD::ADVideo(std::string_view actionName, const std::function<void()>& /*action*/) noexcept {
  bridge().RequestRewardedVideo(actionName);
}

}  // namespace game
