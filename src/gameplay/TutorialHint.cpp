/*
 * Chooses one line of key help each frame and shows or hides the text widget to match. OnUpdate
 * asks Hint for the text; Hint runs HealHint first, so the heal hint takes precedence over the
 * tutorial stages. An empty string means there is nothing to show.
 */
#include "gameplay/TutorialHint.h"

#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/KeyMap.h"
#include "platform/ui/Widgets.h"

namespace game {

using platform::InputAction;
using platform::KeyMap;

void TutorialHint::OnCreate() {
  if (!line) line = GetComponent<platform::Text>();
  if (platform::Text* text = line.Get()) text->SetEnabled(false);
}

// The heal hint begins the first time health falls below the mark while a kit
// is at hand, and ends when the player heals or after `healSeconds`.
bool TutorialHint::HealHint() {
  platform::World& world = platform::World::Current();
  // Both references are looked up again whenever they are empty.
  if (!playerHealth_)
    if (platform::GameObject* player = world.FindWithTag("Player")) playerHealth_ = player->GetComponent<DamageManager>();
  if (!inventory_) inventory_ = world.FindObjectOfType<PlayerInventory>();
  const DamageManager* health = playerHealth_.Get();
  // Death ends a running hint, but healHintShown stays set, so it does not begin again.
  if (!health || health->isDead || health->maxHP <= 0) {
    healHintUntil = 0;
    return false;
  }
  const double now = platform::Time::time();
  if (healHintUntil > 0) {
    // Health is compared with its value when the hint began, not with the last frame: after a
    // start at 55 and a fall to 30, healing to 50 does not end the hint, but 56 does.
    if (now >= healHintUntil || health->currentHP > healthAtHint_) healHintUntil = 0;
    return healHintUntil > 0;
  }
  // With healBelow 0.6 and maxHP 100, the hint can begin at 59 but not at 61.
  if (healHintShown || health->currentHP >= healBelow * health->maxHP) return false;
  const PlayerInventory* inventory = inventory_.Get();
  const ItemCollector* kit = inventory ? inventory->GetItemByShortCutIndex(kitSlot) : nullptr;
  // Having no kit leaves healHintShown unset, so the hint can still come once a kit is picked up.
  if (!kit || kit->count <= 0) return false;
  healHintShown = true;
  healthAtHint_ = health->currentHP;
  healHintUntil = now + healSeconds;
  return true;
}

std::string TutorialHint::Hint() {
  // Runs before the touch test so that its timer goes on during touch input; a hint that begins
  // then still uses up its one showing.
  const bool heal = HealHint();
  if (platform::Input::touchInput()) return {};
  // kitSlot counts from 1 and SlotAction is given an index from 0, so slot 5 passes 4.
  if (heal) return MultiLanguages::Format(TextKey::HINT_HEAL, {KeyMap::Name(KeyMap::SlotAction(kitSlot - 1))});
  const GameplayManager* manager = GameplayManager::instantiate.Get();
  if (!manager || !manager->isTutorial) return {};
  switch (manager->tutorialStage) {
    case 1:
    case 2: {
      const std::string keys = KeyMap::Name(InputAction::MoveForward) + " " + KeyMap::Name(InputAction::MoveLeft) +
                               " " + KeyMap::Name(InputAction::MoveBack) + " " + KeyMap::Name(InputAction::MoveRight);
      return MultiLanguages::Format(TextKey::HINT_MOVE, {keys});
    }
    case 3:
      return MultiLanguages::Format(TextKey::HINT_NAIL, {KeyMap::Name(InputAction::Use)});
    case 4:
      return MultiLanguages::Format(TextKey::HINT_SHOOT, {KeyMap::Name(InputAction::Fire), KeyMap::Name(InputAction::Aim),
                                                           KeyMap::Name(InputAction::Reload)});
    case 5:
    case 6:
      return MultiLanguages::Format(TextKey::HINT_SHOP, {KeyMap::Name(InputAction::Use)});
    default:
      return {};
  }
}

void TutorialHint::OnUpdate() {
  platform::Text* text = line.Get();
  if (!text) return;
  std::string hint = Hint();
  bool shown = !hint.empty();
  for (const platform::Ref<platform::GameObject>& other : givesWayTo)
    if (const platform::GameObject* o = other.Get(); o && o->activeInHierarchy()) shown = false;
  // The text is written only when it is shown and has changed; a hidden line keeps its old words.
  if (shown && text->text != hint) text->text = std::move(hint);
  if (text->enabled() != shown) text->SetEnabled(shown);
}

void TutorialHint::Reflect(platform::Reflector<TutorialHint>& r) {
  r.Field("line", &TutorialHint::line)
      .Field("kitSlot", &TutorialHint::kitSlot)
      .Field("healBelow", &TutorialHint::healBelow)
      .Field("healSeconds", &TutorialHint::healSeconds)
      .Field("healHintShown", &TutorialHint::healHintShown)
      .Field("healHintUntil", &TutorialHint::healHintUntil);
}

}  // namespace game
