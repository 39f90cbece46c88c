/*
 * Compares the device's reported reachability with the local-area value; other values give false.
 */
#include "services/NetworkState.h"

#include "platform/device/Device.h"

namespace game {

bool NetworkState::GetNetworkState() {
  return platform::Device::Instance().InternetReachability() == platform::Reachability::LocalAreaNetwork;
}

}  // namespace game
