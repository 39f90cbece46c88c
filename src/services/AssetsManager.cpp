/*
 * Turns resource paths into template objects by running the builder registered for the path and
 * caching the outcome, misses included. Builders live in one map for the process, while the cache
 * belongs to the instance, so ClearCache forgets templates but keeps the registrations.
 */
#include "services/AssetsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/Singleton.h"

namespace game {

namespace {
// The function-local static is constructed on first call, so registration works even during static
// initialization.
std::map<std::string, AssetsManager::Builder, std::less<>>& Builders() {
  static std::map<std::string, AssetsManager::Builder, std::less<>> builders;
  return builders;
}
}  // namespace

AssetsManager& AssetsManager::Instance() { return Singleton<AssetsManager>::instance(); }

// Registering a path again replaces its builder, but an outcome already cached stays until
// ClearCache.
void AssetsManager::RegisterResource(std::string path, Builder builder) { Builders()[std::move(path)] = std::move(builder); }

bool AssetsManager::HasResource(std::string_view path) { return Builders().find(path) != Builders().end(); }

platform::GameObject* AssetsManager::GetAsset(std::string_view path) {
  auto it = assetsCache.find(path);
  // A template of a world that is gone is made again in the current one.
  if (it != assetsCache.end() && (!it->second.found || it->second.object)) return it->second.object.Get();
  ++loads_;
  Entry entry;
  auto builder = Builders().find(path);
  // Without a current world nothing is built, and that miss is cached too.
  if (builder != Builders().end() && platform::World::HasCurrent()) {
    entry.object = builder->second(platform::World::Current());
    entry.found = entry.object.Get() != nullptr;
  }
  if (!entry.found) platform::Log::Warn("no resource ", path);
  platform::GameObject* object = entry.object.Get();
  assetsCache.insert_or_assign(std::string(path), entry);
  return object;
}

void AssetsManager::ClearCache() { assetsCache.clear(); }

}  // namespace game
