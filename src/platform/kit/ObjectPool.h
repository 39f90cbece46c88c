#pragma once
// Object pools by name. An ObjectPool sits on a scene object and keeps copies
// of one template as its children. Spawn hands out a free copy (one that is
// inactive) of the named pool, placed at a position and rotation and
// activated; when every copy is in use it makes a new one. A copy is returned
// by deactivating it, which PooledLifetime does after a number of seconds.
//
// Build a pool's template inactive: its copies then wake only when taken
// (an active template's preloaded copies would run their enabling once).
// Pools are found among the active objects of the scene, first in scene order
// wins for a repeated name. Main thread only.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class ObjectPool : public Component {
  SKORRIN_COMPONENT(ObjectPool)
 public:
  std::string poolName;
  Ref<GameObject> prefab;  // the template copied into the pool
  int preload = 0;         // copies made (inactive) when the pool is created

  void OnCreate() override;

  /// A free copy (or a new one), placed and activated. Null without a template.
  GameObject* Take(Vector3 position, Quaternion rotation);
  /// Copies made so far, and how many of them are in use (active).
  int size() const;
  int inUse() const;

  /// The pool named `name` in the current world, or null.
  static ObjectPool* Find(std::string_view name);
  /// Take from the pool named `name`; null (and a log line once) when there is none.
  static GameObject* Spawn(std::string_view name, Vector3 position, Quaternion rotation);

  static void Reflect(Reflector<ObjectPool>& r);

 private:
  GameObject* MakeCopy(Vector3 position, Quaternion rotation);
};

/// Deactivates its object `lifetime` seconds after each enabling, handing a
/// pooled copy back to its pool; with `destroy`, destroys it instead (effects
/// made by Instantiate). A lifetime of 0 or less keeps it for ever.
class PooledLifetime : public Component {
  SKORRIN_COMPONENT(PooledLifetime)
 public:
  float lifetime = 3;
  bool destroy = false;

  void OnEnable() override;

  static void Reflect(Reflector<PooledLifetime>& r);

 private:
  Sequence Expire();
};

}  // namespace platform
