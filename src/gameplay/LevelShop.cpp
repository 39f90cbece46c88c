/*
 * Turns a player's contact with a door trigger into a purchase offer. OnStart resolves the two
 * managers once, and the trigger handler reads the level's state and price from the gameplay
 * manager before handing both index and text to the GUI. Nothing is bought or stored here.
 */
#include "gameplay/LevelShop.h"

#include <string>

#include "gameplay/GameplayManager.h"
#include "gameplay/GUIManager.h"
#include "localization/MultiLanguages.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace game {

using namespace platform;

void LevelShop::OnStart() {
  World& world = World::Current();
  gameManager = GameplayManager::instantiate.Get() ? GameplayManager::instantiate.Get()
                                                   : world.FindObjectOfType<GameplayManager>();
  guiManager = world.FindObjectOfType<GUIManager>();
}

std::string LevelShop::OfferText(int cost) {
  return MultiLanguages::Text(TextKey::LEVEL_SHOP_MESSAGE) + " $" + std::to_string(cost) + "?";
}

void LevelShop::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameplayManager* manager = gameManager.Get();
  GUIManager* gui = guiManager.Get();
  if (!manager || !gui) return;
  // The index is settable through Reflect, so its sign is tested before the cast, which would turn
  // -1 into a huge unsigned value.
  if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= manager->levels.size()) return;
  const Levels& level = manager->levels[static_cast<size_t>(levelIndex)];
  if (level.isOpen || manager->isTutorial) return;
  gui->SetButtonListener(levelIndex);
  gui->OpenLevelShopWindow(OfferText(level.levelCost));
}

void LevelShop::Reflect(Reflector<LevelShop>& r) { r.Field("levelIndex", &LevelShop::levelIndex); }

}  // namespace game
