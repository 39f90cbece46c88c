/*
 * Computes poses from formulas instead of stored keyframes. EvaluatePose resets the output, makes
 * the time usable and passes it on as a looping or a clamped fraction to the function for the
 * motion; several motions share one function with different numbers. Those functions shape the
 * fraction with sines (loops) or smooth ramps (one-shots) and write bones through Set, so bones
 * they skip stay at rest. Nothing is kept between calls, and BlendPose mixes two finished poses.
 */
#include "platform/animation/PoseEvaluator.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float TwoPi = 2.0f * Mathf::Pi;

Quaternion Euler(float x, float y = 0.0f, float z = 0.0f) { return Quaternion::Euler(x, y, z); }

// Smoothstep: the slope is zero at both ends, so ramps that follow one another join without a
// jerk. 0.25 gives 0.0625 * 2.5 = 0.156; 0.5 gives 0.5.
float Smooth(float t) {
  t = Mathf::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

/// 0 before `start`, rising smoothly to 1 at `end`.
float Ramp(float t, float start, float end) { return Smooth((t - start) / (end - start)); }

/// A one-shot fraction that holds at 1 past the end of the clip.
float Once(float normalizedTime) { return Mathf::Clamp01(normalizedTime); }

/// A looping fraction in 0..1.
float Cycle(float normalizedTime) { return normalizedTime - std::floor(normalizedTime); }

// Replaces both parts of the bone, so a call without an offset zeroes an earlier one and the last
// call wins. WeaponReload relies on this to override the left arm that RigBase placed.
void Set(Pose& pose, BoneId bone, Quaternion rotation, Vector3 offset = {}) {
  pose[bone].rotation = rotation;
  pose[bone].offset = offset;
}

// Legs and arms of a gait. `stride` is the thigh swing in degrees, `knee` the
// extra bend of the trailing shin, `bob` the hips' rise, `lean` the torso's tilt.
void Gait(Pose& pose, float cycle, float stride, float knee, float bob, float lean, float armSwing, float armRaise) {
  const float phase = cycle * TwoPi;
  const float s = std::sin(phase);
  const float c = std::cos(phase);
  // |cos| peaks twice per pass, so the hips rise twice. Subtracting half of `bob` centres the
  // motion: 0.03 gives +0.015 at cycle 0 and -0.015 at cycle 0.25, where the thighs are widest
  // apart.
  Set(pose, BoneId::Hips, Euler(0, 4.0f * s, 0), {0, bob * std::fabs(c) - bob * 0.5f, 0});
  // The bones are nested, so their pitches add up: a lean of 12 is 6 + 6 in spine and chest, and
  // the head takes back 7.2 to stay more level.
  Set(pose, BoneId::Spine, Euler(lean * 0.5f, -6.0f * s, 0));
  Set(pose, BoneId::Chest, Euler(lean * 0.5f, -4.0f * s, 0));
  Set(pose, BoneId::Head, Euler(-lean * 0.6f, 3.0f * s, 0));
  Set(pose, BoneId::LegL, Euler(stride * s));
  Set(pose, BoneId::LegR, Euler(-stride * s));
  // The clamp lets each shin bend for part of the pass only, the two half a pass apart. Left shin:
  // cycle 0 gives -0.8, clamped to 0 (straight); cycle 0.25 gives 0.2 of `knee`; cycle 0.5 gives
  // 1.2, clamped to the full bend.
  Set(pose, BoneId::ShinL, Euler(-knee * Mathf::Clamp01(-c + 0.2f)));
  Set(pose, BoneId::ShinR, Euler(-knee * Mathf::Clamp01(c + 0.2f)));
  Set(pose, BoneId::FootL, Euler(-0.3f * stride * s));
  Set(pose, BoneId::FootR, Euler(0.3f * stride * s));
  // Zombies reach forward with both arms (armRaise) and sway them against the legs.
  Set(pose, BoneId::ArmL, Euler(-armRaise - armSwing * s, 0, -6.0f));
  Set(pose, BoneId::ArmR, Euler(-armRaise + armSwing * s, 0, 6.0f));
  Set(pose, BoneId::ForearmL, Euler(-10.0f - 0.3f * armSwing * (1 + s)));
  Set(pose, BoneId::ForearmR, Euler(-10.0f - 0.3f * armSwing * (1 - s)));
}

void Idle(Pose& pose, float cycle) {
  const float breath = std::sin(cycle * TwoPi);
  Set(pose, BoneId::Hips, Euler(0, 0, 1.5f * breath), {0, 0.01f * breath, 0});
  Set(pose, BoneId::Spine, Euler(6.0f + 2.0f * breath));
  Set(pose, BoneId::Chest, Euler(3.0f + 1.5f * breath));
  // The yaw runs at half the breathing rate. Over one pass its sine goes 0, 1, 0, so the head
  // turns to one side and is back at centre when the cycle wraps.
  Set(pose, BoneId::Head, Euler(8.0f, 10.0f * std::sin(cycle * TwoPi * 0.5f), 5.0f * breath));
  Set(pose, BoneId::ArmL, Euler(-15.0f - 4.0f * breath, 0, -8.0f));
  Set(pose, BoneId::ArmR, Euler(-15.0f + 4.0f * breath, 0, 8.0f));
  Set(pose, BoneId::ForearmL, Euler(-20.0f));
  Set(pose, BoneId::ForearmR, Euler(-20.0f));
}

void Crawl(Pose& pose, float cycle) {
  // Dragging along the floor on the arms; the legs trail.
  const float phase = cycle * TwoPi;
  const float s = std::sin(phase);
  Set(pose, BoneId::Hips, Euler(75.0f, 5.0f * s, 0), {0, -0.65f, 0});
  Set(pose, BoneId::Spine, Euler(5.0f, -8.0f * s, 0));
  Set(pose, BoneId::Chest, Euler(0, -6.0f * s, 0));
  Set(pose, BoneId::Head, Euler(-60.0f, 6.0f * s, 0));
  Set(pose, BoneId::ArmL, Euler(-150.0f - 30.0f * s, 0, -10.0f));
  Set(pose, BoneId::ArmR, Euler(-150.0f + 30.0f * s, 0, 10.0f));
  // Each elbow bends further only in its own half of the pass: at cycle 0.25 the left is at -45
  // and the right at -20, at 0.75 the reverse.
  Set(pose, BoneId::ForearmL, Euler(-20.0f - 25.0f * Mathf::Clamp01(s)));
  Set(pose, BoneId::ForearmR, Euler(-20.0f - 25.0f * Mathf::Clamp01(-s)));
  Set(pose, BoneId::LegL, Euler(-10.0f + 4.0f * s));
  Set(pose, BoneId::LegR, Euler(-10.0f - 4.0f * s));
  Set(pose, BoneId::ShinL, Euler(-20.0f));
  Set(pose, BoneId::ShinR, Euler(-35.0f));
}

void Attack(Pose& pose, float t, bool mirror) {
  // Wind up with one arm high, strike down across the body (the hit lands near
  // 0.45), recover.
  const float windUp = Ramp(t, 0.0f, 0.35f);
  // The strike starts exactly where the wind-up completes, so `raise` hands over to `swing`
  // without a gap. t = 0.35 gives raise 1, swing 0; t = 0.45 gives 0.26 and 0.74; swing then holds
  // at 1 from 0.5 to 0.65, and both are 0 at t = 1.
  const float strike = Ramp(t, 0.35f, 0.5f);
  const float recover = Ramp(t, 0.65f, 1.0f);
  const float raise = (1.0f - recover) * (windUp * (1.0f - strike));
  const float swing = (1.0f - recover) * strike;
  // Mirroring needs both the swapped arm bones and the flipped sign on yaw and roll. The legs get
  // opposite angles, so the sign alone swaps them.
  const float side = mirror ? -1.0f : 1.0f;
  const BoneId striking = mirror ? BoneId::ArmL : BoneId::ArmR;
  const BoneId strikingFore = mirror ? BoneId::ForearmL : BoneId::ForearmR;
  const BoneId other = mirror ? BoneId::ArmR : BoneId::ArmL;
  Set(pose, BoneId::Hips, Euler(0, side * (10.0f * raise - 15.0f * swing), 0));
  Set(pose, BoneId::Spine, Euler(5.0f + 15.0f * swing, side * (15.0f * raise - 25.0f * swing), 0));
  Set(pose, BoneId::Chest, Euler(10.0f * swing));
  Set(pose, BoneId::Head, Euler(5.0f - 10.0f * swing));
  Set(pose, striking, Euler(-70.0f - 90.0f * raise + 60.0f * swing, 0, side * (10.0f + 20.0f * swing)));
  Set(pose, strikingFore, Euler(-30.0f * raise - 10.0f));
  Set(pose, other, Euler(-60.0f + 20.0f * swing, 0, -side * 8.0f));
  Set(pose, BoneId::LegL, Euler(8.0f * swing * side));
  Set(pose, BoneId::LegR, Euler(-8.0f * swing * side));
}

void Eat(Pose& pose, float cycle) {
  // Kneeling over the body, tearing at it with the head and hands.
  const float s = std::sin(cycle * TwoPi * 2.0f);
  Set(pose, BoneId::Hips, Euler(20.0f), {0, -0.55f, 0});
  Set(pose, BoneId::LegL, Euler(-80.0f));
  Set(pose, BoneId::LegR, Euler(-80.0f));
  Set(pose, BoneId::ShinL, Euler(130.0f));
  Set(pose, BoneId::ShinR, Euler(130.0f));
  Set(pose, BoneId::Spine, Euler(35.0f + 8.0f * s));
  Set(pose, BoneId::Chest, Euler(15.0f + 4.0f * s));
  Set(pose, BoneId::Head, Euler(25.0f + 15.0f * s, 10.0f * s, 0));
  Set(pose, BoneId::ArmL, Euler(-50.0f + 15.0f * s, 0, -10.0f));
  Set(pose, BoneId::ArmR, Euler(-50.0f - 15.0f * s, 0, 10.0f));
  Set(pose, BoneId::ForearmL, Euler(-50.0f));
  Set(pose, BoneId::ForearmR, Euler(-50.0f));
}

void Throw(Pose& pose, float t) {
  // Stoop and scoop (pick-up near 0.3), rear back, hurl overhand (release near 0.65).
  const float stoop = Ramp(t, 0.0f, 0.25f) * (1.0f - Ramp(t, 0.3f, 0.45f));
  // Rear fades over the same window in which hurl grows, so the two sum to 1 there. The right
  // arm's pitch passes from -160 at t = 0.6 through -100 at 0.65 to -40 at 0.7.
  const float rear = Ramp(t, 0.3f, 0.55f) * (1.0f - Ramp(t, 0.6f, 0.7f));
  const float hurl = Ramp(t, 0.6f, 0.7f) * (1.0f - Ramp(t, 0.8f, 1.0f));
  Set(pose, BoneId::Hips, Euler(0, -20.0f * rear + 15.0f * hurl, 0), {0, -0.2f * stoop, 0});
  Set(pose, BoneId::Spine, Euler(50.0f * stoop - 15.0f * rear + 30.0f * hurl));
  Set(pose, BoneId::Chest, Euler(10.0f * stoop, -15.0f * rear + 10.0f * hurl, 0));
  Set(pose, BoneId::LegL, Euler(-30.0f * stoop));
  Set(pose, BoneId::LegR, Euler(-30.0f * stoop));
  Set(pose, BoneId::ShinL, Euler(40.0f * stoop));
  Set(pose, BoneId::ShinR, Euler(40.0f * stoop));
  Set(pose, BoneId::ArmR, Euler(-40.0f * stoop - 160.0f * rear - 40.0f * hurl, 0, 10.0f));
  Set(pose, BoneId::ForearmR, Euler(-60.0f * rear));
  Set(pose, BoneId::ArmL, Euler(-30.0f * stoop - 40.0f * rear, 0, -10.0f));
}

// --- first-person rig -------------------------------------------------------

void RigBase(Pose& pose, Quaternion rig, Vector3 offset) {
  // Shared base of the weapon motions. A motion that moves an arm differently must set it after
  // this call, or the grip pose here replaces it.
  Set(pose, BoneId::WeaponRig, rig, offset);
  // The arms reach for the grip and the fore-end of the weapon.
  Set(pose, BoneId::ArmR, Euler(-70.0f, 0, 10.0f));
  Set(pose, BoneId::ForearmR, Euler(-40.0f));
  Set(pose, BoneId::ArmL, Euler(-80.0f, 0, -20.0f));
  Set(pose, BoneId::ForearmL, Euler(-30.0f));
}

void WeaponIdle(Pose& pose, float cycle) {
  const float s = std::sin(cycle * TwoPi);
  RigBase(pose, Euler(0.8f * s, 0.5f * std::sin(cycle * TwoPi * 0.5f), 0), {0, 0.004f * s, 0});
}

void WeaponDraw(Pose& pose, float t) {
  // Starts 0.35 below the hold position and tilted, and ends with no rig offset at all, which is
  // also WeaponIdle's pose at cycle 0, so idle can follow without a jump.
  const float up = Smooth(Once(t));
  RigBase(pose, Euler(45.0f * (1.0f - up), 0, -20.0f * (1.0f - up)), {0, -0.35f * (1.0f - up), 0});
}

void WeaponFire(Pose& pose, float t, float strength) {
  // A sharp kick at the start, settling back by the end of the clip.
  const float u = Once(t);
  // Both branches give 1 at u = 0.15, so the peak has no step. The kick is at half strength at u =
  // 0.075 on the way up and again at u = 0.575 on the way down.
  const float kick = u < 0.15f ? Smooth(u / 0.15f) : 1.0f - Smooth((u - 0.15f) / 0.85f);
  RigBase(pose, Euler(-10.0f * strength * kick, 0, 2.0f * strength * kick), {0, 0.01f * strength * kick, -0.06f * strength * kick});
}

void WeaponReload(Pose& pose, float t) {
  const float u = Once(t);
  const float tilt = Ramp(u, 0.0f, 0.15f) * (1.0f - Ramp(u, 0.85f, 1.0f));
  // These windows lie inside the tilt's, which is full from 0.15 to 0.85, so the magazine moves
  // only while the weapon is held tilted. It is fully out from 0.35 to 0.55 and back in by 0.75.
  const float out = Ramp(u, 0.15f, 0.35f) * (1.0f - Ramp(u, 0.55f, 0.75f));
  RigBase(pose, Euler(10.0f * tilt, -10.0f * tilt, 30.0f * tilt), {0, -0.05f * tilt, 0});
  Set(pose, BoneId::Magazine, Quaternion::Identity(), {0, -0.25f * out, -0.05f * out});
  // The left hand follows the magazine out and back.
  Set(pose, BoneId::ArmL, Euler(-80.0f + 35.0f * out, 0, -20.0f));
  Set(pose, BoneId::ForearmL, Euler(-30.0f + 20.0f * out));
}

void WeaponRun(Pose& pose, float cycle) {
  const float phase = cycle * TwoPi;
  // Pitch and bounce repeat twice per pass, yaw and side sway once, so the rig traces an arc to
  // each side.
  RigBase(pose, Euler(15.0f + 3.0f * std::sin(2.0f * phase), -35.0f + 4.0f * std::sin(phase), 10.0f),
          {0.05f * std::sin(phase), -0.05f + 0.03f * std::fabs(std::cos(phase)), -0.05f});
}

void WeaponJump(Pose& pose, float t) {
  const float u = Once(t);
  const float dip = std::sin(u * Mathf::Pi);
  RigBase(pose, Euler(8.0f * dip), {0, -0.06f * dip, 0});
}

void WeaponSpin(Pose& pose, float cycle) {
  WeaponIdle(pose, cycle);
  // Three turns of the barrels per pass of the clip.
  Set(pose, BoneId::Barrels, Quaternion::AngleAxis(Cycle(cycle * 3.0f) * 360.0f, Vector3::Forward()));
}

void Melee(Pose& pose, float t, int kind) {
  const float u = Once(t);
  const float windUp = Ramp(u, 0.0f, 0.3f);
  const float strike = Ramp(u, 0.3f, 0.5f);
  const float recover = Ramp(u, 0.6f, 1.0f);
  // Weights of the wind-up (`a`) and the strike (`b`), both 0 at the start and end of the clip, so
  // each swing begins and ends in the RigBase pose.
  const float a = (1.0f - recover) * windUp * (1.0f - strike);
  const float b = (1.0f - recover) * strike;
  switch (kind) {
    case 1:  // sweep from right to left
      RigBase(pose, Euler(0, 50.0f * a - 70.0f * b, -10.0f * b), {0.1f * a - 0.1f * b, 0, 0});
      // While the strike runs, a + b stays at 1, so the weapon keeps its 60 degree roll as the
      // rig's yaw sweeps from 50 to -70; it rolls back only during the recovery.
      Set(pose, BoneId::Weapon, Euler(0, 0, -60.0f * (a + b)));
      break;
    case 2:  // overhead chop
      RigBase(pose, Euler(-50.0f * a + 60.0f * b), {0, 0.1f * a - 0.05f * b, 0});
      Set(pose, BoneId::Weapon, Euler(-40.0f * a + 40.0f * b));
      break;
    default:  // thrust
      RigBase(pose, Euler(5.0f * a), {0, 0, -0.1f * a + 0.25f * b});
      break;
  }
}

}  // namespace

void EvaluatePose(Motion motion, float normalizedTime, Pose& out) {
  // Callers may reuse a Pose: without this reset, bones that the new motion does not write would
  // keep the previous motion's values.
  out = Pose{};
  // Negative, NaN and infinite times become 0, since the floor in Cycle would turn infinity into
  // NaN and spread it to the bones. A time of 2.25 gives cycle 0.25, while one-shots clamp it to
  // 1.
  const float t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  const float cycle = Cycle(t);
  switch (motion) {
    case Motion::None: break;
    case Motion::Idle: Idle(out, cycle); break;
    case Motion::Walk: Gait(out, cycle, 22.0f, 35.0f, 0.03f, 12.0f, 8.0f, 80.0f); break;
    case Motion::Run: Gait(out, cycle, 38.0f, 70.0f, 0.06f, 20.0f, 14.0f, 70.0f); break;
    case Motion::FastRun: Gait(out, cycle, 50.0f, 95.0f, 0.09f, 30.0f, 40.0f, 20.0f); break;
    case Motion::Crawl: Crawl(out, cycle); break;
    case Motion::Attack: Attack(out, Once(t), false); break;
    case Motion::AttackMirror: Attack(out, Once(t), true); break;
    case Motion::Eat: Eat(out, cycle); break;
    case Motion::Throw: Throw(out, Once(t)); break;
    case Motion::WeaponDraw: WeaponDraw(out, t); break;
    case Motion::WeaponIdle: WeaponIdle(out, cycle); break;
    case Motion::WeaponFire: WeaponFire(out, t, 1.0f); break;
    case Motion::WeaponAimFire: WeaponFire(out, t, 0.4f); break;
    case Motion::WeaponReload: WeaponReload(out, t); break;
    case Motion::WeaponRun: WeaponRun(out, cycle); break;
    case Motion::WeaponJump: WeaponJump(out, t); break;
    case Motion::WeaponSpin: WeaponSpin(out, cycle); break;
    case Motion::MeleeAttack1: Melee(out, t, 1); break;
    case Motion::MeleeAttack2: Melee(out, t, 2); break;
    case Motion::MeleeAttack3: Melee(out, t, 3); break;
  }
}

// Bones are blended one by one, and a bone that only one pose drives eases to or from rest. Each
// result is built before it is stored, so `out` may be the same object as `a` or `b`.
void BlendPose(const Pose& a, const Pose& b, float t, Pose& out) {
  t = Mathf::Clamp01(t);
  for (int i = 0; i < BoneCount; ++i) {
    const BonePose& pa = a.bones[size_t(i)];
    const BonePose& pb = b.bones[size_t(i)];
    out.bones[size_t(i)] = {Quaternion::Slerp(pa.rotation, pb.rotation, t), Vector3::Lerp(pa.offset, pb.offset, t)};
  }
}

// The views point at string literals and stay valid for the whole run. A new Motion needs a case
// here and in EvaluatePose; otherwise it is named "None" and shows the rest pose.
std::string_view MotionName(Motion motion) {
  switch (motion) {
    case Motion::None: return "None";
    case Motion::Idle: return "Idle";
    case Motion::Walk: return "Walk";
    case Motion::Run: return "Run";
    case Motion::FastRun: return "FastRun";
    case Motion::Crawl: return "Crawl";
    case Motion::Attack: return "Attack";
    case Motion::AttackMirror: return "AttackMirror";
    case Motion::Eat: return "Eat";
    case Motion::Throw: return "Throw";
    case Motion::WeaponDraw: return "WeaponDraw";
    case Motion::WeaponIdle: return "WeaponIdle";
    case Motion::WeaponFire: return "WeaponFire";
    case Motion::WeaponAimFire: return "WeaponAimFire";
    case Motion::WeaponReload: return "WeaponReload";
    case Motion::WeaponRun: return "WeaponRun";
    case Motion::WeaponJump: return "WeaponJump";
    case Motion::WeaponSpin: return "WeaponSpin";
    case Motion::MeleeAttack1: return "MeleeAttack1";
    case Motion::MeleeAttack2: return "MeleeAttack2";
    case Motion::MeleeAttack3: return "MeleeAttack3";
  }
  return "None";
}

}  // namespace platform
