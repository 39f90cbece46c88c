/*
 * Runs one zombie as a state machine over shared fields. OnUpdate applies a changed `state`
 * through ApplyState, then chooses the next one by wandering, chasing or calling Fire, so a choice
 * reaches the animator and agent on the following update. Fire casts a ray to decide between
 * attacking, eating and walking on, while the damage itself lands later in ZombieHit. OnLateUpdate
 * handles barricades and uses `isPlayerHit` and `barrierLayerMask` to turn Fire from the player to
 * the planks. StartRoutine must have run before either update does anything.
 */
#include "enemies/SmartZombieAI.h"

#include <cmath>

#include "barricades/PlankManager.h"
#include "barricades/PlankPlace.h"
#include "enemies/DamageManager.h"
#include "enemies/DirtObject.h"
#include "enemies/RagdollZombie.h"
#include "gameplay/GameplayManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/Indicators.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace game {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Does nothing without a source or clips. The upper bound of the draw is exclusive, so three clips
// give an index of 0, 1 or 2. Setting the clip replaces whatever the source held before.
void PlayRandom(platform::AudioSource* source, const SmartZombieAI::ClipList& clips) {
  if (!source || clips.empty()) return;
  source->clip = clips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))];
  source->Play();
}

// The wander and chase sets of each type, as the draw list 0 + chase set.
const std::vector<int>& StateList(int type) {
  // Entry 0 is the standing state, drawn only when idle. The later entries are the chase set, so
  // ZombieState can skip the first one by starting its draw at 1.
  static const std::vector<int> lists[] = {
      {0, 1, 2},  // 0
      {0, 3},     // 1
      {0, 1, 2},  // 2
      {0, 5},     // 3
  };
  static const std::vector<int> standOnly{0};
  static const std::vector<int> radiating{0, 2};
  static const std::vector<int> walker{0, 1};
  static const std::vector<int> thrower{0, 3};
  if (type >= 0 && type <= 3) return lists[type];
  if (type == 10) return radiating;
  if (type == 11) return walker;
  if (type == 12) return thrower;
  return standOnly;
}

// "Speed" of the animation per state.
constexpr float StateSpeed[8] = {0, 1.1f, 2.1f, 3.1f, 1, 2, 1, 1};

// The player object or one of its parts (the dead player's body collider).
bool IsPlayerPart(const GameObject* object) {
  // Climbs from the object to its root, so a limb hit counts when a parent carries the tag. A null
  // object skips the loop and gives false.
  for (const platform::Transform* at = object ? &object->transform() : nullptr; at; at = at->parent())
    if (at->gameObject().CompareTag("Player")) return true;
  return false;
}

}  // namespace

void SmartZombieAI::OnCreate() {
  _anim = GetComponent<platform::Animator>();
  _agent = GetComponent<platform::NavMeshAgent>();
  mainAudioSource = GetComponent<platform::AudioSource>();
  ragdollZombie = GetComponent<RagdollZombie>();
  platform::World& world = platform::World::Current();
  // The player may be missing: DistanceToPlayer then returns infinity, so the zombie never notices
  // anyone, and PlayerDead returns false.
  player = world.FindWithTag("Player");
  if (player) damageManagerPlayer = player->GetComponent<DamageManager>();
  damageManagerZombie = GetComponent<DamageManager>();
  gameManager = world.FindObjectOfType<GameplayManager>();
  if (zombieType == 12) {
    if (GameObject* screen = world.Find("DirtScreen")) dirtScreen = screen->GetComponent<platform::CanvasGroup>();
    // One clump is made per thrower and reused for every throw. It stays inactive until
    // CatchUpDirt puts it in the hand; without a template or a hand there is no clump, and the
    // throw code skips it.
    if (dirtObject && rightHand) {
      GameObject& clump = platform::Instantiate(*dirtObject, rightHand->transform().position(),
                                                rightHand->transform().rotation());
      clump.SetActive(false);
      newDirtObject = clump;
    }
  }
}

void SmartZombieAI::OnStart() { StartRoutine(); }

// Brings a new or reused zombie to its starting values. The scaled damage is computed from the
// unscaled fields each time, so repeated starts do not compound: damage 5 with a wave factor of
// 1.2 and a level factor of 1.5 gives 9 on every run. A missing manager or a level outside the
// list leaves the factor at 1.
void SmartZombieAI::StartRoutine() {
  if (!gameManager) gameManager = GameplayManager::instantiate.Get();
  isPlayerHit = true;
  float waveFactor = 1, levelFactor = 1;
  if (GameplayManager* manager = gameManager.Get()) {
    waveFactor = manager->damageMultiplier;
    const int level = manager->currentLevel;
    if (level >= 0 && static_cast<size_t>(level) < manager->levels.size())
      levelFactor = manager->levels[static_cast<size_t>(level)].levelDamageMultiplier;
  }
  currentDamage = damage * waveFactor * levelFactor;
  currentDamageRadiation = damageRadiation * waveFactor * levelFactor;
  currentDamageThrow = damageThrow * waveFactor * levelFactor;

  if (RagdollZombie* ragdoll = ragdollZombie.Get()) {
    // The limbs must be collected first, because RagdollDisable works on what InitializeBones
    // found.
    ragdoll->InitializeBones();
    ragdoll->RagdollDisable();
  }
  tempAnimationSpeed = animationSpeed;
  if (zombieType <= 9) tempAnimationSpeed += platform::Random::Range(-0.1f, 0.3f);
  if (_agent) _agent->updatePosition = true;
  if (_anim) _anim->speed = tempAnimationSpeed;
  state = 0;
  // No real state is -1, so the next OnUpdate is sure to call ApplyState even though `state` is 0.
  tmpState = -1;
  deathTime = 0;
  // Acts only if a chase draw is left from an earlier life; that is why `state` is set directly
  // above.
  ResetState();
  timeSound = platform::Random::Range(100, 1500);
  mirrorAttack = zombieType <= 1 && platform::Random::Range(0, 2) == 1;
  started_ = true;
}

Vector3 SmartZombieAI::PlayerPosition() const { return player ? player->transform().position() : transform().position(); }

float SmartZombieAI::DistanceToPlayer() const {
  if (!player) return platform::Physics::Infinity;
  return Vector3::Distance(transform().position(), player->transform().position());
}

bool SmartZombieAI::PlayerDead() const {
  const DamageManager* health = damageManagerPlayer.Get();
  return health && health->isDead;
}

// Carries a state change to the animator and agent once, not every frame, so triggers are not
// fired again while the state lasts. A state outside 0..7 is treated as 0.
void SmartZombieAI::ApplyState() {
  platform::Animator* anim = _anim.Get();
  const int s = state >= 0 && state <= 7 ? state : 0;
  switch (s) {
    case 0:
    case 2:
    case 3:
      if (anim) anim->ResetTrigger("Attack");
      break;
    case 1:
      if (anim) anim->ResetTrigger("Attack");
      // This fresh draw affects only the agent speed computed below; the animator's playback speed
      // keeps the value set in StartRoutine.
      tempAnimationSpeed = animationSpeed + platform::Random::Range(0.1f, 0.4f);
      break;
    case 4:
      if (anim) {
        anim->SetBool("MirrorAttack", mirrorAttack);
        anim->SetTrigger("Attack");
      }
      break;
    case 5:
      if (anim) anim->SetTrigger("Crawl");
      break;
    case 6:
      if (anim) anim->SetTrigger("Eat");
      break;
    case 7:
      if (anim) anim->SetTrigger("Throw");
      break;
  }
  if (anim) anim->SetFloat("Speed", StateSpeed[s]);
  if (platform::NavMeshAgent* agent = _agent.Get()) {
    // The agent moves the zombie only in states 1 to 3; in the others, crawling included, it is
    // stopped.
    const bool moving = s >= 1 && s <= 3;
    agent->SetIsStopped(!moving);
    // For state 1 with an animation speed of 1 and a draw of 0.2, this gives 1.1 - 0.5 + 1.2 - 1 =
    // 0.8. Type 10 then loses another 0.5.
    float speed = (anim ? anim->GetFloat("Speed") : StateSpeed[s]) - 0.5f + tempAnimationSpeed - 1;
    if (zombieType == 10) speed -= 0.5f;
    agent->speed = speed;
  }
  // Stores the raw state, not the clamped `s`, so an out-of-range value is also applied only once.
  tmpState = state;
}

void SmartZombieAI::OnUpdate() {
  if (!started_) return;
  const float dt = platform::Time::deltaTime();
  platform::NavMeshAgent* agent = _agent.Get();

  if (damageManagerZombie && damageManagerZombie->isDead) {
    // The body stays simulated for a little over five seconds, then its limb colliders go off and
    // its bodies turn kinematic. The flag keeps this to a single time.
    if (deathTime > 5 && !offColliderAfterDeath) {
      if (RagdollZombie* ragdoll = ragdollZombie.Get()) {
        ragdoll->SetColliderBones(false);
        ragdoll->SetKinematicBones(true);
      }
      offColliderAfterDeath = true;
    } else {
      deathTime += dt;
    }
    if (geigerAudioSource) geigerAudioSource->Stop();
    return;
  }

  if (state != tmpState) ApplyState();
  if (isThrowing) TurningToPoint(PlayerPosition(), 5);

  const float distance = DistanceToPlayer();
  if (isHumanTarget) {
    // Losing the target takes effect on the next update; the rest of the chase branch still runs
    // in this one.
    if (distance >= stopDistance) isHumanTarget = false;
    if (zombieType == 10) Radiation(distance, dt);
    if (zombieType == 12) DirtThrow(distance, dt);
    targetPosition = PlayerPosition();
    if (agent) {
      agent->SetDestination(targetPosition);
      // A reported distance of zero is ignored and the last positive one kept, so a path with no
      // length yet does not look like an arrival.
      if (agent->remainingDistance() > 0) remainingDistance = agent->remainingDistance();
    }
    bool skipToEnd = false;
    if (!isPlayerHit) {
      if (agent) agent->speed = 0;
      skipToEnd = true;  // held at a barricade: stands and hammers
    }
    if (!skipToEnd) {
      // The first approach ends at 2 * 1 = 2 units with the default reach. Fire then raises
      // `distanceDelta` to 1.2, so the attack holds until the player is more than 2.4 units away
      // and does not flicker at the edge.
      if (remainingDistance > attackDistance * distanceDelta) {
        // The chase state is drawn once and kept until ResetState clears `stateAfterFind`; drawing
        // every frame would switch gait constantly.
        if (stateAfterFind == 0) {
          mirrorAttack = zombieType <= 1 && platform::Random::Range(0, 2) == 1;
          // Types without a chase set walk.
          const int drawn = ZombieState(zombieType, false);
          stateAfterFind = state = drawn;
        }
        if (!isThrowing) PlayMoan();
        if (agent) agent->SetDestination(targetPosition);
      } else {
        // On arrival this ends the chase state and its path. On later frames in reach it returns
        // early, which leaves the attack or eating state set by Fire untouched.
        ResetState();
        if (remainingDistance > stopDistance) {
          isHumanTarget = false;
        } else {
          TurningToPoint(targetPosition, 2);
          // Fire accepts the player as a target only while this flag is true.
          isPlayerHit = true;
          Fire();
        }
      }
    }
    if (!isPlayerHit && agent) agent->speed = 0;
  } else {
    if (distance <= findRadius) isHumanTarget = true;
    // The countdown falls by one per update, so a wander goal lasts 500 to 999 updates. The draw
    // may be state 0, in which case the path is dropped below and the zombie stands.
    if (timethink <= 0) {
      timethink = platform::Random::Range(500, 1000);
      FindSomething();
      state = ZombieState(zombieType, true);
    } else {
      --timethink;
    }
    if (agent) {
      if (agent->remainingDistance() > 0) remainingDistance = agent->remainingDistance();
      if (state < 1)
        agent->ResetPath();
      else
        agent->SetDestination(targetPosition);
    }
    PlayMoan();
    if (!isPlayerHit && agent) agent->speed = 0;
  }
  // Idles a zombie that has arrived. Fire writes the full reach into `remainingDistance` after a
  // valid hit, which keeps this test from cancelling an attack.
  if (remainingDistance <= 0.2f) state = 0;
}

// Holds the zombie at a barricade while planks are up and releases it once they are gone or the
// trigger is left. The trigger may raise `needCheckPlank` again while the zombie stands there, so
// the planks are checked anew each time.
void SmartZombieAI::OnLateUpdate() {
  if (!started_ || (damageManagerZombie && damageManagerZombie->isDead)) return;
  // Undoes the hold once; `needResetPlank` stops later calls from cancelling a normal chase.
  // `isPlayerHit` is set here directly because ResetState returns early when no chase state is
  // drawn.
  auto reset = [this] {
    if (!needResetPlank) return;
    isPlayerHit = true;
    barrierLayerMask = -65537;
    ResetState();
    needResetPlank = false;
  };
  if (needCheckPlank) {
    PlankPlace* place = plankPlace.Get();
    if (place) place->CheckPlank();
    if (place && place->hasPlank) {
      // Face the window (its plank place lies across it) before looking for the planks: a zombie
      // that came into the volume at an angle would otherwise look past them and climb through.
      Quaternion facing;
      if (YawToward(place->transform().position(), facing)) transform().SetRotation(facing);
      platform::RaycastHit hit;
      // Casts from 2 units up and 3 units ahead. Only a "Door" hit starts the hammering; otherwise
      // the zombie keeps its current target.
      if (platform::Physics::Raycast(transform().position() + Vector3{0, 2, 0}, transform().forward(), hit, 3) &&
          hit.gameObject && hit.gameObject->CompareTag("Door")) {
        isPlayerHit = false;
        // As a bit mask, -5 clears only bit 2, so layer 16, left out of the normal mask, can now
        // be hit. The mask must change before Fire casts its ray.
        barrierLayerMask = -5;
        Fire();
      }
      // Set whenever planks are present, even if the ray missed them, so that leaving or breaking
      // through always runs the reset.
      needResetPlank = true;
    } else {
      reset();
      needCheckPlank = false;
    }
  }
  if (!needCheckPlank) reset();
}

// Chooses the action from the first thing the forward ray meets. `isPlayerHit` says which target
// counts: the player when true, a "Door" when false. Any other hit, or none, sends the zombie back
// to its navigation goal.
void SmartZombieAI::Fire() {
  const Vector3 origin = transform().position() + Vector3{0, 1.5f, 0};
  // Refreshes `isAttack` and `isEating` first, since they keep the branches below from setting a
  // state whose clip is already playing.
  AnimationCheck();
  platform::RaycastHit hit;
  // The ray is twice the attack reach: 2 * 1 * 2 = 4 units at first, and 4.8 once `distanceDelta`
  // is 1.2.
  const float reach = attackDistance * distanceDelta * 2;
  platform::NavMeshAgent* agent = _agent.Get();
  if (!platform::Physics::Raycast(origin, transform().forward(), hit, reach, static_cast<uint32_t>(barrierLayerMask))) {
    ResetState();
    if (agent) agent->SetDestination(targetPosition);
    return;
  }
  // Prefers the object owning the rigid body, from which IsPlayerPart climbs. The door test below
  // uses the collider's own object instead.
  GameObject* hitObject = hit.rigidbodyObject ? hit.rigidbodyObject : hit.gameObject;
  const bool hitPlayer = IsPlayerPart(hitObject);
  const bool hitDoor = hit.gameObject && hit.gameObject->CompareTag("Door");
  if (isPlayerHit && hitPlayer) {
    isDoorHit = false;
    if (PlayerDead()) {
      if (!isEating) {
        state = 6;
        // Widens the reach to 2 * 2 = 4 units by default, so a zombie at the body does not fall
        // back into a chase over a small gap.
        distanceDelta = 2;
      }
    } else if (!isAttack) {
      state = 4;
      distanceDelta = 1.2f;
    }
    remainingDistance = attackDistance * distanceDelta;
    return;
  }
  if (!isPlayerHit && hitDoor) {
    isDoorHit = true;
    if (!PlayerDead() && !isAttack) {
      state = 4;
      distanceDelta = 1.2f;
    }
    remainingDistance = attackDistance * distanceDelta;
    return;
  }
  if (agent && agent->IsActiveAndEnabled()) agent->SetDestination(targetPosition);
  ResetState();
}

void SmartZombieAI::HurtPlayer(float amount) {
  if (DamageManager* health = damageManagerPlayer.Get()) health->ApplyDamage(amount);
  if (auto* indicator = platform::World::Current().FindObjectOfType<platform::DamageIndicator>())
    indicator->SetIndicator(&gameObject());
}

// Called at the striking moment of the attack clip. `isDoorHit`, left by the last successful Fire,
// picks planks or player; no distance is tested here. If no plank is returned, the damage is
// skipped but the sound still plays.
void SmartZombieAI::ZombieHit() {
  if (PlayerDead()) return;
  if (isDoorHit) {
    plankManager = plankPlace ? plankPlace->CheckPlankForDamage() : nullptr;
    if (plankManager) plankManager->ApplyDamage(currentDamage);
  } else {
    HurtPlayer(currentDamage);
  }
  PlayRandom(mainAudioSource.Get(), attackSound);
}

void SmartZombieAI::FootstepSound() {
  if (secondAudioSource && !footstepSound.empty())
    secondAudioSource->PlayOneShot(
        footstepSound[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(footstepSound.size())))]);
}

int SmartZombieAI::RadiationBand(float d) {
  // Tested from near to far, so each limit belongs to the band outside it: exactly 5 gives 1, and
  // 15 gives -1.
  if (d < 5) return 2;
  if (d < 10) return 1;
  if (d < 15) return 0;
  return -1;
}

void SmartZombieAI::Radiation(float distance, float deltaTime) {
  const int band = RadiationBand(distance);
  geigerIndex = band;
  if (band >= 0) {
    // Time adds up only inside a band and carries over when the player steps out and back. After
    // two seconds the hit is the scaled damage plus the band, so 2 becomes 4 when near; the band
    // bonus itself is not scaled.
    if (damageTime >= 2) {
      HurtPlayer(currentDamageRadiation + static_cast<float>(band));
      damageTime = 0;
    } else {
      damageTime += deltaTime;
    }
  }
  // The clip changes only with the band; calling Play every frame would keep restarting it.
  if (band != tmpGeigerIndex) {
    tmpGeigerIndex = band;
    if (platform::AudioSource* geiger = geigerAudioSource.Get()) {
      if (band < 0) {
        geiger->Stop();
      } else if (static_cast<size_t>(band) < geigerSound.size()) {
        geiger->clip = geigerSound[static_cast<size_t>(band)];
        geiger->Play();
      } else if (platform::Log::Once("SmartZombieAI.geiger")) {
        platform::Log::Warn("SmartZombieAI: fewer than three geiger clips");
      }
    }
  }
}

// Runs the whole throw: it starts the clip, flies the clump, registers its hit and fades the dirt
// from the screen. The clip's calls to CatchUpDirt, StartThrow and EndThrow set the flags used
// here.
void SmartZombieAI::DirtThrow(float distance, float deltaTime) {
  if (distance >= 5 && distance < 15 && dirtTime > 5) {
    // If the ray finds nothing, `dirtTime` stays above 5 and the cast is tried again on the next
    // call.
    if (platform::Physics::Raycast(transform().position() + Vector3{0, 1.5f, 0}, transform().forward(), 15,
                                   static_cast<uint32_t>(barrierLayerMask))) {
      state = 7;
      dirtTime = 0;
    }
  } else {
    dirtTime += deltaTime;
  }

  GameObject* clump = newDirtObject.Get();
  if (isDirtThrow && clump) {
    clump->transform().SetParent(nullptr, true);
    const float step = 20 * deltaTime;
    // The aim is taken on the first flight frame only and then kept, so a player who moves can
    // dodge the clump. It flies at 20 units per second.
    if (throwTime == 0) {
      platform::Camera* camera = platform::Camera::main();
      const Vector3 aim = camera ? camera->transform().position() : PlayerPosition();
      clump->transform().SetPosition(Vector3::MoveTowards(clump->transform().position(), aim, step));
      playerPosition = aim;
    } else {
      clump->transform().SetPosition(Vector3::MoveTowards(clump->transform().position(), playerPosition, step));
    }
    // Jumping past the limit of 3 ends the flight below in the same call. The exact comparison
    // relies on MoveTowards landing on the target itself. A clump that never arrives is put away
    // after three seconds.
    if (clump->transform().position() == playerPosition) throwTime = 5;
    throwTime += deltaTime;
    if (throwTime >= 3) {
      clump->SetActive(false);
      throwTime = 0;
      isDirtThrow = false;
    }
  }
  if (clump) {
    if (DirtObject* dirt = clump->GetComponent<DirtObject>(); dirt && dirt->isCollision) {
      // Cleared at once so that one touch hurts the player once. `throwTime` is then set past its
      // limit, and the next flight step hides the clump.
      dirt->isCollision = false;
      ClownHit();
      throwTime = 5;
    }
  }
  if (isDirtScreen) {
    if (platform::CanvasGroup* screen = dirtScreen.Get()) {
      // From full alpha the dirt takes 1 / 0.25 = 4 seconds of these calls to fade.
      screen->SetAlpha(screen->alpha() - 0.25f * deltaTime);
      if (screen->alpha() <= 0) isDirtScreen = false;
    } else {
      isDirtScreen = false;
    }
  }
}

// Puts the clump into the hand, a quarter unit below its origin, and clears an old touch so it
// cannot count for the new throw. `isThrowing` makes OnUpdate turn the zombie to the player until
// EndThrow.
void SmartZombieAI::CatchUpDirt() {
  PlayRandom(mainAudioSource.Get(), laughtSound);
  GameObject* clump = newDirtObject.Get();
  if (!clump || !rightHand) return;
  clump->transform().SetParent(&rightHand->transform(), true);
  clump->transform().SetPositionAndRotation(rightHand->transform().position() - Vector3{0, 0.25f, 0},
                                            Quaternion::Identity());
  clump->SetActive(true);
  if (DirtObject* dirt = clump->GetComponent<DirtObject>()) dirt->isCollision = false;
  isThrowing = true;
}

// Only raises the flag; DirtThrow detaches the clump from the hand and moves it.
void SmartZombieAI::StartThrow() { isDirtThrow = true; }

// Returns to the chase: with the old draw cleared, OnUpdate picks a new chase state if the player
// is out of reach.
void SmartZombieAI::EndThrow() {
  ResetState();
  isThrowing = false;
  targetPosition = PlayerPosition();
  isHumanTarget = true;
  if (_anim) _anim->ResetTrigger("Throw");
}

void SmartZombieAI::ClownHit() {
  PlayRandom(mainAudioSource.Get(), throwSound);
  HurtPlayer(currentDamageThrow);
  if (dirtScreen) dirtScreen->SetAlpha(1);
  isDirtScreen = true;
}

// An idle draw covers the whole list, a chase draw skips entry 0. For type 0 that means 0, 1 or 2
// when idle, and 1 or 2 in a chase.
int SmartZombieAI::ZombieState(int typeOfZombie, bool idle) {
  const std::vector<int>& list = StateList(typeOfZombie);
  const int size = static_cast<int>(list.size());
  // A type without a chase set (the standers) walks when a chase begins: a
  // zombie that stood on in the yard would hold its wave open for good.
  if (!idle && size < 2) return 1;
  return list[static_cast<size_t>(platform::Random::Range(idle ? 0 : 1, size))];
}

void SmartZombieAI::ResetState() {
  // Without a drawn chase state there is nothing to undo. The early return also protects attack,
  // eating and throw states set after the last reset.
  if (stateAfterFind <= 0) return;
  state = 0;
  stateAfterFind = 0;
  timethink = 0;
  isPlayerHit = true;
  if (_agent) _agent->ResetPath();
}

void SmartZombieAI::PlayMoan() {
  if (timeSound <= 0) {
    timeSound = platform::Random::Range(500, 2000);
    PlayRandom(mainAudioSource.Get(), moanSound);
  } else {
    --timeSound;
  }
}

// Picks whole-number offsets from -10 to 9 on both ground axes and keeps the zombie's own height.
void SmartZombieAI::FindSomething() {
  targetPosition = transform().position() + Vector3{static_cast<float>(platform::Random::Range(-10, 10)), 0,
                                                    static_cast<float>(platform::Random::Range(-10, 10))};
}

void SmartZombieAI::AnimationCheck() {
  platform::Animator* anim = _anim.Get();
  isAttack = anim && anim->IsName(0, "Zombie_Attack");
  isEating = anim && anim->IsName(0, "Zombie_Eat");
}

// The upright rotation looking from the zombie toward a point, or false when the point is where it stands.
bool SmartZombieAI::YawToward(Vector3 target, Quaternion& rotation) const {
  const Vector3 look = target - transform().position();
  if (look.SqrMagnitude() < 1e-10f) return false;
  rotation = Quaternion::LookRotation(look);
  rotation.x = 0;
  rotation.z = 0;
  const float length = std::sqrt(rotation.y * rotation.y + rotation.w * rotation.w);
  if (length < 1e-6f) return false;
  rotation.y /= length;
  rotation.w /= length;
  return true;
}

void SmartZombieAI::TurningToPoint(Vector3 target, float speed) {
  Quaternion rotation;
  if (!YawToward(target, rotation)) return;
  // Turns by a share of the remaining angle: at 60 frames per second and speed 5, about 8 percent
  // per frame, so the turn slows as it nears the target.
  transform().SetRotation(Quaternion::Slerp(transform().rotation(), rotation, platform::Time::deltaTime() * speed));
}

// The strings are the outward names of the fields and operations and are separate from the C++
// names, so renaming a member does not rename its entry.
void SmartZombieAI::Reflect(platform::Reflector<SmartZombieAI>& r) {
  r.Field("targetPosition", &SmartZombieAI::targetPosition)
      .Field("findRadius", &SmartZombieAI::findRadius)
      .Field("attackDistance", &SmartZombieAI::attackDistance)
      .Field("stopDistance", &SmartZombieAI::stopDistance)
      .Field("damage", &SmartZombieAI::damage)
      .Field("zombieType", &SmartZombieAI::zombieType)
      .Field("animationSpeed", &SmartZombieAI::animationSpeed)
      .Field("damageRadiation", &SmartZombieAI::damageRadiation)
      .Field("damageThrow", &SmartZombieAI::damageThrow)
      .Field("currentDamage", &SmartZombieAI::currentDamage)
      .Field("currentDamageRadiation", &SmartZombieAI::currentDamageRadiation)
      .Field("currentDamageThrow", &SmartZombieAI::currentDamageThrow)
      .Field("timethink", &SmartZombieAI::timethink)
      .Field("timeSound", &SmartZombieAI::timeSound)
      .Field("state", &SmartZombieAI::state)
      .Field("tmpState", &SmartZombieAI::tmpState)
      .Field("stateAfterFind", &SmartZombieAI::stateAfterFind)
      .Field("geigerIndex", &SmartZombieAI::geigerIndex)
      .Field("distanceDelta", &SmartZombieAI::distanceDelta)
      .Field("remainingDistance", &SmartZombieAI::remainingDistance)
      .Field("deathTime", &SmartZombieAI::deathTime)
      .Field("damageTime", &SmartZombieAI::damageTime)
      .Field("dirtTime", &SmartZombieAI::dirtTime)
      .Field("throwTime", &SmartZombieAI::throwTime)
      .Field("tempAnimationSpeed", &SmartZombieAI::tempAnimationSpeed)
      .Field("isHumanTarget", &SmartZombieAI::isHumanTarget)
      .Field("isDoorHit", &SmartZombieAI::isDoorHit)
      .Field("isPlayerHit", &SmartZombieAI::isPlayerHit)
      .Field("isAttack", &SmartZombieAI::isAttack)
      .Field("isEating", &SmartZombieAI::isEating)
      .Field("isThrowing", &SmartZombieAI::isThrowing)
      .Field("mirrorAttack", &SmartZombieAI::mirrorAttack)
      .Field("offColliderAfterDeath", &SmartZombieAI::offColliderAfterDeath)
      .Field("isDirtScreen", &SmartZombieAI::isDirtScreen)
      .Field("isDirtThrow", &SmartZombieAI::isDirtThrow)
      .Field("plankPlace", &SmartZombieAI::plankPlace)
      .Field("needCheckPlank", &SmartZombieAI::needCheckPlank)
      .Field("needResetPlank", &SmartZombieAI::needResetPlank)
      .Field("barrierLayerMask", &SmartZombieAI::barrierLayerMask)
      .Op("ZombieHit", &SmartZombieAI::ZombieHit)
      .Op("FootstepSound", &SmartZombieAI::FootstepSound)
      .Op("CatchUpDirt", &SmartZombieAI::CatchUpDirt)
      .Op("StartThrow", &SmartZombieAI::StartThrow)
      .Op("EndThrow", &SmartZombieAI::EndThrow)
      .Op("Fire", &SmartZombieAI::Fire);
}

}  // namespace game
