#pragma once
// The player's items as every fighting scene builds them: the knife, the
// pistol, the pump shotgun, the assault rifle and the first-aid kit, each a
// low-poly first-person model with arms on the items camera's layer (8),
// its animation controller, sounds, muzzle flash and light; the registry,
// the inventory and the weapon switcher; the shortcut bar; and the impact
// and casing templates whose copies vanish by themselves.

#include <memory>

namespace platform {
class World;
class GameObject;
struct AnimatorController;
class Material;
}  // namespace platform

namespace content {

/// A fill light of its own for a material of the held models: they stand right
/// under the eye, where the room's lamps light little but their tops.
void GiveHeldModelFill(platform::Material& material);

struct PlayerRig;

/// Item IDs of the items built here.
inline constexpr int KnifeItemID = 1;
inline constexpr int PistolItemID = 2;
inline constexpr int ShotgunItemID = 7;
inline constexpr int RifleItemID = 13;
inline constexpr int MedicKitItemID = 31;

/// The first-aid kit's shortcut slot: its button heals instead of equipping.
inline constexpr int MedicKitSlot = 5;

/// The layer of the held items: only the items camera draws it.
inline constexpr int ItemsLayer = 8;

/// The weapon state machine: states "Draw", "Idle", "Fire", "Aim Fire",
/// "Reload", "Run", "Jump", "Spin", "Throw", "Attack 1".."Attack 3";
/// triggers "Shoot", "Throw", "Attack 1".."Attack 3"; bools "isAiming",
/// "Spin Up"; float "Run"; events ReloadFinish and MeleeHit.
std::shared_ptr<const platform::AnimatorController> WeaponController(float fireSeconds, float reloadSeconds);

/// Builds the items under the rig's "ItemsCamera", the registry object
/// "ItemManager", the inventory and the switcher on the player, and gives
/// the shortcut bar "ItemsShortcuts" its shortcut buttons (building the bar
/// on `canvas` when the scene's interface has none).
void BuildPlayerItems(platform::World& world, const PlayerRig& rig, platform::GameObject& canvas);

/// Targets of every surface tag (and a plank) in a row at `origin`, facing -z.
void BuildSurfaceTargets(platform::World& world, platform::GameObject& parent, float x0, float z);

}  // namespace content
