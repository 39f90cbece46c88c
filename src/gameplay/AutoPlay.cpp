#include "gameplay/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "enemies/CombatConsole.h"
#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "barricades/PlankPlace.h"
#include "platform/console/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace game {

using platform::CommandResult;
using platform::GameObject;
using platform::World;

std::string AutoPlayLine(const std::string& what, int kills, int money, double seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", seconds);
  return what + ": kills " + std::to_string(kills) + ", money " + std::to_string(money) + ", time " + time + " s";
}

namespace {

// Kits the bot keeps in its pocket, and the health fraction at which it uses one.
constexpr int WantedKits = 3;
constexpr float HealBelow = 0.6f;
// Game seconds the bot allows for one wave (or one break) before it calls itself stuck.
constexpr double StuckSeconds = 150;
// Zombies nearer than this make the bot back away while it shoots.
constexpr float BackAwayDistance = 1.6f;
// Zombies in sight farther than this make the bot walk toward them.
constexpr float ApproachDistance = 6.0f;
// Seconds a zombie may stay out of sight before the bot looks from elsewhere.
constexpr double BlindSeconds = 4;

class Bot {
 public:
  Bot(platform::Console& console, int waves) : console_(console), waves_(waves) {}

  CommandResult Play() {
    World& world = World::Current();
    if (world.currentScene().empty()) return CommandResult::Error("autoplay: load MenuScene (or GameScene) first");
    double progressAt = 0;
    while (true) {
      if (console_.QuitRequested()) return CommandResult::Error("autoplay: the run was ended");
      if (Seconds() - progressAt > StuckSeconds)
        return CommandResult::Error("autoplay: stuck in wave " + std::to_string(Wave()) + " (" +
                                    AutoPlayLine("no progress", Kills(), Money(), Seconds()) + ")" + Living());
      const std::string scene = world.currentScene();
      if (scene == "MenuScene") {
        PressStart();
        continue;
      }
      GameplayManager* gm = GameplayManager::instantiate.Get();
      if (scene != "GameScene" || !gm) {
        Frames(1);
        continue;
      }
      if (PlayerDead()) {
        Release();
        return CommandResult{false, "error: " + AutoPlayLine("the player died in wave " + std::to_string(Wave()),
                                                             Kills(), Money(), Seconds())};
      }
      if (!counting_ && !gm->isTutorial) {
        counting_ = true;
        lastWave_ = gm->currentWave;
      }
      if (counting_ && gm->currentWave > lastWave_) {
        // The wave before this one was survived.
        lastWave_ = gm->currentWave;
        ++survived_;
        progressAt = Seconds();
        breakDone_ = false;
        console_.Print(AutoPlayLine("wave " + std::to_string(lastWave_ - 1), Kills(), Money(), Seconds()));
        if (survived_ >= waves_) {
          Release();
          return CommandResult::Ok(AutoPlayLine("survived " + std::to_string(survived_) + (survived_ == 1 ? " wave" : " waves"), Kills(),
                                                Money(), Seconds()));
        }
      }
      if (gm->isTutorial) {
        Tutorial(*gm);
      } else if (gm->currentLevel == 0) {
        Break(*gm);
      } else if (gm->isWave) {
        Fight();
      } else if (!breakDone_) {
        Release();
        Break(*gm);
        breakDone_ = true;
      } else {
        Fight();
      }
    }
  }

 private:
  // --- the player's means ------------------------------------------------------------

  void Frames(int64_t count) {
    if (count <= 0) return;
    console_.host().runFrames(count);
    frames_ += count;
  }
  void Wait(double seconds) { Frames(static_cast<int64_t>(std::ceil(seconds / FrameSeconds() - 1e-9))); }
  double FrameSeconds() const { return platform::Time::TicksToSeconds(console_.host().frameTicks); }
  double Seconds() const { return static_cast<double>(frames_) * FrameSeconds(); }

  bool Cmd(std::vector<std::string> words) { return console_.Run(words).ok; }

  // A finger's click on a button, as the console's `click` does.
  bool Click(GameObject* object) {
    platform::UiSystem* ui = platform::UiSystem::Current();
    return object && ui && ui->Click(*object).empty();
  }
  bool Click(const std::string& name) { return Click(console_.ResolveObject(name, true)); }

  void Release() {
    Cmd({"input", "shoot", "off"});
    Cmd({"move", "0", "0"});
  }

  // Until `done` holds or `seconds` of game time have passed; true when it held.
  template <class Done>
  bool WaitFor(double seconds, Done done) {
    const int64_t limit = frames_ + static_cast<int64_t>(seconds / FrameSeconds());
    while (!done()) {
      if (frames_ >= limit) return false;
      Frames(3);
    }
    return true;
  }

  // --- what the bot reads --------------------------------------------------------------

  static GameplayManager* Manager() { return GameplayManager::instantiate.Get(); }
  int Wave() const { return Manager() ? Manager()->currentWave : 0; }
  int Kills() const { return Manager() ? Manager()->killCount : 0; }
  int Money() const { return Manager() ? Manager()->playerMoney : 0; }
  int Level() const { return Manager() ? Manager()->currentLevel : -1; }

  DamageManager* PlayerHealth() const {
    GameObject* player = console_.ResolveObject("player");
    return player ? player->GetComponent<DamageManager>() : nullptr;
  }
  bool PlayerDead() const {
    const DamageManager* health = PlayerHealth();
    return health && health->isDead;
  }
  static ArmControllerScript* Held() {
    FP_SwitchWeapon* switcher = World::Current().FindObjectOfType<FP_SwitchWeapon>();
    return switcher ? switcher->controllerScript.Get() : nullptr;
  }
  static PlayerInventory* Inventory() { return World::Current().FindObjectOfType<PlayerInventory>(); }
  static int KitCount() {
    PlayerInventory* inventory = Inventory();
    return inventory ? inventory->ItemCount(MedicBagItemID) : 0;
  }

  // The zombies still standing, for the stuck report: where, and whether they chase.
  static std::string Living() {
    std::string out;
    if (const ArmControllerScript* held = Held())
      out += "; holding " + held->gameObject().name() + " " + std::to_string(held->currentAmmoInMag) + "/" +
             std::to_string(held->currentAmmoInPack);
    for (GameObject* enemy : World::Current().FindObjectsWithTag("Enemy")) {
      const DamageManager* health = enemy->GetComponent<DamageManager>();
      const SmartZombieAI* ai = enemy->GetComponent<SmartZombieAI>();
      if (!health || health->isDead || health->isPlayer || !ai) continue;
      const platform::Vector3 at = enemy->transform().position();
      char line[260];
      std::snprintf(line, sizeof line, "; %s (type %d) at (%.1f, %.1f, %.1f), state %d%s%s, path left %.1f m", enemy->name().c_str(),
                    ai->zombieType, at.x, at.y, at.z, ai->state, ai->isHumanTarget ? ", chasing" : "",
                    ai->isDoorHit ? ", at planks" : "", ai->remainingDistance);
      out += line;
    }
    return out;
  }

  // --- the menu and the tutorial ---------------------------------------------------------

  void PressStart() {
    GameObject* start = console_.ResolveObject("ButtonStart");
    if (!start || !Click(start)) {
      Frames(6);
      return;
    }
    // The loading bar, then the game scene.
    WaitFor(30, [] { return World::Current().currentScene() == "GameScene"; });
    Frames(2);
  }

  void Tutorial(GameplayManager& gm) {
    switch (gm.tutorialStage) {
      case 2:
        // The first window of the kitchen: stand there.
        if (GameObject* place = FirstPlankPlace()) Cmd({"goto", place->name()});
        Frames(6);
        break;
      case 3:
        NailHere();
        Frames(2);
        break;
      case 4:
        // Back from the window into the room: a player standing in the window
        // holds the zombies outside.
        if (!tutorialFightStarted_) {
          tutorialFightStarted_ = true;
          ToSpawn();
        }
        Fight();
        break;
      case 5:
        Release();
        Travel(0);
        break;
      case 6:
        Shop(gm);
        Frames(2);
        break;
      case 7:
        Travel(1);
        break;
      default:
        Frames(6);
    }
  }

  // --- walking between the levels ----------------------------------------------------------

  // Through the passage of the current level into `level` (the hall, or from the hall).
  bool Travel(int level) {
    if (Level() == level) return true;
    const std::string passage = "Passage_" + std::to_string(Level()) + "_" + std::to_string(level);
    if (!console_.ResolveObject(passage)) {
      Frames(6);
      return false;
    }
    Cmd({"goto", passage});
    const bool arrived = WaitFor(8, [this, level] { return Level() == level; });
    Frames(3);
    return arrived;
  }

  // The fighting level the bot plays: the highest open one.
  int TargetLevel() const {
    GameplayManager* gm = Manager();
    int best = 1;
    if (!gm) return best;
    for (size_t i = 1; i < gm->levels.size(); ++i)
      if (gm->levels[i].isOpen) best = static_cast<int>(i);
    return best;
  }

  // --- between waves ---------------------------------------------------------------------------

  void Break(GameplayManager& gm) {
    if (gm.currentLevel != 0) {
      NailAll();
      if (WantsShop()) Travel(0);
    }
    if (Level() == 0) {
      Shop(gm);
      BuyDoor(gm);
      Travel(TargetLevel());
    }
    if (Level() > 0) ToSpawn();
  }

  void ToSpawn() {
    const std::string spawn = "Player_Spawn_Level_" + std::to_string(Level());
    if (console_.ResolveObject(spawn)) Cmd({"goto", spawn});
    Frames(2);
  }

  // Planks are free: every empty slot of the level's windows gets one.
  void NailAll() {
    std::vector<std::string> places;
    for (PlankPlace* place : World::Current().FindObjectsOfType<PlankPlace>()) places.push_back(place->gameObject().name());
    for (const std::string& name : places) {
      if (PlayerDead() || (Manager() && Manager()->isWave)) return;
      Cmd({"goto", name});
      Frames(3);
      NailHere();
    }
  }

  static PlankPlace* NearestPlace(platform::Vector3 at) {
    PlankPlace* nearest = nullptr;
    float best = 1e30f;
    for (PlankPlace* place : World::Current().FindObjectsOfType<PlankPlace>()) {
      const float d = platform::Vector3::Distance(place->transform().position(), at);
      if (d < best) {
        best = d;
        nearest = place;
      }
    }
    return nearest;
  }

  GameObject* FirstPlankPlace() const {
    auto places = World::Current().FindObjectsOfType<PlankPlace>();
    return places.empty() ? nullptr : &places.front()->gameObject();
  }

  static bool HasEmptySlot(const PlankPlace& place) {
    for (const PlankPlaces& slot : place.plankPlaces)
      if (!slot.onPlace) return true;
    return false;
  }

  // Holds the nail button at the place the player stands by until its slots are full.
  void NailHere() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      PlankPlace* here = nullptr;
      for (PlankPlace* place : World::Current().FindObjectsOfType<PlankPlace>())
        if (place->needPlacing) here = place;
      if (!here || !HasEmptySlot(*here)) return;
      if (!Cmd({"hold", PlankPlace::NailButtonName, "1"})) return;
      Frames(2);
    }
  }

  // Something worth the walk to the hall: a kit short, or money for a weapon or magazines.
  bool WantsShop() const { return (KitCount() < WantedKits && Money() >= 100) || Money() >= 200; }

  struct Row {
    GUIItemCollector* row;
    ItemData* item;
  };
  static std::vector<Row> Rows(const std::string& list) {
    std::vector<Row> rows;
    GameObject* listObject = World::Current().Find(list);
    if (!listObject) return rows;
    for (GUIItemCollector* row : listObject->GetComponentsInChildren<GUIItemCollector>()) {
      ItemData* item = row->_item ? row->_item->item.Get() : nullptr;
      if (item) rows.push_back({row, item});
    }
    return rows;
  }
  static bool Interactable(const platform::Ref<GameObject>& object) {
    if (!object) return false;
    const auto* button = object->GetComponent<platform::Button>();
    return button && button->interactable && object->activeInHierarchy();
  }
  // A firearm the bot can use well: not melee, not thrown, not explosive.
  static bool Firearm(ItemData& item) {
    const ArmControllerScript* arm = item.GetComponent<ArmControllerScript>();
    return arm && !item.usableItem && !arm->IsMelee() && !arm->IsGrenade() && !arm->ShootSettings.projectileWeapon &&
           !arm->ShootSettings.grenadeLauncher;
  }

  // The dearest owned firearm: the one the bot fights with and buys magazines for.
  static ItemData* BestOwnedFirearm() {
    PlayerInventory* inventory = Inventory();
    ItemData* best = nullptr;
    if (!inventory) return best;
    for (ItemCollector* entry : inventory->itemsList) {
      ItemData* item = entry ? entry->item.Get() : nullptr;
      if (item && Firearm(*item) && (!best || item->priceItem > best->priceItem)) best = item;
    }
    return best;
  }

  // One unit (a magazine, a kit) of the inventory row of `item`, when its button lets the bot.
  bool BuyUnit(const ItemData* item) {
    for (const Row& r : Rows("WeaponShopPanel/Window/InventoryList"))
      if (r.item == item && Interactable(r.row->_oneUnit)) {
        const bool bought = Click(r.row->_oneUnit.Get());
        Frames(2);
        return bought;
      }
    return false;
  }

  // The weapon shop in the hall: magazines for the best firearm first, then a
  // stronger firearm when the money leaves some over, then kits.
  void Shop(GameplayManager& gm) {
    if (!console_.ResolveObject("WeaponShop_0")) return;
    Cmd({"goto", "WeaponShop_0"});
    Frames(3);
    if (!Click("ShopButton")) return;
    Frames(30);
    if (!gm.isTutorial) {
      ItemData* gun = BestOwnedFirearm();
      // Magazines until the reserve is full, keeping money for a kit.
      for (int n = 0; n < 12 && gun && gm.playerMoney >= 190 && BuyUnit(gun);) ++n;
    }
    Row best{nullptr, nullptr};
    for (const Row& r : Rows("WeaponShopPanel/Window/ShopList")) {
      if (!Firearm(*r.item) || !Interactable(r.row->_price)) continue;
      if (r.item->priceItem + 200 > gm.playerMoney && !gm.isTutorial) continue;
      if (!best.item || r.item->priceItem > best.item->priceItem) best = r;
    }
    const ItemData* owned = BestOwnedFirearm();
    if (best.row && (!owned || best.item->priceItem > owned->priceItem)) {
      Click(best.row->_price.Get());
      Frames(3);
    }
    if (!gm.isTutorial) {
      ItemData* kit = nullptr;
      for (const Row& r : Rows("WeaponShopPanel/Window/InventoryList"))
        if (r.item->itemID == MedicBagItemID) kit = r.item;
      while (kit && KitCount() < WantedKits && BuyUnit(kit)) {
      }
    }
    Click("WeaponShopPanel/Window/CloseButton");
    Frames(30);
  }

  // The next closed level's door, when the money pays it and leaves some over.
  void BuyDoor(GameplayManager& gm) {
    for (size_t i = 1; i < gm.levels.size(); ++i) {
      if (gm.levels[i].isOpen) continue;
      if (gm.playerMoney < gm.levels[i].levelCost + 600) return;
      const std::string shop = "LevelShop_" + std::to_string(i);
      if (!console_.ResolveObject(shop, true)) return;
      Cmd({"goto", shop});
      Frames(3);
      Click("YesButton");
      Frames(30);
      return;
    }
  }

  // --- a wave ------------------------------------------------------------------------------------

  void Fight() {
    DamageManager* health = PlayerHealth();
    if (health && health->maxHP > 0 && health->currentHP < health->maxHP * HealBelow && KitCount() > 0)
      Click("ShortcutButton5");
    KeepArmed();
    GameObject* zombie = NearestZombie();
    if (!zombie) {
      Release();
      Frames(6);
      return;
    }
    Cmd({"aim_at", "nearest-zombie", "head"});
    GameObject* player = console_.ResolveObject("player");
    const float distance = player ? platform::Vector3::Distance(player->transform().position(),
                                                                 zombie->transform().position())
                                  : 0.0f;
    // Just stepped out to a zombie in the yard, the bot fires even when its sight
    // ray meets something else first (a low crawler in the grass).
    const bool outside = frames_ - steppedOutAt_ < static_cast<int64_t>(3 / FrameSeconds());
    const bool sight = InSight(*zombie) || (outside && distance < 4.0f);
    const ArmControllerScript* held = Held();
    const bool melee = held && held->IsMelee();
    Cmd({"input", "shoot", (melee ? distance < 2.0f && sight : sight) ? "on" : "off"});
    // A zombie out of sight for long stands in the yard (a stander, a crawler
    // that keeps its place): step out through the nearest window's side to a few
    // metres from it, in the open, and shoot it there. One on its way in is left
    // to come for a while; back inside once the one outside is down or after a while.
    blindFrames_ = sight ? 0 : blindFrames_ + 6;
    const SmartZombieAI* ai = zombie->GetComponent<SmartZombieAI>();
    const bool coming = ai && ai->isHumanTarget && ai->state >= 1 && ai->state <= 3;
    if (steppedOut_ && (OutsideTargetDown() || frames_ - steppedOutAt_ > static_cast<int64_t>(8 / FrameSeconds()))) {
      steppedOut_ = false;
      ToSpawn();
      return;
    }
    // One "coming" that stays out of sight three times as long is stuck outside.
    const double blind = static_cast<double>(blindFrames_) * FrameSeconds();
    if ((!coming && blind > BlindSeconds) || blind > 3 * BlindSeconds) {
      blindFrames_ = 0;
      const platform::Vector3 target = zombie->transform().position();
      PlankPlace* place = NearestPlace(target);
      platform::Vector3 toward = place ? place->transform().position() - target : platform::Vector3{0, 0, 0};
      toward.y = 0;
      const float length = platform::Vector3::Distance(toward, platform::Vector3{0, 0, 0});
      // Right in the window's opening: from 2 m inside, toward the level's spawn point.
      GameObject* spawn = console_.ResolveObject("Player_Spawn_Level_" + std::to_string(Level()));
      if (length <= 0.5f && spawn) {
        toward = spawn->transform().position() - target;
        toward.y = 0;
        const float inside = platform::Vector3::Distance(toward, platform::Vector3{0, 0, 0});
        toward = inside > 0.5f ? toward * (2.5f / inside) : toward;
      }
      const float reach = platform::Vector3::Distance(toward, platform::Vector3{0, 0, 0});
      if (reach > 0.5f) {
        const platform::Vector3 at = target + toward * (std::min(3.0f, reach - 0.5f) / reach);
        Cmd({"teleport", std::to_string(at.x), std::to_string(target.y), std::to_string(at.z)});
        steppedOutAt_ = frames_;
        steppedOut_ = true;
        outsideTarget_ = zombie->name();
        Cmd({"aim_at", "nearest-zombie", "head"});
      }
    }
    // Zombies come to the player: back away from the near ones, walk toward the
    // far ones only when they are in sight. With the knife, close in instead.
    const char* step = melee ? (distance > 1.2f && sight ? "1" : "0")
                             : distance < BackAwayDistance ? "-1" : distance > ApproachDistance && sight ? "1" : "0";
    Cmd({"move", "0", step});
    Frames(6);
  }

  bool OutsideTargetDown() const {
    GameObject* target = World::Current().Find(outsideTarget_);
    const DamageManager* health = target ? target->GetComponent<DamageManager>() : nullptr;
    return !health || health->isDead;
  }

  // The view's ray meets the zombie before anything else (a wall, a plank).
  bool InSight(GameObject& zombie) const {
    GameObject* player = console_.ResolveObject("player");
    auto* look = World::Current().FindObjectOfType<platform::FirstPersonCameraLook>();
    if (!player || !look) return true;
    const platform::Vector3 from = look->transform().position();
    const platform::Vector3 to = zombie.transform().position() + platform::Vector3{0, 1.2f, 0};
    platform::RaycastHit hit;
    const platform::Vector3 direction = look->transform().forward();
    if (!platform::Physics::Raycast(from, direction, hit, platform::Vector3::Distance(from, to) + 2,
                                    ArmControllerScript::playerLayerMask))
      return false;
    if (!hit.gameObject) return false;
    const DamageManager* target = hit.gameObject->GetComponentInParent<DamageManager>();
    return target && !target->isPlayer && !target->isDead;
  }

  // The held weapon is a firearm with rounds left; else the dearest owned one
  // that has some, else the knife.
  void KeepArmed() {
    ArmControllerScript* held = Held();
    if (held && !held->IsMelee() && held->currentAmmoInMag + held->currentAmmoInPack > 0) return;
    PlayerInventory* inventory = Inventory();
    if (!inventory) return;
    ItemCollector* pick = nullptr;
    int pickPrice = -1;
    for (ItemCollector* entry : inventory->itemsList) {
      ItemData* item = entry ? entry->item.Get() : nullptr;
      if (!item || item->usableItem || entry->shortcutIndex <= 0) continue;
      const ArmControllerScript* arm = item->GetComponent<ArmControllerScript>();
      if (!arm || arm == held) continue;
      const bool loaded = arm->IsMelee() || arm->currentAmmoInMag + arm->currentAmmoInPack > 0;
      // Firearms before the knife.
      const int score = !loaded ? -1 : arm->IsMelee() ? 0 : item->priceItem + 1;
      if (score > pickPrice) {
        pickPrice = score;
        pick = entry;
      }
    }
    if (!pick || pickPrice < 0) return;
    if (held && held->IsMelee() && pickPrice == 0) return;
    Click("ShortcutButton" + std::to_string(pick->shortcutIndex));
  }

  platform::Console& console_;
  int waves_ = 0;
  int survived_ = 0;
  int lastWave_ = 0;
  bool counting_ = false;
  bool breakDone_ = false;
  bool tutorialFightStarted_ = false;
  int64_t blindFrames_ = 0;  // frames the nearest zombie has been out of sight
  int64_t frames_ = 0;
  int64_t steppedOutAt_ = -1000000;  // frame of the last step out into the yard
  bool steppedOut_ = false;
  std::string outsideTarget_;  // the zombie the bot stepped out for
};

}  // namespace

void RegisterAutoPlayConsole(platform::Console& console) {
  console.Register("autoplay", "WAVES",
                   "the bot plays until WAVES more waves are survived or the player dies, one line per wave",
                   [&console](const platform::Console::Args& args) {
                     auto waves = args.size() == 1 ? platform::ParseInt(args[0]) : std::nullopt;
                     if (!waves || *waves < 1 || *waves > 100000) return CommandResult::Error("usage: autoplay WAVES");
                     const auto& host = console.host();
                     if (!host.runFrames || host.frameTicks <= 0 || !host.world)
                       return CommandResult::Error("no frames to run");
                     Bot bot(console, static_cast<int>(*waves));
                     return bot.Play();
                   });
}

}  // namespace game
