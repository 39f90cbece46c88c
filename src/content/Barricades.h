#pragma once
// The barricades of the game scene: the five plank kinds (rotten wood to
// armoured metal) as templates with their break effects, the player's kinds,
// a plank place with its three slots at every window of the house, the
// plank shops with their panel, scrolling list and row template.

namespace platform {
class World;
class GameObject;
}  // namespace platform

namespace content {

struct House;
struct GameInterface;

/// Number of plank kinds the scene offers.
constexpr int PlankKindCount = 5;

/// The plank template of `kind` (0..4): its look, tag "Plank", a collider
/// switched off until it lands, and its PlankManager.
platform::GameObject& BuildPlankTemplate(platform::World& world, int kind);

/// The smoke puff where a plank lands (a template that removes its copies).
platform::GameObject& BuildNailSmoke(platform::World& world);

/// A free-standing window frame with a plank place of three slots
/// ("PlankPlace_Range"), the player's plank kinds and a nail button held with
/// E — the "Range"'s barricade, with no house around it.
void BuildRangeBarricade(platform::World& world, platform::GameObject& root, platform::GameObject& canvas);

/// Everything above, inside a scene build, after the interface.
void BuildBarricades(platform::World& world, const House& house, const GameInterface& hud);

}  // namespace content
