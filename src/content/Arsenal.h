#pragma once
// The heavier half of the player's arsenal, added beside the starter items:
// a submachine gun, a rocket launcher, a grenade launcher, hand grenades
// with their smoke and flash kinds, a flamethrower whose flame stream burns
// zombies and a minigun that spins up before it fires. Each is a low-poly
// first-person model with gloved arms, its state machine, sounds and
// effects, entered into the item registry so that it can be bought or given.

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace content {

struct ExplosiveTemplates;
struct PlayerRig;

inline constexpr int SmgItemID = 5;
inline constexpr int HandGrenadeItemID = 17;
inline constexpr int GrenadeLauncherItemID = 19;
inline constexpr int FlamethrowerItemID = 21;
inline constexpr int MinigunItemID = 23;
inline constexpr int RocketLauncherItemID = 25;
inline constexpr int SmokeGrenadeItemID = 27;
inline constexpr int FlashGrenadeItemID = 29;

/// Builds the weapons under the rig's items camera and enters them into the
/// scene's "ItemManager" (BuildPlayerItems must have run).
void BuildArsenal(platform::World& world, const PlayerRig& rig, const ExplosiveTemplates& explosives);

}  // namespace content
