#pragma once
// Object templates by resource path, loaded on first use and cached; a path
// with no resource is looked up once and stays empty. Resources are made by
// builders that the content registers under their path (the "ADManager"
// template). Process-wide (through Singleton). Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace game {

class AssetsManager {
 public:
  using Builder = std::function<platform::GameObject*(platform::World&)>;

  static AssetsManager& Instance();

  /// The template at `path`, or null when there is none.
  platform::GameObject* GetAsset(std::string_view path);

  /// Makes `builder` the resource at `path` (the content does this at start).
  static void RegisterResource(std::string path, Builder builder);
  static bool HasResource(std::string_view path);

  /// How often a resource was looked up (loaded or found missing).
  int loads() const { return loads_; }
  /// Empties the cache (tests; a new world).
  void ClearCache();

 private:
  struct Entry {
    platform::Ref<platform::GameObject> object;
    bool found = false;
  };
  std::map<std::string, Entry, std::less<>> assetsCache;
  int loads_ = 0;
};

}  // namespace game
