#pragma once
// The weapon shop's panel (the shop list and the inventory list, the money
// offers and a close button) and the shop component on every weapon shop
// place of the house ("WeaponShop_N").

namespace platform {
class World;
}  // namespace platform

namespace content {

struct GameInterface;

/// Inside a scene build, after the interface and the player's items.
void BuildWeaponShop(platform::World& world, const GameInterface& hud);

}  // namespace content
