#pragma once
// The procedural poses of our jointed models: a motion and a normalised time
// (0..1 is one pass of the clip) give a rotation and a position offset for each
// bone of Skeleton.h, relative to the bone's rest pose.

#include <array>
#include <string_view>

#include "platform/animation/Skeleton.h"
#include "platform/core/Math.h"

namespace platform {

/// What a state shows. None drives no bone (panels, loading bars).
enum class Motion : int {
  None,
  // humanoid
  Idle,
  Walk,
  Run,
  FastRun,
  Crawl,
  Attack,
  AttackMirror,
  Eat,
  Throw,
  // first-person weapon rig
  WeaponDraw,
  WeaponIdle,
  WeaponFire,
  WeaponAimFire,
  WeaponReload,
  WeaponRun,
  WeaponJump,
  WeaponSpin,
  MeleeAttack1,
  MeleeAttack2,
  MeleeAttack3,
};

/// A bone's offset from rest: rest rotation * rotation, rest position + offset.
struct BonePose {
  Quaternion rotation;
  Vector3 offset;
};

/// A whole pose; bones a motion leaves alone stay at identity (their rest pose).
struct Pose {
  std::array<BonePose, BoneCount> bones{};
  BonePose& operator[](BoneId bone) { return bones[static_cast<size_t>(bone)]; }
  const BonePose& operator[](BoneId bone) const { return bones[static_cast<size_t>(bone)]; }
};

/// Fills `out` with the pose of `motion` at `normalizedTime`. Looping motions
/// repeat every 1.0; one-shot motions hold their last pose past 1.0.
void EvaluatePose(Motion motion, float normalizedTime, Pose& out);

/// Blends two poses: t = 0 gives `a`, 1 gives `b` (clamped).
void BlendPose(const Pose& a, const Pose& b, float t, Pose& out);

std::string_view MotionName(Motion motion);

}  // namespace platform
