/*
 * Registers three console commands, one of them a thin wrapper over GiveItem. The handlers check
 * their arguments, look up the objects they need and return an error before changing anything if
 * one is absent. Two of them capture the console by reference, so it must outlive the commands
 * registered on it. `fire` also runs frames itself and returns after the simulated hold is over.
 */
#include "weapons/WeaponConsole.h"

#include <cmath>
#include <string>

#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "platform/console/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefStore.h"

namespace game {

using platform::CommandResult;
using platform::GameObject;

// An owned usable item only gains one in its count and returns early. An item not yet owned is
// added, and a non-usable one, new or already owned, is then put on its shortcut. The result is
// also false when the world has no inventory or no item manager.
bool GiveItem(int itemID) {
  platform::World& world = platform::World::Current();
  PlayerInventory* inventory = world.FindObjectOfType<PlayerInventory>();
  ItemManager* manager = world.FindObjectOfType<ItemManager>();
  ItemData* item = manager ? manager->GetItemDataByID(itemID) : nullptr;
  if (!inventory || !item) return false;
  if (ItemCollector* owned = inventory->GetItemByItemID(itemID)) {
    if (item->usableItem) {
      owned->count += 1;
      if (itemID == MedicBagItemID) platform::PrefStore::Current().SetInt("MedicBagCount", owned->count);
      return true;
    }
  } else {
    inventory->AddItem(item, item->availableShortcut);
    // Written only when the rifle is newly added, not when an owned one is given again.
    if (itemID == FlaggedRifleItemID) platform::PrefStore::Current().SetInt("BuyAK47inShop", 1);
  }
  if (!item->usableItem) inventory->SetShortcutItem(item, item->availableShortcut);
  return true;
}

namespace {

// The point to aim at: with `head` the object's head collider, else its
// chest (a zombie's body), else the middle of its own collider or its position.
platform::Vector3 AimPoint(GameObject& target, bool head) {
  GameObject* found = nullptr;
  // Depth-first walk that starts with the target itself. The last child pushed is visited first,
  // so among several matches the one found need not be the first in child order.
  std::vector<platform::Transform*> stack{&target.transform()};
  while (!stack.empty() && !found) {
    platform::Transform* t = stack.back();
    stack.pop_back();
    const GameObject& o = t->gameObject();
    if (head ? (o.CompareTag("EnemyHead") || o.name() == "Head") : o.name() == "Chest") found = &t->gameObject();
    for (platform::Transform* child : t->children()) stack.push_back(child);
  }
  GameObject& aimed = found ? *found : target;
  if (const auto* shape = aimed.GetComponent<platform::Collider>()) return shape->bounds().center;
  return aimed.transform().position();
}

}  // namespace

void RegisterWeaponConsole(platform::Console& console) {
  console.Register("aim_at", "NAME [head]", "turns the view toward an object (its head collider with head)",
                   [&console](const platform::Console::Args& args) {
                     if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "head"))
                       return CommandResult::Error("usage: aim_at NAME [head]");
                     GameObject* target = console.ResolveObject(args[0]);
                     if (!target) return CommandResult::Error("no object " + args[0]);
                     auto* look = platform::World::Current().FindObjectOfType<platform::FirstPersonCameraLook>();
                     if (!look) return CommandResult::Error("no camera look");
                     const platform::Vector3 from = look->transform().position();
                     // LookAt is given a direction here, hence the camera's position is subtracted
                     // from the aim point.
                     look->LookAt(AimPoint(*target, args.size() == 2) - from);
                     return CommandResult::Ok();
                   });

  console.Register("fire", "SECONDS", "holds shoot for SECONDS", [&console](const platform::Console::Args& args) {
    auto seconds = args.size() == 1 ? platform::ParseDouble(args[0]) : std::nullopt;
    // NaN would slip past both range comparisons, so the finite test is what keeps it from the
    // integer conversion below.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 3600)
      return CommandResult::Error("usage: fire SECONDS");
    GameObject* player = console.ResolveObject("player");
    auto* input = player ? player->GetComponent<platform::FirstPersonInput>() : nullptr;
    if (!input) return CommandResult::Error("no player input");
    const auto& host = console.host();
    // The frame length is a divisor below, so zero or negative ticks are refused.
    if (!host.runFrames || host.frameTicks <= 0) return CommandResult::Error("no frames to run");
    const double frame = platform::Time::TicksToSeconds(host.frameTicks);
    // Rounds up to whole frames. The tiny subtraction keeps rounding error from adding a frame to
    // an exact multiple: with frames of 0.02 s, 0.05 s gives 3 and 0.1 s gives 5.
    const auto frames = static_cast<int64_t>(std::ceil(*seconds / frame - 1e-9));
    input->SetScripted(platform::FirstPersonInput::Action::Shoot, true);
    host.runFrames(frames);
    input->SetScripted(platform::FirstPersonInput::Action::Shoot, false);
    // One more frame lets the game see the release before the next command runs.
    host.runFrames(1);
    return CommandResult::Ok();
  });

  console.Register("give", "ITEMID", "the player owns the item and holds it (a purchase without money)",
                   [](const platform::Console::Args& args) {
                     auto id = args.size() == 1 ? platform::ParseInt(args[0]) : std::nullopt;
                     if (!id) return CommandResult::Error("usage: give ITEMID");
                     if (!GiveItem(static_cast<int>(*id))) return CommandResult::Error("no item " + args[0]);
                     return CommandResult::Ok();
                   });
}

}  // namespace game
