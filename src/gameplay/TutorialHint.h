#pragma once
// The key line under the tutorial line: on a desktop (the last input was not a
// touch) it names the keys of the current key map for what the tutorial asks
// now, walking and looking at its first stages, nailing, shooting, the shop,
// and, the first time the player's health falls below `healBelow`, the first-aid
// kit's key. On a touch device it stays hidden: the touch controls speak for
// themselves. Names come from the key map every frame, so a rebinding shows at once.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

class DamageManager;
class PlayerInventory;

class TutorialHint : public platform::Component {
  SKORRIN_COMPONENT(TutorialHint)
 public:
  /// The line itself (on the same object unless the scene sets another).
  platform::Ref<platform::Text> line;
  /// Objects that share the line's place (the wave banners): while one shows,
  /// the line is hidden.
  std::vector<platform::Ref<platform::GameObject>> givesWayTo;
  /// The first-aid kit's slot, whose key heals.
  int kitSlot = 5;
  /// Fraction of full health below which the heal hint shows, once per scene.
  float healBelow = 0.6f;
  /// Seconds the heal hint stays unless the player heals first.
  float healSeconds = 8;
  bool healHintShown = false;
  /// Game time at which the heal hint goes (0: not showing).
  double healHintUntil = 0;

  void OnCreate() override;
  void OnUpdate() override;
  /// The text the line shows now ("" hides it).
  std::string Hint();
  static void Reflect(platform::Reflector<TutorialHint>& r);

 private:
  bool HealHint();
  platform::Ref<DamageManager> playerHealth_;
  platform::Ref<PlayerInventory> inventory_;
  float healthAtHint_ = 0;
};

}  // namespace game
