#pragma once
// Bone names of our jointed models.
//
// A jointed model is a tree of GameObjects: each bone is a child object with its
// own Transform (and usually its own mesh part). The pose evaluator finds the
// bones by name anywhere below the object that carries the Animator and writes
// their local rotations and, for a few bones, their local positions. A model may
// leave out any bone; the missing ones are simply not driven.
//
// Humanoid (zombies, the menu walkers). Rest pose: standing upright, facing +z,
// arms hanging down. Hierarchy:
//
//   <model root>                 carries Animator (and the agent, the capsule)
//     Hips                       pelvis; its local position bobs and drops (crawl)
//       Spine_jnt                lower back; the ragdoll pushes this body at death
//         Chest
//           Head                 carries the head collider
//           ArmL / ArmR          upper arms, pivot at the shoulder
//             ForearmL / ForearmR   pivot at the elbow
//               HandL / HandR       (HandR holds the thrown clump)
//       LegL / LegR              thighs, pivot at the hip joint
//         ShinL / ShinR          pivot at the knee
//           FootL / FootR        pivot at the ankle
//
// First-person weapon rig (arms and weapon in front of the camera). Rest pose:
// the weapon held at the hip, pointing along +z. Hierarchy:
//
//   <weapon object>              carries Animator (ArmControllerScript beside it)
//     WeaponRig                  whole rig: recoil, sway, bob, draw, run and jump
//       ArmL / ArmR              the viewer's arms (same names as the humanoid's)
//         ForearmL / ForearmR
//           HandL / HandR
//       Weapon                   the weapon model; melee swings turn it
//         Magazine               slides out and back during a reload
//         Barrels                the minigun's barrel cluster, rolls while spinning
//
// Rotations are local, left-handed, in degrees: a positive pitch (about x)
// swings a limb's lower end forward (+z) for legs and arms hanging down.

#include <array>
#include <string_view>

namespace platform {

enum class BoneId : int {
  Hips,
  Spine,
  Chest,
  Head,
  ArmL,
  ForearmL,
  HandL,
  ArmR,
  ForearmR,
  HandR,
  LegL,
  ShinL,
  FootL,
  LegR,
  ShinR,
  FootR,
  WeaponRig,
  Weapon,
  Magazine,
  Barrels,
  Count
};

inline constexpr int BoneCount = static_cast<int>(BoneId::Count);

/// The object name of each bone, indexed by BoneId.
inline constexpr std::array<std::string_view, BoneCount> BoneNames = {
    "Hips",  "Spine_jnt", "Chest", "Head",  "ArmL",      "ForearmL", "HandL",    "ArmR",    "ForearmR", "HandR",
    "LegL",  "ShinL",     "FootL", "LegR",  "ShinR",     "FootR",    "WeaponRig", "Weapon", "Magazine", "Barrels"};

inline constexpr std::string_view BoneName(BoneId bone) { return BoneNames[static_cast<size_t>(bone)]; }

}  // namespace platform
