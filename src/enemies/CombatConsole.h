#pragma once
// Console commands of combat: `kill NAME`, `kill all-zombies`,
// `damage NAME AMOUNT`, and the object name `nearest-zombie` (the living
// zombie nearest to the player).

namespace platform {
class Console;
class GameObject;
}  // namespace platform

namespace game {

void RegisterCombatConsole(platform::Console& console);

/// The active zombie (tagged "Enemy", health not dead) nearest to the player, or null.
platform::GameObject* NearestZombie();

}  // namespace game
