// The economy calculator: builds the game scene, reads the numbers that make
// the difficulty (the built-in balance file, the house's doors, windows and
// spawners, the zombies' base values, the weapons' damage and rates) and plays
// waves 1 to 15 through a small deterministic model of a wave, so that a change
// that breaks the curve of docs/ECONOMY.md fails here.
//
// The model, per wave and level, in steps of 0.1 s: the level's spawners send
// zombies by their own rule (interval, first delay, the kind's count still to
// kill, their pool size); each zombie walks for ApproachSeconds to a window,
// the windows taken in turn; the player shoots the zombie that arrived first
// with the weapon's sustained damage per second and needs SwitchSeconds to aim
// at the next; every zombie at a window hits that window's planks once per
// attack. The wave holds when every zombie dies before a window's planks are
// all gone. Set SKORRIN_ECONOMY_TABLE=1 to print the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "barricades/PlankPlace.h"
#include "content/Arsenal.h"
#include "content/GameScene.h"
#include "content/Weapons.h"
#include "content/Zombies.h"
#include "gameplay/EnemySpawner.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/StartUp.h"
#include "items/ItemData.h"
#include "platform/TestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"

namespace {

using platform::GameObject;
using Balance = game::BalanceSettings;

constexpr double Step = 0.1;
constexpr double ApproachSeconds = 6;   // spawner to window at a zombie's walk
constexpr double SwitchSeconds = 0.5;   // from one kill to aiming at the next
constexpr double TapsPerSecond = 4;     // a thumb on a semi-automatic weapon
constexpr double HeadshotShare = 0.1;   // of the hits; a headshot deals three times
constexpr double StartMoney = 500;      // the first-run grant

struct Weapon {
  int itemID = 0;
  double dps = 0;
};

struct Spawner {
  int kind = 1;
  double interval = 3, delay = 0;
  int pool = 1;
};

struct Level {
  int windows = 0;
  int slots = 3;
  std::vector<Spawner> spawners;
  int cost = 0;
  double money = 1, damage = 1, health = 1;
};

struct WaveSettings {
  int counts[3] = {0, 0, 0};
  double money = 1, damage = 1, health = 1;
};

struct Outcome {
  bool holds = false;
  double seconds = 0;
  double planksLeft = 0;  // share of the weakest window's planks at the end
};

double StateLength(const platform::Animator* animator, const char* state, double fallback) {
  if (!animator || !animator->controller()) return fallback;
  for (const auto& layer : animator->controller()->layers)
    for (const auto& s : layer.states)
      if (s.name == state) return s.length;
  return fallback;
}

// Sustained damage per second of a bullet weapon: hits on the body with some
// headshots, the magazine emptied at the weapon's rate, then the reload.
double SustainedDps(const game::ArmControllerScript& arms) {
  const auto& shoot = arms.ShootSettings;
  const double fireSeconds = StateLength(arms.GetComponent<platform::Animator>(), "Fire", 0.1);
  const double reload = StateLength(arms.GetComponent<platform::Animator>(), "Reload", 1.5);
  double rate = shoot.fireRate / 60.0;
  if (!shoot.automaticFire) rate = std::min({rate, TapsPerSecond, 1.0 / std::max(0.05, fireSeconds)});
  const double hitShare = shoot.useShotgunSpread ? 0.55 : (shoot.automaticFire ? 0.55 : 0.75);
  const double perShot = arms.damage * (shoot.useShotgunSpread ? shoot.pellets : 1) * hitShare * (1 + 2 * HeadshotShare);
  const double magazineSeconds = std::max(1, arms.maxAmmoInMag) / std::max(0.01, rate);
  return perShot * rate * magazineSeconds / (magazineSeconds + reload);
}

class EconomyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing_support::TempDir;
    log_ = new testing_support::LogCapture;
    world_ = new platform::World;
    platform::PrefStore::Current().Open(*dir_ / "prefs.sqlite");
    Balance::ResetForTest();
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    content::RegisterGameScene(*world_);
    ASSERT_TRUE(world_->LoadScene("GameScene"));
    world_->ApplyPendingLoad();
    world_->RunFrame(1.0 / 60);
    ReadScene();
  }
  static void TearDownTestSuite() {
    world_->Clear();
    platform::PrefStore::Current().Close();
    Balance::ResetForTest();
    game::ResetStartUpForTest();
    delete world_;
    delete log_;
    delete dir_;
  }

  static void ReadScene() {
    manager_ = game::GameplayManager::instantiate.Get();
    ASSERT_NE(manager_, nullptr);
    for (size_t n = 0; n < manager_->levels.size(); ++n) {
      Level& level = levels_[static_cast<int>(n)];
      level.cost = manager_->levels[n].levelCost;
      level.money = Balance::GetLevelSettings(static_cast<int>(n), 0);
      level.damage = Balance::GetLevelSettings(static_cast<int>(n), 1);
      level.health = Balance::GetLevelSettings(static_cast<int>(n), 2);
    }
    auto levelOf = [](GameObject& o) {
      const std::string& root = o.transform().root().gameObject().name();
      return root.rfind("Level_", 0) == 0 ? std::stoi(root.substr(6)) : -1;
    };
    world_->VisitScene([&](GameObject& o) {
      if (levelOf(o) < 0 && !o.GetComponent<game::ArmControllerScript>()) return true;
      if (auto* spawner = o.GetComponent<game::EnemySpawner>())
        levels_[levelOf(o)].spawners.push_back({spawner->spawnLevel, spawner->timeSpawn, spawner->timeDelay,
                                                std::min<int>(spawner->maxObject,
                                                              static_cast<int>(spawner->enemyObjects.size()))});
      if (auto* place = o.GetComponent<game::PlankPlace>()) {
        Level& level = levels_[levelOf(o)];
        ++level.windows;
        level.slots = static_cast<int>(place->plankPlaces.size());
      }
      if (auto* arms = o.GetComponent<game::ArmControllerScript>()) {
        const auto* item = o.GetComponent<game::ItemData>();
        if (item && !arms->IsMelee() && !arms->ShootSettings.projectileWeapon && !arms->ShootSettings.grenade &&
            !arms->ShootSettings.grenadeLauncher && !arms->ShootSettings.flamethrower && !arms->ShootSettings.minigun)
          weapons_[item->itemID] = {item->itemID, SustainedDps(*arms)};
      }
      return true;
    });
    for (const auto& layer : content::ZombieController()->layers)
      for (const auto& s : layer.states)
        if (s.name == "Zombie_Attack") attackSeconds_ = s.length;
  }

  // The wave's counts and factors as the manager sets them when it starts.
  static WaveSettings Wave(int wave) {
    manager_->currentWave = wave;
    manager_->SetWaveSettings();
    WaveSettings w;
    for (int k = 0; k < 3; ++k) w.counts[k] = manager_->zombiesCount[static_cast<size_t>(k)];
    w.money = manager_->moneyMultiplier;
    w.damage = manager_->damageMultiplier;
    w.health = manager_->healthMultiplier;
    return w;
  }

  // Mean kill money of a wave: base plus the mean of -10..9, truncated.
  static double WaveMoney(int wave, int level) {
    const WaveSettings w = Wave(wave);
    double money = 0;
    for (int k = 0; k < 3; ++k)
      money += w.counts[k] * ((content::ZombieBaseOf(k + 1).money - 0.5) * w.money * levels_[level].money - 0.5);
    return money;
  }

  static double WaveHealth(int wave, int level) {
    const WaveSettings w = Wave(wave);
    double health = 0;
    for (int k = 0; k < 3; ++k) health += w.counts[k] * content::ZombieBaseOf(k + 1).health;
    return health * w.health * levels_[level].health;
  }

  static Outcome Play(int wave, int levelIndex, int weaponID, int plankKind) {
    const WaveSettings w = Wave(wave);
    const Level& level = levels_[levelIndex];
    const double dps = weapons_.at(weaponID).dps;
    const double plankHP = Balance::GetPlanksSettings(plankKind, 0);
    const double full = level.slots * plankHP;
    std::vector<double> planks(static_cast<size_t>(std::max(1, level.windows)), full);
    struct Zombie {
      double health, arrives;
      int kind, window, spawner;
    };
    std::vector<Zombie> alive;
    int remaining[3] = {w.counts[0], w.counts[1], w.counts[2]};
    std::vector<double> last(level.spawners.size(), 0), delay(level.spawners.size());
    for (size_t i = 0; i < level.spawners.size(); ++i) delay[i] = level.spawners[i].delay;
    int nextWindow = 0;
    double aimFree = 0;
    for (double t = Step; t < 900; t += Step) {
      for (size_t i = 0; i < level.spawners.size(); ++i) {
        const Spawner& s = level.spawners[i];
        const int k = s.kind - 1;
        if (t <= last[i] + s.interval + delay[i]) continue;
        const auto ofKind = std::count_if(alive.begin(), alive.end(), [&](const Zombie& z) { return z.kind == k; });
        const auto ofSpawner =
            std::count_if(alive.begin(), alive.end(), [&](const Zombie& z) { return z.spawner == int(i); });
        if (ofKind >= remaining[k] || ofSpawner >= s.pool) continue;
        last[i] = t;
        delay[i] = 0;
        alive.push_back({content::ZombieBaseOf(s.kind).health * w.health * level.health, t + ApproachSeconds, k,
                         nextWindow, int(i)});
        nextWindow = (nextWindow + 1) % int(planks.size());
      }
      auto first = std::min_element(alive.begin(), alive.end(),
                                    [](const Zombie& a, const Zombie& b) { return a.arrives < b.arrives; });
      if (first != alive.end() && first->arrives <= t && t >= aimFree) {
        first->health -= dps * Step;
        if (first->health <= 0) {
          --remaining[first->kind];
          alive.erase(first);
          aimFree = t + SwitchSeconds;
        }
      }
      for (const Zombie& z : alive)
        if (z.arrives <= t)
          planks[size_t(z.window)] -=
              content::ZombieBaseOf(z.kind + 1).damage * w.damage * level.damage / attackSeconds_ * Step;
      const double weakest = *std::min_element(planks.begin(), planks.end());
      if (weakest <= 0) return {false, t, 0};
      if (remaining[0] + remaining[1] + remaining[2] == 0) return {true, t, weakest / full};
    }
    return {false, 900, 0};
  }

  static bool TableWanted() { return std::getenv("SKORRIN_ECONOMY_TABLE") != nullptr; }

  static inline testing_support::TempDir* dir_ = nullptr;
  static inline testing_support::LogCapture* log_ = nullptr;
  static inline platform::World* world_ = nullptr;
  static inline game::GameplayManager* manager_ = nullptr;
  static inline std::map<int, Level> levels_;
  static inline std::map<int, Weapon> weapons_;
  static inline double attackSeconds_ = 1;
};

TEST_F(EconomyTest, SceneHoldsWhatTheModelNeeds) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_GE(levels_[n].windows, 2);
    EXPECT_EQ(levels_[n].slots, 3);
    bool kinds[3] = {false, false, false};
    for (const Spawner& s : levels_[n].spawners) kinds[s.kind - 1] = true;
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]) << "every level sends every kind";
  }
  for (int id : {content::PistolItemID, content::SmgItemID, content::RifleItemID}) EXPECT_GT(weapons_[id].dps, 0) << id;
  // The bought weapons out-shoot the pistol, and the dearer one shoots harder.
  EXPECT_GT(weapons_[content::SmgItemID].dps, 1.3 * weapons_[content::PistolItemID].dps);
  EXPECT_GT(weapons_[content::RifleItemID].dps, weapons_[content::SmgItemID].dps);
}

TEST_F(EconomyTest, StarterWeaponAndPlanksHoldTheFirstWavesAndNotTheMiddleOnes) {
  for (int wave = 1; wave <= 10; ++wave) {
    SCOPED_TRACE(wave);
    const Outcome outcome = Play(wave, 1, content::PistolItemID, 0);
    if (wave <= 3) {
      EXPECT_TRUE(outcome.holds) << "the pistol and rotten planks hold in the kitchen";
    } else if (wave >= 5) {
      EXPECT_FALSE(outcome.holds) << "from wave 5 the kitchen needs a bought weapon or stronger planks";
    }
  }
}

// The route of a new player who buys what the curve asks for when it asks.
TEST_F(EconomyTest, ANewPlayersRouteIsAffordableAndHoldsEveryWave) {
  enum What { Door, Planks, Gun };
  struct Buy {
    int afterWave;
    What what;
    int id;
  };
  const Buy route[] = {
      {0, Gun, content::SmgItemID},  // the tutorial's purchase
      {4, Door, 2},   {4, Planks, 1}, {6, Gun, content::RifleItemID},
      {8, Door, 3},   {8, Planks, 2}, {12, Door, 4},
  };
  std::ostringstream table;
  for (const auto& [id, w] : weapons_) table << "item " << id << ": " << w.dps << " damage per second\n";
  table << "wave level weapon planks health  money  cumulative  seconds  planks-left\n";
  double money = StartMoney + WaveMoney(0, 1);
  int level = 1, weapon = content::PistolItemID, plank = 0;
  auto buy = [&](int afterWave) {
    for (const Buy& b : route) {
      if (b.afterWave != afterWave) continue;
      double price = 0;
      if (b.what == Door) price = levels_[b.id].cost, level = b.id;
      if (b.what == Planks) price = Balance::GetPlanksSettings(b.id, 1), plank = b.id;
      if (b.what == Gun) price = Balance::GetItemsSettings(b.id, 0), weapon = b.id;
      money -= price;
      table << "     buys " << (b.what == Door ? "door " : b.what == Planks ? "planks " : "item ") << b.id << " for "
            << price << ", left " << money << "\n";
      EXPECT_GE(money, 0) << "after wave " << afterWave << " the route cannot pay for " << b.id;
    }
  };
  buy(0);
  for (int wave = 1; wave <= 15; ++wave) {
    const Outcome outcome = Play(wave, level, weapon, plank);
    const double earned = WaveMoney(wave, level);
    money += earned;
    char line[160];
    std::snprintf(line, sizeof line, "%4d %5d %6d %6d %6.0f %6.0f %11.0f %8.0f %12.2f\n", wave, level, weapon, plank,
                  WaveHealth(wave, level), earned, money, outcome.seconds, outcome.planksLeft);
    table << line;
    EXPECT_TRUE(outcome.holds) << "wave " << wave << " in level " << level;
    buy(wave);
  }
  if (TableWanted() || HasFailure()) std::printf("%s", table.str().c_str());
}

TEST_F(EconomyTest, LaterRoomsCostMorePayMoreAndStrongerPlanksCostMore) {
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_GT(levels_[n].cost, n > 2 ? levels_[n - 1].cost : 0);
    EXPECT_GT(levels_[n].money, levels_[n - 1].money);
    EXPECT_GE(levels_[n].health, levels_[n - 1].health);
  }
  for (int kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_GT(Balance::GetPlanksSettings(kind, 0), Balance::GetPlanksSettings(kind - 1, 0));
    EXPECT_GT(Balance::GetPlanksSettings(kind, 1), Balance::GetPlanksSettings(kind - 1, 1));
  }
  // No kill pays nothing: the lowest roll of the cheapest kind still pays.
  EXPECT_GT(content::ZombieBaseOf(1).money - 10, 0);
}

}  // namespace
