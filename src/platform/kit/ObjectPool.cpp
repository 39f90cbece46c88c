/*
 * Hands out copies of a template and takes them back without keeping a list: the pool object's
 * children are the pool, and a child's own active flag tells whether it is taken. Deactivating a
 * copy is therefore all it takes to return it, and any other child put under the pool would be
 * counted and handed out as a copy.
 */
#include "platform/kit/ObjectPool.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

void ObjectPool::OnCreate() {
  // Counts from the children already present: with 2 of them and preload 5, three copies are made.
  for (int i = size(); i < preload; ++i)
    if (GameObject* copy = MakeCopy(transform().position(), transform().rotation())) copy->SetActive(false);
}

GameObject* ObjectPool::MakeCopy(Vector3 position, Quaternion rotation) {
  const GameObject* original = prefab.Get();
  if (!original) return nullptr;
  return &gameObject().world().Instantiate(*original, position, rotation, &gameObject());
}

int ObjectPool::size() const { return transform().childCount(); }

int ObjectPool::inUse() const {
  int n = 0;
  for (Transform* child : transform().children())
    if (child->gameObject().activeSelf() && !child->gameObject().IsMarked()) ++n;
  return n;
}

GameObject* ObjectPool::Take(Vector3 position, Quaternion rotation) {
  GameObject* free = nullptr;
  for (Transform* child : transform().children()) {
    GameObject& object = child->gameObject();
    // Tests the copy's own flag, not the hierarchy's, so copies in use do not look free when a
    // parent is inactive.
    if (!object.activeSelf() && !object.IsMarked()) {
      free = &object;
      break;
    }
  }
  if (!free) {
    // Every copy is in use: a new one, made in place.
    free = MakeCopy(position, rotation);
    if (!free) {
      if (Log::Once("ObjectPool.template." + poolName)) Log::Warn("ObjectPool: pool ", poolName, " has no template");
      return nullptr;
    }
  }
  // Placed before it is activated, so a reused copy's enabling code already sees the new position.
  free->transform().SetPositionAndRotation(position, rotation);
  free->SetActive(true);
  return free;
}

ObjectPool* ObjectPool::Find(std::string_view name) {
  for (ObjectPool* pool : World::Current().FindObjectsOfType<ObjectPool>())
    if (pool->poolName == name) return pool;
  return nullptr;
}

GameObject* ObjectPool::Spawn(std::string_view name, Vector3 position, Quaternion rotation) {
  ObjectPool* pool = Find(name);
  if (!pool) {
    // Reported once per name, so a spawn repeated every frame does not flood the log.
    if (Log::Once("ObjectPool.missing." + std::string(name))) Log::Warn("ObjectPool: no pool named ", name);
    return nullptr;
  }
  return pool->Take(position, rotation);
}

void ObjectPool::Reflect(Reflector<ObjectPool>& r) {
  r.Field("poolName", &ObjectPool::poolName)
      .Field("prefab", &ObjectPool::prefab)
      .Field("preload", &ObjectPool::preload)
      .Property("size", &ObjectPool::size)
      .Property("inUse", &ObjectPool::inUse);
}

void PooledLifetime::OnEnable() {
  if (lifetime > 0) StartSequence(Expire());
}

Sequence PooledLifetime::Expire() {
  co_await Seconds(lifetime);
  if (destroy) gameObject().world().Destroy(gameObject());
  else gameObject().SetActive(false);
}

void PooledLifetime::Reflect(Reflector<PooledLifetime>& r) { r.Field("lifetime", &PooledLifetime::lifetime).Field("destroy", &PooledLifetime::destroy); }

}  // namespace platform
