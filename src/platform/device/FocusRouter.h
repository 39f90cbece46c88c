#pragma once
// Carries the device's focus changes into a world: the sound goes quiet while
// out of focus, every active component hears OnApplicationFocus, and on a loss
// the preference store is flushed after the components have had their say
// (they may store something).
// Added to the world as a system; stops listening when the world frees it.

#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace platform {

class PrefStore;

class FocusRouter : public EngineSystem {
 public:
  /// `device` and `store` must outlive the router.
  FocusRouter(World& world, Device& device, PrefStore& store);
  ~FocusRouter() override;
  FocusRouter(const FocusRouter&) = delete;
  FocusRouter& operator=(const FocusRouter&) = delete;

 private:
  void OnFocus(bool focused);

  World& world_;
  Device& device_;
  PrefStore& store_;
  ListenerList<bool>::Id listener_ = 0;
};

}  // namespace platform
