#pragma once
// One call that connects the device and host services to a world at start-up:
// focus changes reach the components and flush the store, the host bridge's
// stand-in videos play on the frame clock, analytics events go to the data
// directory, and the `network` setting takes effect.

#include <filesystem>
#include <string>

namespace platform {

class World;
class Device;
class PrefStore;
class HostBridge;

struct ServiceSettings {
  std::filesystem::path dataDirectory;  // empty: analytics reach the debug log only
  std::string network = "auto";         // the `network` setting
  std::string host = "none";            // the `host` setting: "none" or "standin"
};

/// The process-wide device, store and bridge unless others are given; they
/// must outlive the world.
void InstallEngineServices(World& world, const ServiceSettings& settings);
void InstallEngineServices(World& world, const ServiceSettings& settings, Device& device, PrefStore& store,
                           HostBridge& bridge);

}  // namespace platform
