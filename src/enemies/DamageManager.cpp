/*
 * Keeps the health of the player and the zombies, and carries out what follows when it runs out.
 * StartStep sets the starting values, both at first start and each time a pooled zombie returns
 * through RestartZombie. ApplyDamage only subtracts; OnUpdate later sees health at zero, clamps it
 * and calls Dead, which acts once per life because of `isDead`. A zombie's death then pays out
 * through AfterDead, while a dead player is tipped over frame by frame in PlayerStep. Most
 * references are tested before use, since scene objects may be absent.
 */
#include "enemies/DamageManager.h"

#include <algorithm>

#include <string>

#include "enemies/RagdollZombie.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {

// A random clip of a list on a source; an empty list or no source plays nothing.
void PlayRandom(platform::AudioSource* source, const ClipList& clips) {
  if (!source || clips.empty()) return;
  // The index relies on the integer Range leaving out its upper bound. The chosen clip replaces
  // whatever the source held.
  source->clip = clips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))];
  source->Play();
}

}  // namespace

// Kinds count from 1 and indexes from 0, so kind 3 gives 2 and kind 0 gives -1. The sign is tested
// before the cast, since a negative index would turn into a huge size_t. A missing manager also
// gives -1.
int DamageManager::KindIndex() const {
  const GameplayManager* manager = gameManager.Get();
  const int index = zombieLevel - 1;
  if (!manager || index < 0 || static_cast<size_t>(index) >= manager->zombiesCount.size()) return -1;
  return index;
}

void DamageManager::OnCreate() {
  platform::World& world = platform::World::Current();
  if (isPlayer) {
    if (GameObject* red = world.Find("RedScreen")) redScreen = red->GetComponent<platform::CanvasGroup>();
    if (GameObject* arrow = world.Find("ArrowMedic")) arrowMedic = arrow->GetComponent<platform::CanvasGroup>();
  } else {
    // Only zombies look up `player`; ApplyDamage needs it for the target position and OnUpdate for
    // the distance check.
    player = world.FindWithTag("Player");
    // The body is the child that bears the zombie's own name.
    if (platform::Transform* skin = transform().Find(gameObject().name())) zombieSkin = &skin->gameObject();
    else if (platform::Log::Once("DamageManager.skin." + gameObject().name()))
      platform::Log::Warn("DamageManager: zombie ", gameObject().name(), " has no body named after it");
  }
  mainAudioSource = GetComponent<platform::AudioSource>();
  gameManager = world.FindObjectOfType<GameplayManager>();
}

void DamageManager::OnStart() { StartStep(); }

// Runs again for each reuse of a zombie, so state that must not leak from one life into the next
// has to be reset here.
void DamageManager::StartStep() {
  if (!gameManager) gameManager = GameplayManager::instantiate.Get();
  if (isPlayer) {
    _character = GetComponent<platform::CharacterController>();
    _controller = GetComponent<platform::FirstPersonController>();
    currentHealthPoint = HP;
  } else {
    _ai = GetComponent<SmartZombieAI>();
    ragdollZombie = GetComponent<RagdollZombie>();
    render = GetComponentInChildren<platform::Renderer>();
    const int r = platform::Random::Range(-10, 10);
    // The factors stay 1 when there is no manager or the current level lies outside its list, so a
    // zombie still gets its base health and a reward.
    float waveHealth = 1, waveMoney = 1, levelHealth = 1, levelMoney = 1;
    if (GameplayManager* manager = gameManager.Get()) {
      waveHealth = manager->healthMultiplier;
      waveMoney = manager->moneyMultiplier;
      const int level = manager->currentLevel;
      if (level >= 0 && static_cast<size_t>(level) < manager->levels.size()) {
        levelHealth = manager->levels[static_cast<size_t>(level)].levelHealthMultiplier;
        levelMoney = manager->levels[static_cast<size_t>(level)].levelMoneyMultiplier;
      } else if (platform::Log::Once("DamageManager.level" + std::to_string(level))) {
        platform::Log::Warn("DamageManager: no level ", level, "; level factors 1");
      }
    }
    currentHealthPoint = HP * waveHealth * levelHealth;
    // The random offset is added to the base before the factors, so it grows with them: money 10,
    // offset -4, wave 1.5 and level 2 give 18. The cast drops any fraction, so 7.5 pays 7.
    currentMoney = static_cast<int>(waveMoney * static_cast<float>(money + r) * levelMoney);
    // Left set, these flags would carry the last life's explosion or fire into the next death.
    // Restoring the default skin likewise undoes a burnt one.
    damageExplosion = false;
    isBurnt = false;
    SetSkinMaterial(defaultMaterial);
  }
  isDead = false;
  // The computed health becomes the new maximum as well, so a zombie in a stronger wave starts
  // with a full bar. Clearing `isDead` above is what lets Dead act again.
  maxHP = currentHP = currentHealthPoint;
}

// A missing material leaves the present one in place. Only renderers tagged "Skin" change, so
// other parts of the body keep their look.
void DamageManager::SetSkinMaterial(const std::shared_ptr<platform::Material>& material) {
  if (!material || !zombieSkin) return;
  for (platform::MeshRenderer* part : zombieSkin->GetComponentsInChildren<platform::MeshRenderer>(true))
    if (part->CompareTag("Skin")) part->material = material;
}

void DamageManager::ApplyDamage(float damage) {
  // Hits after health has run out change nothing, neither the health nor the zombie's target.
  if (currentHP <= 0) return;
  currentHP -= damage;
  // Rumble strength is damage / 40 held within 0.3 to 1: a hit of 10 gives 0.3 rather than 0.25,
  // 20 gives 0.5, and 40 or more gives 1.
  if (isPlayer) {
    // The hands feel the hit: a short rumble, stronger for a harder blow.
    if (damage > 0 && platform::PlayerOptions::Current().rumble)
      platform::Input::Rumble(std::clamp(damage / 40.0f, 0.3f, 1.0f), 0.6f, 220);
    return;
  }
  if (SmartZombieAI* ai = _ai.Get()) {
    // This stores where the player stands at the moment of the hit, whatever caused the damage.
    if (player) ai->targetPosition = player->transform().position();
    ai->isHumanTarget = true;
  }
}

bool DamageManager::HealPlayer(int healthPoint) {
  // Health already above the maximum also returns here, so healing never cuts it down. A caller
  // can use the false result to tell that nothing was healed.
  if (currentHP <= 0 || currentHP >= maxHP) return false;
  // The sum may pass the maximum for a moment: 90 plus 30 is 120, cut to 100 below.
  currentHP += static_cast<float>(healthPoint);
  PlayRandom(mainAudioSource.Get(), healSound);
  if (currentHP > maxHP) currentHP = maxHP;
  return true;
}

void DamageManager::RestartZombie() {
  // StartStep must come first: it looks up `_ai` and restores the health, so the behaviour starts
  // on a living zombie.
  StartStep();
  if (SmartZombieAI* ai = _ai.Get()) ai->StartRoutine();
}

void DamageManager::OnUpdate() {
  // The manager may be built after this object.
  if (!gameManager) gameManager = GameplayManager::instantiate.Get();
  // Clamping comes before the bar update, so an overkill such as -60 never gives the bar a
  // negative width. Dead is called on each frame spent at zero, which is how a body gets removed
  // later.
  if (currentHP <= 0) {
    currentHP = 0;
    Dead();
    // Dead may have just deactivated this object; the rest of the step is then skipped.
    if (!gameObject().activeInHierarchy()) return;
  }

  // The bar is resized only when health differs from the value last drawn. With a background 200
  // wide and a maximum of 100, health 50 gives a width of 100 and health 150 gives 200. The test
  // on maxHP prevents a division by zero.
  if (tempHP != currentHP && barHP && barBG && maxHP > 0) {
    // Health kept above the maximum (a staged fight does that) fills the bar, no further.
    barHP->sizeDelta.x = barBG->size().x / maxHP * std::min(currentHP, maxHP);
    tempHP = currentHP;
  }

  if (isPlayer) {
    PlayerStep(platform::Time::deltaTime());
    return;
  }

  // A zombie lost far away out of view is removed, living or dead.
  if (render && !render->isVisible() && player &&
      Vector3::Distance(transform().position(), player->transform().position()) > 120) {
    gameObject().SetActive(false);
    if (GameplayManager* manager = gameManager.Get()) manager->needPause = true;
  }
}

void DamageManager::PlayerStep(float deltaTime) {
  // The limit is 40 points of health, not a share of maxHP. The red overlay is set each frame
  // because it varies with health, while the arrow is touched only when `showArrow` flips.
  if (currentHP <= 40) {
    // 10 / health: 0.25 at 40, full from 10 down, full at 0.
    if (redScreen) redScreen->SetAlpha(currentHP > 0 ? 10 / currentHP : 1);
    if (!showArrow) {
      if (arrowMedic) arrowMedic->SetAlpha(1);
      showArrow = true;
    }
  } else {
    if (redScreen) redScreen->SetAlpha(0);
    if (showArrow) {
      if (arrowMedic) arrowMedic->SetAlpha(0);
      showArrow = false;
    }
  }

  if (!isDead) {
    // Kept true while the player lives, so the first frame after death records a fresh starting
    // height.
    changePosition = true;
    return;
  }
  // This branch runs on each frame after death; `shown` lets the game-over sequence start only
  // once.
  if (!shown) {
    shown = true;
    if (GameplayManager* manager = gameManager.Get()) manager->StartSequence(manager->GameOver());
  }
  platform::Transform& body = transform();
  Vector3 euler = body.localEulerAngles();
  if (euler.z < 30) {
    // The height is taken once because the drop aims 1.5 below it; measured from the current
    // height, the target would sink along with the body.
    if (changePosition) {
      tempPosition = body.localPosition().y;
      changePosition = false;
    }
    // Each frame covers 2 * deltaTime of what remains, so the motion slows as it nears its end: at
    // 0.02 s that is 4 %, or 0.06 of the 1.5 drop in the first frame. Tilt and drop share the test
    // on euler.z and stop together.
    body.SetLocalRotation(platform::Quaternion::Slerp(body.localRotation(),
                                                      platform::Quaternion::Euler(euler.x, euler.y, 30),
                                                      2 * deltaTime));
    const Vector3 at = body.localPosition();
    body.SetLocalPosition(Vector3::Lerp(at, {at.x, tempPosition - 1.5f, at.z}, 2 * deltaTime));
  }
}

void DamageManager::Dead() {
  if (isDead) {
    // The body vanishes once out of view.
    if (!isPlayer && render && !render->isVisible()) gameObject().SetActive(false);
    return;
  }
  isDead = true;
  if (isPlayer) {
    if (GameObject* items = platform::World::Current().Find("ItemsCamera")) items->SetActive(false);
    if (_character) _character->SetEnabled(false);
    if (_controller) _controller->SetEnabled(false);
    if (deadBody) deadBody->SetEnabled(true);
    // The kit's look would set the body upright again every frame: the death
    // view tips sideways.
    if (auto* look = GetComponentInChildren<platform::FirstPersonCameraLook>()) look->SetEnabled(false);
    // The controls, the HUD, the shortcut bar and the shops go for the rest of this scene.
    if (!guiManager) {
      if (GUIManager* gui = platform::World::Current().FindObjectOfType<GUIManager>())
        guiManager = platform::Ref<GUIManager>(gui);
    }
    if (GUIManager* gui = guiManager.Get()) gui->HideGUI(true);
    // The saturating add holds a full counter at its limit instead of overflowing.
    platform::Prefs::SetInt(PrefKeys::SessionDeathNumber,
                            platform::SaturatingAdd(platform::Prefs::GetInt(PrefKeys::SessionDeathNumber, 0), 1));
    return;
  }

  // The ragdoll is enabled before RagdollForce is called further down; keep that order, as the
  // push is meant for the fallen body.
  if (RagdollZombie* ragdoll = ragdollZombie.Get()) ragdoll->RagdollEnable();
  if (GameplayManager* manager = gameManager.Get()) {
    const int kind = KindIndex();
    // One zombie less of this kind: kind 2 lowers zombiesCount[1]. The `isDead` test above keeps
    // it to one per life, and an unknown kind leaves the counts alone.
    if (kind >= 0) manager->zombiesCount[static_cast<size_t>(kind)] -= 1;
    else if (platform::Log::Once("DamageManager.kind" + std::to_string(zombieLevel)))
      platform::Log::Warn("DamageManager: no zombie kind ", zombieLevel);
    manager->needPause = true;
  }
  if (RagdollZombie* ragdoll = ragdollZombie.Get()) {
    if (damageExplosion)
      ragdoll->RagdollForce(explosionForce, explosionPosition, explosionRadius, 3);
    else
      ragdoll->RagdollForce(damageForce);
  }
  if (isBurnt) SetSkinMaterial(burntMaterial);
  PlayRandom(mainAudioSource.Get(), deadSound);
  AfterDead();
}

void DamageManager::AfterDead() {
  // Money, score and the kill are booked before the text objects are looked up, so a scene without
  // them still pays the reward.
  if (GameplayManager* manager = gameManager.Get()) {
    manager->AddMoneyTemp(currentMoney);
    manager->AddScore(static_cast<float>(currentMoney));
    manager->AddKill();
  }
  platform::World& world = platform::World::Current();
  GameObject* canvas = world.Find("Canvas");
  GameObject* spot = world.Find("AddPosition");
  if (!canvas || !spot || !addMoneyText) {
    if (platform::Log::Once("DamageManager.moneyText"))
      platform::Log::Info("DamageManager: no \"Canvas\", \"AddPosition\" or money text; the kill shows no text");
    return;
  }
  // The offset of up to 0.5 each way keeps the texts of quick kills from landing on exactly the
  // same spot.
  const Vector3 at = spot->transform().position() +
                     Vector3{platform::Random::Range(-0.5f, 0.5f), platform::Random::Range(-0.5f, 0.5f), 0};
  GameObject& text = platform::Instantiate(*addMoneyText, at, canvas->transform().rotation(), canvas);
  if (platform::Text* line = text.GetComponent<platform::Text>())
    line->text = "+" + std::to_string(currentMoney) + "$";
}

// Clip lists, materials and the component references fetched in StartStep are not registered, and
// a new field needs its own entry here to be reachable by name. Dead is offered as an operation,
// AfterDead is not.
void DamageManager::Reflect(platform::Reflector<DamageManager>& r) {
  r.Field("HP", &DamageManager::HP)
      .Field("currentHP", &DamageManager::currentHP)
      .Field("currentHealthPoint", &DamageManager::currentHealthPoint)
      .Field("barHP", &DamageManager::barHP)
      .Field("barBG", &DamageManager::barBG)
      .Field("isPlayer", &DamageManager::isPlayer)
      .Field("money", &DamageManager::money)
      .Field("currentMoney", &DamageManager::currentMoney)
      .Field("zombieLevel", &DamageManager::zombieLevel)
      .Field("addMoneyText", &DamageManager::addMoneyText)
      .Field("isDead", &DamageManager::isDead)
      .Field("deadBody", &DamageManager::deadBody)
      .Field("maxHP", &DamageManager::maxHP)
      .Field("tempHP", &DamageManager::tempHP)
      .Field("damageForce", &DamageManager::damageForce)
      .Field("damageExplosion", &DamageManager::damageExplosion)
      .Field("explosionForce", &DamageManager::explosionForce)
      .Field("explosionPosition", &DamageManager::explosionPosition)
      .Field("explosionRadius", &DamageManager::explosionRadius)
      .Field("isBurnt", &DamageManager::isBurnt)
      .Field("shown", &DamageManager::shown)
      .Field("showArrow", &DamageManager::showArrow)
      .Field("changePosition", &DamageManager::changePosition)
      .Field("tempPosition", &DamageManager::tempPosition)
      .Field("gameManager", &DamageManager::gameManager)
      .Field("redScreen", &DamageManager::redScreen)
      .Field("arrowMedic", &DamageManager::arrowMedic)
      .Field("player", &DamageManager::player)
      .Field("zombieSkin", &DamageManager::zombieSkin)
      .Op("ApplyDamage", &DamageManager::ApplyDamage)
      .Op("HealPlayer", &DamageManager::HealPlayer)
      .Op("RestartZombie", &DamageManager::RestartZombie)
      .Op("Dead", &DamageManager::Dead);
}

}  // namespace game
