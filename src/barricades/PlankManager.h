#pragma once
// A nailed plank. Zombies lower its hit points; at zero it breaks on its next
// per-frame step and frees its slot.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

class GameplayManager;

class PlankManager : public platform::Component {
  SKORRIN_COMPONENT(PlankManager)
 public:
  int plankID = 0;
  float HP = 100;
  float currentHP = 0;
  int indexPlank = -1;  // slot within its place
  int indexPlace = -1;  // placeIndex of its place
  bool onPlace = false;
  platform::Ref<platform::GameObject> destroyEffect;  // created where the plank breaks
  platform::Ref<GameplayManager> gameManager;

  void OnStart() override;
  void OnUpdate() override;
  /// Ignored at zero hit points or below; no clamp.
  void ApplyDamage(float damage);
  void DestroyPlank();

  static void Reflect(platform::Reflector<PlankManager>& r);
};

}  // namespace game
