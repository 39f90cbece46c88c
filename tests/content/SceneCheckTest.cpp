// The scene check: builds "GameScene" and "MenuScene" and verifies the names,
// tags, components, layers and animation states that the game's code finds
// by name, so that a broken scene fails here and not in a player's hands.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "barricades/PlankPlace.h"
#include "barricades/PlankShop.h"
#include "content/GameScene.h"
#include "content/MenuScene.h"
#include "content/Weapons.h"
#include "content/Zombies.h"
#include "enemies/DamageManager.h"
#include "enemies/PlankZombie.h"
#include "enemies/RagdollZombie.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/DeathCollider.h"
#include "gameplay/EnemySpawner.h"
#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelShop.h"
#include "gameplay/LoadLevel.h"
#include "gameplay/StartUp.h"
#include "items/WeaponShop.h"
#include "localization/MusicScript.h"
#include "loot/LootZone.h"
#include "loot/SecretsOpen.h"
#include "menu/MenuHelicopter.h"
#include "menu/MenuScript.h"
#include "platform/TestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "upgrades/SkinsShop.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/GasTankScript.h"

using namespace platform;

namespace {

// Builds each scene in a World of its own and inspects the resulting objects, mostly without
// playing. Tables of Expect rows go through Verify for objects known by name, while Visit walks
// the whole scene for rules that hold for a kind of object, such as zombies, weapons or solid
// colliders. Only the passage test acts on the game, sending the player through each passage and
// waiting for the level to change. The fixture must open the store and run the start-up before a
// scene is loaded, and each test calls Load before it looks anything up.
constexpr int TriggerLayer = 2;
constexpr int BarricadeLayer = 16;

using Check = std::function<bool(const GameObject&)>;
// Makes a check that passes when the object carries a T. It captures nothing, so it can be kept in
// a table and called for many objects.
template <class T> Check Has() {
  return [](const GameObject& o) { return o.GetComponent<T>() != nullptr; };
}
// All three conditions must hold: a collider that is a trigger but sits on another layer fails.
// Other checks combine it with a component test by calling Trigger()(o).
Check Trigger() {
  return [](const GameObject& o) {
    const auto* c = o.GetComponent<Collider>();
    return c && c->isTrigger && o.layer() == TriggerLayer;
  };
}

// The defaults let a row hold a name alone. The tag comes third, so a row that gives a tag must
// give a check before it.
struct Expect {
  std::string name;
  Check check = nullptr;  // null: the object exists
  std::string tag = {};   // empty: any
};

// The first descendant of `t` named `name`, depth first.
const Transform* FindDeep(const Transform& t, const std::string& name) {
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
    // A child's whole subtree is searched before its next sibling, so a match deep under the first
    // child wins over a second child of the same name. The starting transform itself is not
    // compared.
    if (const Transform* found = FindDeep(*child, name)) return found;
  }
  return nullptr;
}

// Animator states and parameters of a controller, by name.
std::set<std::string> StatesOf(const AnimatorController& c) {
  // States of all layers are merged into one set, so the result does not tell which layer holds a
  // state. The panel check needs that and reads layer 0 itself.
  std::set<std::string> out;
  for (const auto& layer : c.layers)
    for (const auto& s : layer.states) out.insert(s.name);
  return out;
}
std::set<std::string> ParametersOf(const AnimatorController& c) {
  std::set<std::string> out;
  for (const auto& p : c.parameters) out.insert(p.name);
  return out;
}

// Holds one World with both scenes registered and a store in a temporary directory. The start-up
// state, the balance settings and the input are shared by the tests of a process, so they are
// reset both before and after each test.
class SceneCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // The store has to be open before the start-up runs, since the start-up works on stored
    // values; the tutorial flag and the wave are written first for the same reason.
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    PrefStore::Current().SetInt("NeedTutorial", 0);
    PrefStore::Current().SetInt("CurrentWave", 2);
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    // The reset above lets the once-per-run start-up run again for this test. If it fails,
    // GoogleTest skips the test body but still calls TearDown.
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    world_.AddSystem(std::make_unique<InputSystem>());
    world_.AddSystem(std::make_unique<UiSystem>());
    content::RegisterGameScene(world_);
    content::RegisterMenuScene(world_);
  }
  void TearDown() override {
    // The scene's objects go while the store is still open, and the store closes before dir_,
    // which holds its file, is destroyed.
    world_.Clear();
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    Input::Reset();
  }
  void Load(const char* scene) {
    ASSERT_TRUE(world_.LoadScene(scene));
    // LoadScene only requests the scene; this call carries the request out. The frame after it
    // lets the new objects run once before they are inspected.
    world_.ApplyPendingLoad();
    Frames(1);
  }
  void Frames(int count) {
    // Each frame advances a sixtieth of a second, so Frames(250) plays a little over four seconds.
    for (int i = 0; i < count; ++i) world_.RunFrame(1.0 / 60);
  }
  // Returns null when there is no such object. Inactive objects are found too, which matters for
  // closed panels and for levels the player is not in.
  GameObject* Named(const std::string& name) const { return world_.FindIncludingInactive(name); }

  void Verify(const std::vector<Expect>& table) {
    for (const Expect& e : table) {
      SCOPED_TRACE(e.name);
      GameObject* o = Named(e.name);
      // A missing object ends the whole table here, because ASSERT_NE returns from Verify. Wrong
      // tags and failed checks are only recorded, so the rows after them are still examined.
      ASSERT_NE(o, nullptr) << "missing";
      if (!e.tag.empty()) {
        EXPECT_EQ(o->tag(), e.tag);
      }
      if (e.check) {
        EXPECT_TRUE(e.check(*o)) << "lacks what it is found for";
      }
    }
  }

  // The visitor returns true after every object, so a test's lambda returns nothing and can leave
  // early to skip one object. An ASSERT inside such a lambda likewise ends the check of that
  // object only.
  template <class F> void Visit(F&& f) {
    world_.VisitScene([&](GameObject& o) {
      f(o);
      return true;
    });
  }

  // Declared first, so it is destroyed last of the members, after the world.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  World world_;
};

TEST_F(SceneCheck, GameSceneHoldsTheObjectsFoundByName) {
  Load("GameScene");
  const std::vector<Expect> table = {
      // The player, its cameras and the managers.
      {"Player", Has<game::DamageManager>(), "Player"},
      {"PlayerCamera", [](const GameObject& o) { return o.GetComponent<Camera>() && o.GetComponent<AudioListener>(); },
       "MainCamera"},
      {"ItemsCamera",
       [](const GameObject& o) {
         const auto* c = o.GetComponent<Camera>();
         // The mask must equal this single bit: if ItemsLayer were 8, only 256 would pass, and a
         // camera that also drew another layer would fail.
         return c && c->cullingMask == (1u << content::ItemsLayer);
       }},
      {"GameplayManager", Has<game::GameplayManager>()},
      {"ItemManager"},
      {"Music", Has<game::MusicScript>()},
      // The interface objects the game's code looks up by name.
      {"Canvas", Has<Canvas>()},
      {"BlackScreen", Has<CanvasGroup>()},
      {"LoadingBar", Has<Image>()},
      {"TutorialMessage", Has<Text>()},
      {"MessageText", Has<Text>()},
      {"TimerText", Has<Text>()},
      {"ScoreText", Has<Text>()},
      {"MoneyText", Has<Text>()},
      // The plank places nail while this button is held and show it through its group.
      {"NailButton", [](const GameObject& o) { return o.GetComponent<Button>() && o.GetComponent<CanvasGroup>(); }},
      {"ShopButton", Has<Button>()},
      {"SecretButton", [](const GameObject& o) { return o.GetComponent<Button>() && o.GetComponent<CanvasGroup>(); }},
      {"ZoomButton"},
      {"ReloadButton"},
      {"AddPosition"},
      {"AddLootPosition"},
      {"MessagePosition"},
      {"ArrowShop", Has<CanvasGroup>()},
      {"ArrowMedic", Has<CanvasGroup>()},
      {"RedScreen", Has<CanvasGroup>()},
      {"DirtScreen", Has<CanvasGroup>()},
      {"SkinsShopText", Has<Text>()},
      {"LevelShopWindowText", Has<Text>()},
      {"PauseButton", Has<Button>()},
      {"ResumeButton", Has<Button>()},
      {"MainMenuButton", Has<Button>()},
      {"RestartButton", Has<Button>()},
      {"YesButton", Has<Button>()},
      {"NoButton", Has<Button>()},
      {"CloseButton", Has<Button>()},
      {"Star1", Has<Button>()},
      {"Star5", Has<Button>()},
      {"RateButton", Has<Button>()},
      // The hall and the tutorial route.
      {"Level_0"},
      {"Player_Spawn_Level_0"},
      {"SkinsShop", [](const GameObject& o) { return o.GetComponent<game::SkinsShop>() && Trigger()(o); }},
      {"WeaponShop_0", [](const GameObject& o) { return o.GetComponent<game::WeaponShop>() && Trigger()(o); }},
      {"Skin_Shop_Tutorial"},
      {"Door_Level_Tutorial"},
      {"Door_GunShop_Tutorial"},
      {"Door_Block_Tutorial"},
      // Secret rooms: one in the hall, one in the library.
      {"Secret_1", Has<game::SecretsOpen>()},
      {"Secret_2", Has<game::SecretsOpen>()},
      {"LootZone_1", Has<game::LootZone>()},
      {"LootZone_2", Has<game::LootZone>()},
      {"DeathVolume_2", [](const GameObject& o) { return o.GetComponent<game::DeathCollider>() && Trigger()(o); }},
  };
  Verify(table);
  EXPECT_EQ(world_.FindWithTag("Player"), Named("Player")) << "one object tagged Player";
}

TEST_F(SceneCheck, EveryFightingLevelHasItsDoorsShopsWindowsSpawnersAndPassages) {
  Load("GameScene");
  auto* manager = game::GameplayManager::instantiate.Get();
  ASSERT_NE(manager, nullptr);
  // Index 0 is the hall and 1 to 4 are the fighting levels, so the loop below can use n as an
  // index.
  ASSERT_EQ(manager->levels.size(), 5u);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::string i = std::to_string(n);
    std::vector<Expect> table = {
        {"Level_" + i},
        {"Player_Spawn_Level_" + i},
        {"Door_Level_" + i},
        {"Door_Level_Block_" + i, Has<Collider>()},
        {"Door_GunShop_" + i},
        {"Door_GunShop_Block_" + i, Has<Collider>()},
        {"LevelShop_" + i, [](const GameObject& o) { return o.GetComponent<game::LevelShop>() && Trigger()(o); }},
        {"Passage_0_" + i, [](const GameObject& o) { return o.GetComponent<game::LoadLevel>() && Trigger()(o); }},
        {"Passage_" + i + "_0", [](const GameObject& o) { return o.GetComponent<game::LoadLevel>() && Trigger()(o); }},
        {"WeaponShop_" + i, [](const GameObject& o) { return o.GetComponent<game::WeaponShop>() && Trigger()(o); }},
        {"PlankShop_" + i, [](const GameObject& o) { return o.GetComponent<game::PlankShop>() && Trigger()(o); }},
        {"Barrel_" + i + "_1", Has<game::ExplosiveBarrelScript>(), "ExplosiveBarrel"},
        {"GasTank_" + i + "_1", Has<game::GasTankScript>(), "GasTank"},
    };
    // The first fighting level is not required to have a cost sign.
    if (n >= 2) table.push_back({"Cost_Level_" + i, Has<TextMesh>()});
    Verify(table);
    // The manager's order must match the numbers in the names: levels[3] has to refer to Level_3.
    EXPECT_EQ(manager->levels[size_t(n)].level.Get(), Named("Level_" + i));

    // Two to four windows, each a place with its zombie volume and blocker.
    int windows = 0;
    // Counting stops at the first number with no place, so windows must be numbered from 1 without
    // gaps; places 1, 2 and 4 would count as two.
    for (int k = 1; Named("PlankPlace_" + i + "_" + std::to_string(k)); ++k) {
      const std::string s = i + "_" + std::to_string(k);
      SCOPED_TRACE(s);
      ++windows;
      Verify({{"PlankPlace_" + s, [](const GameObject& o) { return o.GetComponent<game::PlankPlace>() && Trigger()(o); }},
              {"PlankZombie_" + s, [](const GameObject& o) { return o.GetComponent<game::PlankZombie>() && Trigger()(o); }},
              {"Barricade_" + s, [](const GameObject& o) { return o.layer() == BarricadeLayer && o.GetComponent<Collider>(); },
               "Door"}});
      const auto* volume = Named("PlankZombie_" + s)->GetComponent<game::PlankZombie>();
      ASSERT_NE(volume, nullptr);
      EXPECT_EQ(volume->plankPlace.Get(), Named("PlankPlace_" + s)->GetComponent<game::PlankPlace>())
          << "the zombies at this window break its own planks";
    }
    EXPECT_GE(windows, 2);
    EXPECT_LE(windows, 4);

    // Spawners of every kind, each with its own pool of zombies of its kind.
    std::set<int> kinds;
    Visit([&](GameObject& o) {
      auto* spawner = o.GetComponent<game::EnemySpawner>();
      // A spawner belongs to the level at the root of its hierarchy, however deeply it is nested.
      if (!spawner || o.transform().root().gameObject().name() != "Level_" + i) return;
      SCOPED_TRACE(o.name());
      EXPECT_EQ(o.tag(), "EnemySpawner");
      EXPECT_TRUE(Trigger()(o));
      EXPECT_FALSE(spawner->enemyObjects.empty());
      kinds.insert(spawner->spawnLevel);
      for (const auto& zombie : spawner->enemyObjects) {
        // An empty entry must stop the check of this spawner, since the next line reads through
        // it.
        ASSERT_TRUE(zombie);
        EXPECT_EQ(zombie->GetComponent<game::DamageManager>()->zombieLevel, spawner->spawnLevel);
      }
    });
    // The sets must be equal: a level without kind 3 fails, and so does one with a kind 4. Several
    // spawners of one kind count once.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3}));
  }
}

TEST_F(SceneCheck, EveryZombieHasTheBonesAndStatesItsBehaviourNeeds) {
  Load("GameScene");
  // These sets are compared for equality, so a state or parameter added to the zombies' controller
  // must be added here as well.
  const std::set<std::string> states{"Zombie_Idle",   "Zombie_Walk",          "Zombie_Run", "Zombie_FastRun",
                                     "Zombie_Crawl",  "Zombie_Attack",        "Zombie_Eat", "Zombie_Throw",
                                     "Zombie_Attack_Mirror"};
  const std::set<std::string> parameters{"Speed", "MirrorAttack", "Attack", "Crawl", "Eat", "Throw"};
  int zombies = 0;
  Visit([&](GameObject& o) {
    if (!o.GetComponent<game::SmartZombieAI>()) return;
    SCOPED_TRACE(o.name());
    ++zombies;
    EXPECT_EQ(o.tag(), "Enemy");
    EXPECT_TRUE(o.GetComponent<game::DamageManager>() && o.GetComponent<game::RagdollZombie>() &&
                o.GetComponent<NavMeshAgent>());
    const auto* animator = o.GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller());
    EXPECT_EQ(StatesOf(*animator->controller()), states);
    EXPECT_EQ(ParametersOf(*animator->controller()), parameters);
    Transform* body = o.transform().Find(o.name());
    ASSERT_NE(body, nullptr) << "the body is named after the zombie";
    // The bones lie at varying depths below the zombie, so they are searched through the whole
    // subtree.
    const Transform* head = FindDeep(o.transform(), "Head");
    const Transform* spine = FindDeep(o.transform(), "Spine_jnt");
    ASSERT_TRUE(head && spine);
    EXPECT_EQ(head->gameObject().tag(), "EnemyHead");
    EXPECT_NE(head->gameObject().GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(spine->gameObject().GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(spine->gameObject().tag(), "Enemy");
  });
  // A lower bound, so the test cannot pass by finding no zombies to check.
  EXPECT_GE(zombies, 40);
}

TEST_F(SceneCheck, HeldItemsAndPanelsHaveTheirAnimationStates) {
  Load("GameScene");
  int weapons = 0;
  Visit([&](GameObject& o) {
    auto* arms = o.GetComponent<game::ArmControllerScript>();
    if (!arms) return;
    SCOPED_TRACE(o.name());
    ++weapons;
    EXPECT_EQ(o.layer(), content::ItemsLayer);
    const auto* animator = o.GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller());
    const auto states = StatesOf(*animator->controller());
    // Here the names only have to be present, so a weapon may have further states. These four are
    // asked of every held item.
    for (const char* s : {"Draw", "Idle", "Run", "Jump"}) EXPECT_TRUE(states.count(s)) << s;
    // The branches are tried in order: melee weapons need three attacks, the minigun its spin, and
    // other guns their fire and reload states. A grenade matches none of them and needs only the
    // common states.
    if (arms->IsMelee()) {
      for (const char* s : {"Attack 1", "Attack 2", "Attack 3"}) EXPECT_TRUE(states.count(s)) << s;
    } else if (arms->ShootSettings.minigun) {
      EXPECT_TRUE(states.count("Spin")) << "the minigun fires while it spins";
    } else if (!arms->IsGrenade()) {
      for (const char* s : {"Fire", "Aim Fire", "Reload"}) EXPECT_TRUE(states.count(s)) << s;
    }
    const auto parameters = ParametersOf(*animator->controller());
    for (const char* p : {"Shoot", "isAiming", "Run"}) EXPECT_TRUE(parameters.count(p)) << p;
  });
  EXPECT_GE(weapons, 10);

  // Panels open and close through an "Open" flag and their two states.
  int panels = 0;
  Visit([&](GameObject& o) {
    const auto* animator = o.GetComponent<Animator>();
    // A panel is recognised by its "Open" parameter. The tests for null come first, because
    // ParametersOf reads through the controller.
    if (!animator || !animator->controller() || !ParametersOf(*animator->controller()).count("Open")) return;
    SCOPED_TRACE(o.name());
    ++panels;
    const auto& layers = animator->controller()->layers;
    // Must come before layers[0] is read. Only that first layer counts, so "Opening" in a second
    // layer would not satisfy the check.
    ASSERT_FALSE(layers.empty());
    std::set<std::string> first;
    for (const auto& s : layers[0].states) first.insert(s.name);
    EXPECT_TRUE(first.count("Opening") && first.count("Closing"));
  });
  EXPECT_GE(panels, 5);
  // The visit above skips an animator that has no "Open" flag, so a panel that lost its flag would
  // go unnoticed there; these are therefore checked by name.
  for (const char* name : {"WeaponShopPanel", "PlankShopPanel", "GameMenu", "ModalWindow", "LevelShopWindow"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Named(name), nullptr);
    const auto* animator = Named(name)->GetComponent<Animator>();
    EXPECT_TRUE(animator && animator->controller() && ParametersOf(*animator->controller()).count("Open"));
  }
}

TEST_F(SceneCheck, EverySolidSurfaceOfTheHouseCarriesItsSurfaceTag) {
  Load("GameScene");
  const std::set<std::string> surfaces{"Wood",          "Metal",          "Concrete",          "Dirt",
                                       "Wood (Static)", "Metal (Static)", "Concrete (Static)", "Dirt (Static)"};
  // Things a shot meets that answer for themselves.
  const std::set<std::string> ownTags{"Door", "Plank", "ExplosiveBarrel", "GasTank", "Enemy", "EnemyHead", "Player"};
  int solid = 0;
  Visit([&](GameObject& o) {
    const auto* collider = o.GetComponent<Collider>();
    // Triggers are left out, and so is whatever does not stand under a root whose name begins with
    // "Level_".
    if (!collider || collider->isTrigger || o.transform().root().gameObject().name().rfind("Level_", 0) != 0) return;
    if (ownTags.count(o.tag())) return;
    ++solid;
    EXPECT_TRUE(surfaces.count(o.tag())) << o.name() << " is tagged '" << o.tag() << "'";
  });
  EXPECT_GT(solid, 100);
}

TEST_F(SceneCheck, EveryPassageBringsThePlayerToItsLevelsSpawnPoint) {
  Load("GameScene");
  auto* manager = game::GameplayManager::instantiate.Get();
  GameObject* player = world_.FindWithTag("Player");
  ASSERT_TRUE(manager && player);
  // Every level is marked open, so the result does not depend on which ones the stored state
  // leaves closed.
  for (auto& level : manager->levels) level.isOpen = true;
  for (int n = 1; n <= 4; ++n) {
    // Each pair goes from the hall to level n and back, which leaves the player in the hall for
    // the next pair.
    for (const std::string& name : {"Passage_0_" + std::to_string(n), "Passage_" + std::to_string(n) + "_0"}) {
      SCOPED_TRACE(name);
      // The last character names the destination: "Passage_0_3" gives 3 and "Passage_3_0" gives 0.
      // This works only while level numbers have one digit.
      const int target = name.back() - '0';
      manager->StopWave(false);
      // The trigger is called directly with the player's collider, so the player does not have to
      // walk into it.
      Named(name)->GetComponent<game::LoadLevel>()->OnTriggerEnter(*player->GetComponent<Collider>());
      // The level does not have to change at once: 250 frames, about 4.2 seconds, are allowed for
      // it.
      Frames(4 * 60 + 10);
      EXPECT_EQ(manager->currentLevel, target);
      EXPECT_TRUE(Named("Level_" + std::to_string(target))->activeInHierarchy());
      const Vector3 spawn = Named("Player_Spawn_Level_" + std::to_string(target))->transform().position();
      EXPECT_LT(Vector3::Distance(player->transform().position(), spawn), 0.05f);
    }
  }
}

TEST_F(SceneCheck, TheTutorialWaveCountsExactlyWhatTheTutorialSpawnersSend) {
  Load("GameScene");
  int perKind[3] = {0, 0, 0};
  Visit([&](GameObject& o) {
    auto* spawner = o.GetComponent<game::EnemySpawner>();
    if (!spawner || !spawner->isTutorial) return;
    SCOPED_TRACE(o.name());
    EXPECT_EQ(o.transform().root().gameObject().name(), "Level_1");
    // The tutorial runs its spawners for 2 seconds with room for one zombie
    // each: a spawner that could send a second one in that time would leave
    // the wave's count short of the zombies that come.
    EXPECT_GT(spawner->timeSpawn, 2.0f);
    // Kinds run from 1 to 3 and the array from 0. Two tutorial spawners of kind 1 and one of kind
    // 3 give 2, 0, 1, and wave 0 of the balance settings must hold the same three counts.
    ++perKind[spawner->spawnLevel - 1];
  });
  // Without this, a scene with no tutorial spawners would match a wave of three zeros.
  EXPECT_GE(perKind[0] + perKind[1] + perKind[2], 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(game::BalanceSettings::GetZombiesSettings(0, k), perKind[k]) << "kind " << k + 1;
}

TEST_F(SceneCheck, MenuSceneHoldsTheObjectsFoundByName) {
  Load("MenuScene");
  const std::vector<Expect> table = {
      {"MenuCamera", [](const GameObject& o) { return o.GetComponent<Camera>() && o.GetComponent<AudioListener>(); },
       "MainCamera"},
      {"MainMenu"},
      {"SettingsScreen"},
      {"QualityDropdown", Has<Dropdown>()},
      {"StartText", Has<Text>()},
      {"SettingsText", Has<Text>()},
      {"QualityText", Has<Text>()},
      {"ButtonStart", Has<Button>()},
      {"LoadingBar", Has<Image>()},
      {"MessageWindow"},
      {"MessageWindowText", Has<Text>()},
      {"Rotor_Main"},
      {"Rotor_Tail"},
      {"HelicopterPoint"},
      {"Music", Has<game::MusicScript>()},
      {"ADManager"},
  };
  Verify(table);
  // The table above shows only that named objects exist; this also fails when the scene holds a
  // second menu script.
  EXPECT_EQ(world_.FindObjectsOfType<game::MenuScript>().size(), 1u);
  EXPECT_EQ(world_.FindObjectsOfType<game::MenuHelicopter>().size(), 1u);
  // The menu's zombies can be shot: an "Enemy" root with a head and a spine.
  int zombies = 0;
  Visit([&](GameObject& o) {
    if (o.name() != "MenuZombie") return;
    // The menu's zombies share one name, so a failure is traced by a running number that starts at
    // 0.
    SCOPED_TRACE(zombies);
    ++zombies;
    EXPECT_EQ(o.tag(), "Enemy");
    EXPECT_NE(FindDeep(o.transform(), "Head"), nullptr);
    EXPECT_NE(FindDeep(o.transform(), "Spine_jnt"), nullptr);
  });
  EXPECT_GE(zombies, 1);
}

}  // namespace
