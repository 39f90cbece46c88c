/*
 * Gives the console its commands for hurting and killing, and finds the living zombie nearest to
 * the player. The commands resolve a name to an object, look for its DamageManager there or
 * further up the tree, and go through ApplyDamage like an ordinary hit. They only lower the
 * health: the death itself follows on the target's next OnUpdate.
 */
#include "enemies/CombatConsole.h"

#include <limits>
#include <string>

#include "enemies/DamageManager.h"
#include "platform/console/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/core/World.h"

namespace game {

using platform::CommandResult;
using platform::GameObject;

GameObject* NearestZombie() {
  platform::World& world = platform::World::Current();
  GameObject* player = world.FindWithTag("Player");
  GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (GameObject* enemy : world.FindObjectsWithTag("Enemy")) {
    const DamageManager* health = enemy->GetComponent<DamageManager>();
    if (!health || health->isDead || health->isPlayer) continue;
    // Without a player each distance is 0, and since only a strictly smaller one replaces the
    // best, the first living zombie found is returned.
    const float d = player ? platform::Vector3::Distance(enemy->transform().position(), player->transform().position())
                           : 0.0f;
    if (d < best) {
      best = d;
      nearest = enemy;
    }
  }
  return nearest;
}

namespace {

// The health of an object: its own, or the nearest one up its tree (a bone of a zombie).
DamageManager* HealthOf(GameObject* object) { return object ? object->GetComponentInParent<DamageManager>() : nullptr; }

}  // namespace

// The handlers hold `console` by reference, so it must outlive them.
void RegisterCombatConsole(platform::Console& console) {
  console.RegisterObjectName("nearest-zombie", [] { return NearestZombie(); });

  console.Register("kill", "NAME|all-zombies", "ApplyDamage with the target's full health",
                   [&console](const platform::Console::Args& args) {
                     if (args.size() != 1) return CommandResult::Error("usage: kill NAME|all-zombies");
                     if (args[0] == "all-zombies") {
                       int killed = 0;
                       for (GameObject* enemy : platform::World::Current().FindObjectsWithTag("Enemy")) {
                         DamageManager* health = enemy->GetComponent<DamageManager>();
                         // Health can be at zero while `isDead` is still false, until the zombie's
                         // next step; the last test keeps a second call in that gap from counting
                         // the same zombie again.
                         if (!health || health->isDead || health->isPlayer || health->currentHP <= 0) continue;
                         // Health may stand above the maximum, so the larger value is dealt: 250
                         // of 100 takes 250, while 40 of 100 takes 100 and leaves -60, which
                         // OnUpdate clamps to 0.
                         health->ApplyDamage(health->maxHP > health->currentHP ? health->maxHP : health->currentHP);
                         ++killed;
                       }
                       return CommandResult::Ok(std::to_string(killed));
                     }
                     // An unknown name and an object without health both end as null here and
                     // share one error.
                     DamageManager* health = HealthOf(console.ResolveObject(args[0]));
                     if (!health) return CommandResult::Error("no health component on " + args[0]);
                     health->ApplyDamage(health->maxHP > health->currentHP ? health->maxHP : health->currentHP);
                     return CommandResult::Ok();
                   });

  console.Register("damage", "NAME AMOUNT", "ApplyDamage on the object's health component",
                   [&console](const platform::Console::Args& args) {
                     if (args.size() != 2) return CommandResult::Error("usage: damage NAME AMOUNT");
                     // The amount is checked before the name is resolved, so a bad number is
                     // reported first.
                     auto amount = platform::ParseFloat(args[1]);
                     if (!amount) return CommandResult::Error("not a finite number: " + args[1]);
                     DamageManager* health = HealthOf(console.ResolveObject(args[0]));
                     if (!health) return CommandResult::Error("no health component on " + args[0]);
                     health->ApplyDamage(*amount);
                     return CommandResult::Ok();
                   });
}

}  // namespace game
