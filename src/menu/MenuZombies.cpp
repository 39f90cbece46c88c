// The menu's wandering zombies and their reduced health component.
#include <algorithm>
#include <array>

#include "enemies/RagdollZombie.h"
#include "menu/MenuDamageManager.h"
#include "menu/MenuZombieAI.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"

namespace game {

namespace {
// A random clip of the list; nothing from an empty one.
void PlayRandom(platform::AudioSource* source, const std::vector<std::shared_ptr<const platform::AudioClip>>& clips) {
  if (!source || clips.empty()) return;
  // The upper bound is exclusive, so the index stays inside the list. An empty entry in the list
  // plays nothing.
  const auto& clip = clips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))];
  if (clip) source->PlayOneShot(clip);
}
}  // namespace

// --- MenuDamageManager ---------------------------------------------------------

void MenuDamageManager::OnCreate() { mainAudioSource = GetComponent<platform::AudioSource>(); }

void MenuDamageManager::OnStart() { ragdollZombie = GetComponent<RagdollZombie>(); }

// Death is noticed here and not at the hit, so a hitter may write HP and the impulse in either
// order within its own call. Overkill is clamped: 30 HP minus 50 gives -20, which becomes 0. Dead
// is then called on every later update and relies on isDead to act once.
void MenuDamageManager::OnUpdate() {
  if (HP <= 0) {
    HP = 0;
    Dead();
  }
}

void MenuDamageManager::ApplyDamage(int damage) {
  // Once HP is used up, further damage is ignored.
  if (HP > 0) HP -= damage;
}

void MenuDamageManager::Dead() {
  if (isDead) return;
  // Set before anything else. MenuZombieAI polls this flag to stop moving, and MenuTouchScript
  // uses it to push the body instead of damaging it.
  isDead = true;
  if (RagdollZombie* ragdoll = ragdollZombie.Get()) {
    ragdoll->RagdollEnable();
    // The flag chooses which impulse fields count. If a tap and an explosion both land before this
    // runs, the explosion wins and damageForce is ignored.
    if (damageExplosion)
      ragdoll->RagdollForce(explosionForce, explosionPosition, explosionRadius, 3);
    else
      ragdoll->RagdollForce(damageForce);
  }
  PlayRandom(mainAudioSource.Get(), deadSound);
}

void MenuDamageManager::Reflect(platform::Reflector<MenuDamageManager>& r) {
  r.Field("HP", &MenuDamageManager::HP)
      .Field("isDead", &MenuDamageManager::isDead)
      .Field("damageForce", &MenuDamageManager::damageForce)
      .Field("damageExplosion", &MenuDamageManager::damageExplosion)
      .Field("explosionForce", &MenuDamageManager::explosionForce)
      .Field("explosionPosition", &MenuDamageManager::explosionPosition)
      .Field("explosionRadius", &MenuDamageManager::explosionRadius)
      .Op("ApplyDamage", &MenuDamageManager::ApplyDamage)
      .Op("Dead", &MenuDamageManager::Dead);
}

// --- MenuZombieAI -------------------------------------------------------------

void MenuZombieAI::OnCreate() {
  _anim = GetComponent<platform::Animator>();
  _agent = GetComponent<platform::NavMeshAgent>();
}

void MenuZombieAI::OnStart() {
  damageManagerZombie = GetComponent<MenuDamageManager>();
  mainAudioSource = GetComponent<platform::AudioSource>();
  ragdollZombie = GetComponent<RagdollZombie>();
  // The bones are set up first and the ragdoll is then switched off, so the zombie starts out
  // animated; MenuDamageManager::Dead switches it on again.
  if (RagdollZombie* ragdoll = ragdollZombie.Get()) {
    ragdoll->InitializeBones();
    ragdoll->RagdollDisable();
  }
  // Spreads the zombies' pace: the default of 1 becomes something from 0.8 to 1.2. The same value
  // also shifts the agent's speed in OnUpdate.
  animationSpeed += platform::Random::Range(-0.2f, 0.2f);
  if (platform::NavMeshAgent* agent = _agent.Get()) agent->updatePosition = true;
  if (platform::Animator* anim = _anim.Get()) anim->speed = animationSpeed;
  // Both counters are in frames. At 60 frames per second, 500 to 1499 frames is roughly 8 to 25
  // seconds.
  timeSound = platform::Random::Range(500, 1500);
  timethink = platform::Random::Range(500, 1000);
  state = ZombieState(zombieType, true);
  if (state > 0) {
    FindSomething();
    // A large starting value keeps the arrival test in OnUpdate from firing before the agent has
    // reported a real distance.
    remainingDistance = 100;
  }
}

// Entry 0 of each list is standing still, and idle decides whether it may be drawn. Type 1 gives 0
// or 3 with idle set, and always 3 without it. Types 0 and 2 share a list, and an unknown type
// stands.
int MenuZombieAI::ZombieState(int typeOfZombie, bool idle) {
  static constexpr std::array<int, 3> walkers{0, 1, 2};
  static constexpr std::array<int, 2> runners{0, 3};
  static constexpr std::array<int, 2> crawlers{0, 5};
  const int* list = nullptr;
  int length = 1;
  switch (typeOfZombie) {
    case 0:
    case 2: list = walkers.data(), length = 3; break;
    case 1: list = runners.data(), length = 2; break;
    case 3: list = crawlers.data(), length = 2; break;
    default: return 0;
  }
  // [1, 1) gives 1 as the engine's draw does, which is past a one-entry list: guarded above.
  return list[platform::Random::Range(idle ? 0 : 1, length)];
}

void MenuZombieAI::OnUpdate() {
  // A dead zombie neither walks nor moans from here on.
  if (MenuDamageManager* health = damageManagerZombie.Get(); health && health->isDead) return;
  platform::Animator* anim = _anim.Get();
  platform::NavMeshAgent* agent = _agent.Get();
  // Animator and agent are touched only when the state changes. tmpState starts at -1, which no
  // list contains, so the first update always applies the state.
  if (state != tmpState) {
    // Keeps the index inside the four speeds; ZombieState can also return 5.
    if (state >= 0 && state <= 3) {
      static constexpr std::array<float, 4> speeds{0, 1.1f, 2.1f, 3.1f};
      if (anim) {
        anim->ResetTrigger("Attack");
        anim->SetFloat("Speed", speeds[static_cast<size_t>(state)]);
      }
      if (agent) agent->SetIsStopped(state == 0);
    }
    const float animated = anim ? anim->GetFloat("Speed") : 0.0f;
    // Ties walking speed to the animation: state 2 with an animationSpeed of 1.1 gives 2.1 - 0.5 +
    // 1.1 - 1 = 1.7. Standing would come out negative, hence the floor at 0.
    if (agent) agent->speed = std::max(0.0f, animated - 0.5f + animationSpeed - 1);
    tmpState = state;
  }
  // A new point and state are drawn when the countdown runs out. The block above has already run,
  // so animator and agent speed follow on the next update.
  if (timethink <= 0) {
    timethink = platform::Random::Range(500, 1000);
    FindSomething();
    state = ZombieState(zombieType, true);
  } else {
    --timethink;
  }
  if (state <= 0) {
    ResetState();
  } else if (agent) {
    agent->SetDestination(targetPosition);
  }
  // Only positive readings are stored, so a zero from the agent is not mistaken for an arrival.
  if (agent && agent->remainingDistance() > 0) remainingDistance = agent->remainingDistance();
  // Within 0.1 of the target counts as arrived.
  if (remainingDistance <= 0.1f) ResetState();
  PlayMoan();
}

// Offsets x and z by whole units from -10 to 9 and keeps the zombie's own height.
void MenuZombieAI::FindSomething() {
  targetPosition = transform().position() +
                   platform::Vector3{static_cast<float>(platform::Random::Range(-10, 10)), 0,
                                     static_cast<float>(platform::Random::Range(-10, 10))};
}

void MenuZombieAI::ResetState() {
  state = 0;
  // A zero countdown makes the next OnUpdate choose a new point and state at once.
  timethink = 0;
  if (platform::NavMeshAgent* agent = _agent.Get()) agent->ResetPath();
}

void MenuZombieAI::PlayMoan() {
  if (timeSound <= 0) {
    // Later gaps are 500 to 2999 frames, a wider range than the first one from OnStart. The
    // counter restarts even when there is no clip to play.
    timeSound = platform::Random::Range(500, 3000);
    PlayRandom(mainAudioSource.Get(), moanSound);
  } else {
    --timeSound;
  }
}

void MenuZombieAI::Reflect(platform::Reflector<MenuZombieAI>& r) {
  r.Field("targetPosition", &MenuZombieAI::targetPosition)
      .Field("zombieType", &MenuZombieAI::zombieType)
      .Field("animationSpeed", &MenuZombieAI::animationSpeed)
      .Field("timethink", &MenuZombieAI::timethink)
      .Field("timeSound", &MenuZombieAI::timeSound)
      .Field("state", &MenuZombieAI::state)
      .Field("tmpState", &MenuZombieAI::tmpState)
      .Field("remainingDistance", &MenuZombieAI::remainingDistance)
      .Op("FindSomething", &MenuZombieAI::FindSomething)
      .Op("ResetState", &MenuZombieAI::ResetState);
}

}  // namespace game
