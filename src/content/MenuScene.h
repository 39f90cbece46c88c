#pragma once
// "MenuScene": the main menu over a live backdrop — a yard at dusk before the
// house, zombies wandering on the navigation mesh, barrels, a helicopter on
// its way to "HelicopterPoint" — with the "MainMenu" and "SettingsMenu" panels,
// the message window and the loading bar. The start-up component is built
// first, then the binder, the promotion page, the music and the host object.

namespace platform {
class GameObject;
class World;
struct Vector3;
}  // namespace platform

namespace content {

/// Registers "MenuScene" (and the "ADManager" resource template) with the world.
void RegisterMenuScene(platform::World& world);

/// Builds the menu scene into the world (inside a scene build).
void BuildMenuScene(platform::World& world);

/// A menu zombie at `position`: a jointed model with ragdoll limbs, its agent,
/// its walk animation, the wandering behaviour and the reduced health.
platform::GameObject& BuildMenuZombie(platform::World& world, platform::Vector3 position, int zombieType);

/// The advertising host object's template (a HostApplication on it).
platform::GameObject* BuildHostObjectTemplate(platform::World& world);

}  // namespace content
