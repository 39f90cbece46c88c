#pragma once
// The trigger in front of a closed level door: walking into it offers the
// door for its price in the level-door window. Open doors and doors met
// during the tutorial offer nothing. Lives with the game scene.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class GameplayManager;
class GUIManager;

class LevelShop : public platform::Component {
  SKORRIN_COMPONENT(LevelShop)
 public:
  int levelIndex = 0;  // the level whose door this is
  platform::Ref<GameplayManager> gameManager;
  platform::Ref<GUIManager> guiManager;

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;

  /// The window's question for a door of `cost`: the localized offer, then
  /// " $", the price and "?".
  static std::string OfferText(int cost);

  static void Reflect(platform::Reflector<LevelShop>& r);
};

}  // namespace game
