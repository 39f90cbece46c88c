#pragma once
// Whether the device reaches the internet through a local-area network (Wi-Fi
// or cable). Mobile data and no connection give false.

namespace game {

class NetworkState {
 public:
  static bool GetNetworkState();
};

}  // namespace game
