#include "gameplay/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/HumanPlay.h"
#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "barricades/PlankPlace.h"
#include "barricades/PlayerPlanks.h"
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
  Bot(platform::Console& console, int waves, bool restart) : console_(console), waves_(waves), restart_(restart) {}

  CommandResult Play() {
    World& world = World::Current();
    if (world.currentScene().empty()) return CommandResult::Error("autoplay: load MenuScene (or GameScene) first");
    double progressAt = 0;
    int seenKills = -1, seenStage = -1;
    std::string seenScene;
    while (true) {
      if (console_.QuitRequested()) return CommandResult::Error("autoplay: the run was ended");
      // A kill, a tutorial step or a new scene is progress as well as a wave.
      if (Kills() != seenKills || world.currentScene() != seenScene || (Manager() && Manager()->tutorialStage != seenStage)) {
        seenKills = Kills();
        seenScene = world.currentScene();
        seenStage = Manager() ? Manager()->tutorialStage : -1;
        progressAt = Seconds();
      }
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
        if (!restart_)
          return CommandResult{false, "error: " + AutoPlayLine("the player died in wave " + std::to_string(Wave()),
                                                               Kills(), Money(), Seconds())};
        // The death window's restart: the game scene again with the stored
        // progress, the same wave to play.
        ++deaths_;
        console_.Print(AutoPlayLine("wave " + std::to_string(Wave()) + " lost", Kills(), Money(), Seconds()));
        if (++played_ >= waves_) return Finished();
        Frames(30);
        if (!Click("RestartButton")) return CommandResult::Error("autoplay: no restart button after the death");
        WaitFor(30, [this] { return World::Current().currentScene() == "GameScene" && !PlayerDead(); });
        Frames(2);
        counting_ = false;
        breakDone_ = false;
        steppedOut_ = false;
        progressAt = Seconds();
        continue;
      }
      if (!counting_ && !gm->isTutorial) {
        counting_ = true;
        lastWave_ = gm->currentWave;
      }
      if (counting_ && gm->currentWave > lastWave_) {
        // The wave before this one was survived.
        lastWave_ = gm->currentWave;
        ++survived_;
        ++played_;
        progressAt = Seconds();
        breakDone_ = false;
        steppedOut_ = false;
        console_.Print(AutoPlayLine("wave " + std::to_string(lastWave_ - 1), Kills(), Money(), Seconds()));
        if ((restart_ ? played_ : survived_) >= waves_) return Finished();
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
  CommandResult Finished() {
    Release();
    if (!restart_)
      return CommandResult::Ok(AutoPlayLine("survived " + std::to_string(survived_) + (survived_ == 1 ? " wave" : " waves"),
                                            Kills(), Money(), Seconds()));
    return CommandResult::Ok(AutoPlayLine("played " + std::to_string(played_) + " waves, survived " +
                                              std::to_string(survived_) + ", deaths " + std::to_string(deaths_),
                                          Kills(), Money(), Seconds()));
  }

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
    if (const GameplayManager* gm = Manager()) {
      out += "; level " + std::to_string(gm->currentLevel) + ", left to kill by kind:";
      for (int count : gm->zombiesCount) out += " " + std::to_string(count);
    }
    if (const ArmControllerScript* held = Held())
      out += "; holding " + held->gameObject().name() + " " + std::to_string(held->currentAmmoInMag) + "/" +
             std::to_string(held->currentAmmoInPack);
    for (GameObject* enemy : World::Current().FindObjectsWithTag("Enemy")) {
      const DamageManager* health = enemy->GetComponent<DamageManager>();
      const SmartZombieAI* ai = enemy->GetComponent<SmartZombieAI>();
      if (!health || health->isDead || health->isPlayer || !ai) continue;
      const platform::Vector3 at = enemy->transform().position();
      char line[260];
      std::snprintf(line, sizeof line, "; %s (type %d, hp %.0f) at (%.1f, %.1f, %.1f), state %d%s%s, path left %.1f m", enemy->name().c_str(),
                    ai->zombieType, health->currentHP, at.x, at.y, at.z, ai->state, ai->isHumanTarget ? ", chasing" : "",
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
      BuyPlanks(gm);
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
    // The next gun of the bot's line (the weapons it handles well, in order of
    // strength) when the money leaves some over for its magazines.
    Row best{nullptr, nullptr};
    for (const Row& r : Rows("WeaponShopPanel/Window/ShopList")) {
      if (!Firearm(*r.item) || !Interactable(r.row->_price) || Rank(*r.item) < 0) continue;
      if (r.item->priceItem + 300 > gm.playerMoney && !gm.isTutorial) continue;
      if (!best.item || Rank(*r.item) > Rank(*best.item)) best = r;
    }
    const ItemData* owned = BestOwnedFirearm();
    if (best.row && (!owned || Rank(*best.item) > Rank(*owned))) {
      Click(best.row->_price.Get());
      Frames(3);
    }
    // Then magazines: a gun without rounds is no gun.
    if (!gm.isTutorial) BuyMagazines(gm);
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

  // The bot's line of guns: the submachine gun, the assault rifle, the
  // minigun (plenty of rounds, no aiming of a blast); -1 for any other.
  static int Rank(const ItemData& item) {
    static constexpr int Line[] = {5, 13, 23};
    for (int i = 0; i < 3; ++i)
      if (item.itemID == Line[i]) return i;
    return -1;
  }

  // Until the reserves are full, the fighting gun's first, keeping money for a kit.
  void BuyMagazines(GameplayManager& gm) {
    std::vector<ItemData*> guns;
    if (PlayerInventory* inventory = Inventory())
      for (ItemCollector* entry : inventory->itemsList)
        if (ItemData* item = entry ? entry->item.Get() : nullptr; item && Firearm(*item)) guns.push_back(item);
    std::stable_sort(guns.begin(), guns.end(), [](ItemData* a, ItemData* b) { return a->priceItem > b->priceItem; });
    for (ItemData* gun : guns)
      for (int n = 0; n < 20 && gm.playerMoney >= gun->priceUnit + 100 && BuyUnit(gun);) ++n;
  }

  // Stronger planks for the room: kind L - 1 in level L (the garage's strong
  // planks, the library's armored ones, ...), when the money leaves some over.
  void BuyPlanks(GameplayManager& gm) {
    const int level = gm.currentLevel;
    auto* planks = World::Current().FindObjectOfType<PlayerPlanks>();
    const std::string shop = "PlankShop_" + std::to_string(level);
    if (level < 2 || !planks || planks->currentPlankID >= level - 1 || !console_.ResolveObject(shop, true)) return;
    Cmd({"goto", shop});
    Frames(3);
    if (!Click("ShopButton")) return;
    Frames(30);
    GameObject* buy = console_.ResolveObject("BuyButton#0");
    const GameObject* price = console_.ResolveObject("Price#" + std::to_string(planks->currentPlankID + 1));
    const auto* label = price ? price->GetComponent<platform::Text>() : nullptr;
    const int cost = label ? std::atoi(label->text.c_str()) : 1 << 30;
    if (buy && gm.playerMoney >= cost + 300) {
      Click(buy);
      Frames(2);
    }
    Click("PlankShopPanel/Window/CloseButton");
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
    if (OutOfRounds()) {
      // Every gun is empty: to the hall for magazines, as a player would, and back.
      const int level = Level();
      Release();
      steppedOut_ = false;
      ammoRunAt_ = frames_;
      if (GameplayManager* gm = Manager(); gm && level > 0 && Travel(0)) {
        Shop(*gm);
        Travel(level);
        ToSpawn();
      }
      return;
    }
    GameObject* player = console_.ResolveObject("player");
    auto* look = World::Current().FindObjectOfType<platform::FirstPersonCameraLook>();
    if (steppedOut_ && (OutsideTargetDown() || frames_ - steppedOutAt_ > static_cast<int64_t>(10 / FrameSeconds()))) {
      steppedOut_ = false;
      ToSpawn();
    }
    // The zombie to shoot: the nearest one the view reaches that no planks
    // stand before (outside a nailed window the shots would hit the boards).
    GameObject* target = nullptr;
    GameObject* nearest = nullptr;
    float targetDistance = 1e30f, nearestDistance = 1e30f;
    platform::Vector3 aim{};
    const platform::Vector3 eye = look ? look->transform().position() : platform::Vector3{};
    for (GameObject* zombie : LivingZombies()) {
      const float d = player ? platform::Vector3::Distance(player->transform().position(), zombie->transform().position()) : 0;
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = zombie;
      }
      if (d >= targetDistance || BehindPlanks(*zombie)) continue;
      const platform::Vector3 point = AimPoint(*zombie);
      if (!Reaches(*zombie, eye, point)) continue;
      target = zombie;
      targetDistance = d;
      aim = point;
    }
    // Stepped out to one in the yard, the bot fires at it even when its ray
    // meets something else first (a low crawler in the grass).
    if (!target && steppedOut_ && nearest && nearest->name() == outsideTarget_ && nearestDistance < 5) {
      target = nearest;
      targetDistance = nearestDistance;
      aim = AimPoint(*nearest);
    }
    if (!nearest) {
      Release();
      LookAwayFromWindows();
      Frames(6);
      return;
    }
    const ArmControllerScript* held = Held();
    const bool melee = held && held->IsMelee();
    if (target) {
      blindFrames_ = 0;
      if (look) look->LookAt(aim - eye);
      Cmd({"input", "shoot", !melee || targetDistance < 2.0f ? "on" : "off"});
      // Zombies come to the player: back away from the near ones, walk toward
      // the far ones. With the knife, close in instead.
      const char* step = melee ? (targetDistance > 1.2f ? "1" : "0")
                               : targetDistance < BackAwayDistance ? "-1" : targetDistance > ApproachDistance ? "1" : "0";
      Cmd({"move", "0", step});
      Frames(6);
      return;
    }
    // Nothing to shoot: face the nearest one and wait for it to come in. One
    // that is not on its way (a stander in the yard, a crawler keeping its
    // place) or stays away too long makes the bot step out to it.
    Cmd({"input", "shoot", "off"});
    Cmd({"move", "0", "0"});
    if (look) look->LookAt(AimPoint(*nearest) - eye);
    blindFrames_ += 6;
    const SmartZombieAI* ai = nearest->GetComponent<SmartZombieAI>();
    const bool coming = ai && ai->isHumanTarget && ((ai->state >= 1 && ai->state <= 3) || ai->isDoorHit || ai->state == 4);
    const double blind = static_cast<double>(blindFrames_) * FrameSeconds();
    if (!steppedOut_ && ((!coming && blind > BlindSeconds) || blind > 3 * BlindSeconds)) {
      blindFrames_ = 0;
      StepOut(*nearest);
    }
    Frames(6);
  }

  // Only the knife left, and money for a magazine of some owned gun.
  bool OutOfRounds() const {
    const ArmControllerScript* held = Held();
    PlayerInventory* inventory = Inventory();
    if (!held || !held->IsMelee() || !inventory || frames_ - ammoRunAt_ < static_cast<int64_t>(20 / FrameSeconds()))
      return false;
    for (ItemCollector* entry : inventory->itemsList) {
      ItemData* item = entry ? entry->item.Get() : nullptr;
      if (item && Firearm(*item) && item->priceUnit > 0 && Money() >= item->priceUnit) return true;
    }
    return false;
  }

  static std::vector<GameObject*> LivingZombies() {
    std::vector<GameObject*> out;
    for (GameObject* enemy : World::Current().FindObjectsWithTag("Enemy")) {
      const DamageManager* health = enemy->GetComponent<DamageManager>();
      if (health && !health->isDead && !health->isPlayer && enemy->activeInHierarchy()) out.push_back(enemy);
    }
    return out;
  }

  // The centre of the zombie's head collider (its chest, or its position, when it has none).
  static platform::Vector3 AimPoint(GameObject& zombie) {
    GameObject* chest = nullptr;
    std::vector<platform::Transform*> stack{&zombie.transform()};
    while (!stack.empty()) {
      platform::Transform* t = stack.back();
      stack.pop_back();
      GameObject& o = t->gameObject();
      if (o.CompareTag("EnemyHead") || o.name() == "Head") {
        if (const auto* shape = o.GetComponent<platform::Collider>()) return shape->bounds().center;
      }
      if (o.name() == "Chest") chest = &o;
      for (platform::Transform* child : t->children()) stack.push_back(child);
    }
    if (chest)
      if (const auto* shape = chest->GetComponent<platform::Collider>()) return shape->bounds().center;
    return zombie.transform().position() + platform::Vector3{0, 1.2f, 0};
  }

  // A ray from `from` to `point` meets the zombie before anything else (a wall, a plank).
  static bool Reaches(GameObject& zombie, platform::Vector3 from, platform::Vector3 point) {
    const platform::Vector3 toward = point - from;
    const float length = platform::Vector3::Distance(point, from);
    if (length < 1e-3f) return true;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(from, toward * (1 / length), hit, length + 0.5f, ArmControllerScript::playerLayerMask) ||
        !hit.gameObject)
      return false;
    return hit.gameObject->GetComponentInParent<DamageManager>() == zombie.GetComponent<DamageManager>();
  }

  // The window `place`'s outward direction, flat, and the point just outside it where zombies stand.
  static bool Outward(PlankPlace& place, platform::Vector3& outward, platform::Vector3& outside) {
    const std::string name = place.gameObject().name();
    const std::string prefix = "PlankPlace_";
    if (name.rfind(prefix, 0) != 0) return false;
    GameObject* stand = World::Current().Find("PlankZombie_" + name.substr(prefix.size()));
    if (!stand) return false;
    outside = stand->transform().position();
    outward = outside - place.transform().position();
    outward.y = 0;
    const float length = platform::Vector3::Distance(outward, platform::Vector3{});
    if (length < 1e-3f) return false;
    outward = outward * (1 / length);
    return true;
  }

  // Outside a window with planks on it, the bot standing inside.
  bool BehindPlanks(GameObject& zombie) const {
    if (steppedOut_) return false;
    const platform::Vector3 at = zombie.transform().position();
    PlankPlace* place = NearestPlace(at);
    platform::Vector3 outward, outside;
    if (!place || !Outward(*place, outward, outside)) return false;
    bool planks = false;
    for (const PlankPlaces& slot : place->plankPlaces) planks = planks || slot.onPlace;
    // The place lies 0.75 m inside the wall's middle.
    const platform::Vector3 from = at - place->transform().position();
    return planks && from.x * outward.x + from.z * outward.z > 0.75f;
  }

  // Out through the side of the window nearest to `zombie`, into the yard a
  // few metres from it, to shoot it in the open.
  void StepOut(GameObject& zombie) {
    const platform::Vector3 target = zombie.transform().position();
    PlankPlace* place = NearestPlace(target);
    platform::Vector3 outward, outside;
    if (!place || !Outward(*place, outward, outside)) return;
    platform::Vector3 at = outside + outward * 1.2f;
    platform::Vector3 toward = target - at;
    toward.y = 0;
    const float reach = platform::Vector3::Distance(toward, platform::Vector3{});
    // Closer when far, but never back toward the wall.
    if (reach > 4 && toward.x * outward.x + toward.z * outward.z > 0) at = at + toward * ((reach - 3) / reach);
    Cmd({"teleport", std::to_string(at.x), std::to_string(outside.y), std::to_string(at.z)});
    steppedOutAt_ = frames_;
    steppedOut_ = true;
    outsideTarget_ = zombie.name();
  }

  // No zombie standing: the view drops to the floor, so the bodies drop out
  // of sight and go (a spawner's dead stay while they are in some camera's
  // view, walls or not, and it sends no more).
  void LookAwayFromWindows() {
    auto* look = World::Current().FindObjectOfType<platform::FirstPersonCameraLook>();
    GameObject* player = console_.ResolveObject("player");
    if (!look || !player) return;
    platform::Vector3 windows{};
    int count = 0;
    for (PlankPlace* place : World::Current().FindObjectsOfType<PlankPlace>()) {
      windows = windows + place->transform().position();
      ++count;
    }
    if (count == 0) return;
    platform::Vector3 away = player->transform().position() - windows * (1.0f / static_cast<float>(count));
    away.y = 0;
    const float length = platform::Vector3::Distance(away, platform::Vector3{});
    away = length < 0.1f ? platform::Vector3{0, 0, -1} : away * (1 / length);
    look->LookAt(away * 0.1f + platform::Vector3{0, -1, 0});
  }

  bool OutsideTargetDown() const {
    GameObject* target = World::Current().Find(outsideTarget_);
    const DamageManager* health = target ? target->GetComponent<DamageManager>() : nullptr;
    return !health || health->isDead;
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
  bool restart_ = false;  // a death restarts the wave instead of ending the run
  int survived_ = 0;
  int played_ = 0;  // survived and lost
  int deaths_ = 0;
  int lastWave_ = 0;
  bool counting_ = false;
  bool breakDone_ = false;
  bool tutorialFightStarted_ = false;
  int64_t blindFrames_ = 0;  // frames the nearest zombie has been out of sight
  int64_t frames_ = 0;
  int64_t steppedOutAt_ = -1000000;  // frame of the last step out into the yard
  bool steppedOut_ = false;
  int64_t ammoRunAt_ = -1000000;  // frame of the last run to the hall for magazines
  std::string outsideTarget_;  // the zombie the bot stepped out for
};

}  // namespace

void RegisterAutoPlayConsole(platform::Console& console) {
  console.Register("autoplay", "WAVES [restart] [human]",
                   "the bot plays until WAVES more waves are survived or the player dies, one line per wave; "
                   "with restart a death restarts the wave and the bot plays until WAVES waves are played; "
                   "human plays as a person does, through the window's keys and mouse",
                   [&console](const platform::Console::Args& args) {
                     platform::Console::Args words = args;
                     const bool human = words.size() >= 2 && words.back() == "human";
                     if (human) words.pop_back();
                     const bool restart = words.size() == 2 && words[1] == "restart";
                     auto waves = words.size() == 1 || restart ? platform::ParseInt(words[0]) : std::nullopt;
                     if (!waves || *waves < 1 || *waves > 100000)
                       return CommandResult::Error("usage: autoplay WAVES [restart] [human]");
                     const auto& host = console.host();
                     if (!host.runFrames || host.frameTicks <= 0 || !host.world)
                       return CommandResult::Error("no frames to run");
                     if (human) return PlayAsAPerson(console, static_cast<int>(*waves), restart);
                     Bot bot(console, static_cast<int>(*waves), restart);
                     return bot.Play();
                   });
}

}  // namespace game
