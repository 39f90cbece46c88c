/*
 * Applies the start-up settings to the device, the host bridge and analytics, then hands the world
 * two systems that keep references to those services.
 */
#include "platform/device/EngineServices.h"

#include <memory>

#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/FocusRouter.h"
#include "platform/host/HostBridge.h"
#include "platform/store/PrefStore.h"

namespace platform {

void InstallEngineServices(World& world, const ServiceSettings& settings) {
  InstallEngineServices(world, settings, Device::Instance(), PrefStore::Current(), HostBridge::Instance());
}

void InstallEngineServices(World& world, const ServiceSettings& settings, Device& device, PrefStore& store,
                           HostBridge& bridge) {
  device.SetNetworkSetting(settings.network);
  // Any text other than the exact word "standin" selects no host, without a warning.
  bridge.SetHost(settings.host == "standin" ? HostBridge::Host::StandIn : HostBridge::Host::None);
  Analytics::SetDirectory(settings.dataDirectory);
  // The router subscribes to focus changes as it is constructed, so the device must already exist
  // and must outlive the world that owns it.
  world.AddSystem(std::make_unique<FocusRouter>(world, device, store));
  world.AddSystem(std::make_unique<HostBridgeSystem>(world, bridge));
}

}  // namespace platform
