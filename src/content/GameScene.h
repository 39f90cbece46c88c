#pragma once
// "GameScene": the house, the player, the interface lines of the gameplay
// manager and the manager itself. Objects are created in the order their
// creation must run: the rooms, the first-run money grant (before the
// manager reads the money), the player, the interface, then the manager.

namespace platform {
class World;
}

namespace content {

/// Registers "GameScene" with the world.
void RegisterGameScene(platform::World& world);

/// Builds the game scene into the world (inside a scene build).
void BuildGameScene(platform::World& world);

}  // namespace content
