// Secret rooms, loot zones and pickups.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "loot/LootZone.h"
#include "loot/MedicBagLoot.h"
#include "loot/Pickups.h"
#include "loot/SecretsOpen.h"
#include "platform/TestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "upgrades/SkinManager.h"

namespace {

using platform::GameObject;
namespace Prefs = platform::Prefs;
namespace Keys = game::PrefKeys;

constexpr double Frame = 1.0 / 60.0;

// A player, a gameplay manager, the secret button, and a room with its lever,
// door and loot zone of three plain templates.
class LootTest : public ::testing::Test {
 protected:
  // Each test gets its own store file, so no loot time or money carries over from another test.
  // The fixed seed makes the random draws repeatable.
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    Prefs::SetInt(Keys::NeedTutorial, 0);
    Prefs::SetInt(Keys::CurrentWave, 1);
    platform::Random::Seed(5);
  }
  // The objects go while the store is still open, so that anything they save on removal has
  // somewhere to go.
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
  }

  // Assembles the scene between BeginBuild and EndBuild, so the links from trigger and zone to the
  // opener are set before the first frame runs. Preferences that a test wants the zone to find
  // must be stored before this call.
  void Build(int countLoot = 3, int templates = 3, float leverSeconds = 1.5f) {
    world_.BeginBuild();
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    playerCollider_ = &player.AddComponent<platform::BoxCollider>();
    GameObject& zombie = world_.CreateObject("Zombie");
    zombie.SetTag("Enemy");
    zombieCollider_ = &zombie.AddComponent<platform::BoxCollider>();
    manager_ = &world_.CreateObject("GameplayManager").AddComponent<game::GameplayManager>();

    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    GameObject& button = world_.CreateObject("SecretButton", &canvas);
    button.AddComponent<platform::UiRect>();
    button.AddComponent<platform::Button>();
    button.AddComponent<platform::CanvasGroup>().SetAlpha(0);
    for (const char* marker : {"AddPosition", "AddLootPosition"})
      world_.CreateObject(marker, &canvas).AddComponent<platform::UiRect>();

    GameObject& room = world_.CreateObject("Secret_1");
    room.AddComponent<platform::AudioSource>();
    open_ = &room.AddComponent<game::SecretsOpen>();
    open_->secretID = 1;
    // The clips are silent; only their length matters. At 1000 samples a second the default 1.5 s
    // gives 1500 samples, and the door's 500 samples last half a second.
    open_->leverSounds = {std::make_shared<platform::AudioClip>(
        "lever", 1000, std::vector<float>(static_cast<size_t>(leverSeconds * 1000), 0.0f))};
    open_->doorSounds = {std::make_shared<platform::AudioClip>("door", 1000, std::vector<float>(500, 0.0f))};
    open_->leverHandle = &world_.CreateObject("Handle", &room).AddComponent<platform::Animator>();
    open_->secretDoor = &world_.CreateObject("SecretDoor_1").AddComponent<platform::Animator>();
    trigger_ = &room.AddComponent<game::SecretsTrigger>();
    trigger_->secretOpen = open_;

    GameObject& zone = world_.CreateObject("LootZone_1");
    zone.transform().SetLocalScale({2, 1, 2});
    zone_ = &zone.AddComponent<game::LootZone>();
    zone_->secret = open_;
    zone_->countLoot = countLoot;
    zone_->timerText = &world_.CreateObject("Timer", &zone).AddComponent<platform::TextMesh>();
    zone_->auraLootSpawn = &world_.CreateObject("Aura", &zone);
    // Each template has its own name, by which the uniqueness test tells them apart, and a
    // LootLastTime, by which Dropped recognises the copies.
    for (int i = 0; i < templates; ++i) {
      GameObject& loot = world_.CreateTemplate("Loot" + std::to_string(i));
      loot.AddComponent<game::LootLastTime>();
      zone_->lootTemplates.emplace_back(&loot);
    }
    world_.EndBuild();
    world_.RunFrame(Frame);
  }

  void RunSeconds(double seconds, double dt = Frame) {
    // Adding 0.5 rounds to the nearest whole frame: 1.45 s at 60 frames a second is 87 frames, 0.1
    // s is 6.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world_.RunFrame(dt);
  }
  // Game time and the wall clock together, a second a frame.
  void LiveSeconds(int seconds) {
    // The clock jumps first and the frames then catch up, so game time lags by at most 600 s.
    // 19802 s, for example, takes 33 full steps and one of 2 s.
    for (int done = 0; done < seconds; done += 600) {
      const int step = std::min(600, seconds - done);
      platform::Device::MoveClock("+" + std::to_string(step));
      RunSeconds(step, 1.0);
    }
  }
  // Lists the loot lying in the scene. Taken items are inactive and so left out, and the templates
  // are not visited either, or a closed room could not give an empty list.
  std::vector<GameObject*> Dropped() {
    std::vector<GameObject*> out;
    world_.VisitScene([&](GameObject& o) {
      if (o.GetComponent<game::LootLastTime>() && o.activeSelf()) out.push_back(&o);
      return true;
    });
    return out;
  }
  float ButtonAlpha() { return world_.Find("Canvas/SecretButton")->GetComponent<platform::CanvasGroup>()->alpha(); }
  platform::Button& SecretButton() { return *world_.Find("Canvas/SecretButton")->GetComponent<platform::Button>(); }
  // The key's 1 is the secretID given to the room in Build.
  std::string Stored() { return Prefs::GetString(Keys::TimeLastLoot(1)); }

  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  platform::World world_;
  platform::Collider* playerCollider_ = nullptr;
  platform::Collider* zombieCollider_ = nullptr;
  game::GameplayManager* manager_ = nullptr;
  game::SecretsOpen* open_ = nullptr;
  game::SecretsTrigger* trigger_ = nullptr;
  game::LootZone* zone_ = nullptr;
};

// --- secret rooms --------------------------------------------------------------------------

TEST_F(LootTest, SecretButtonShowsOnlyToThePlayerOutsideTheTutorial) {
  Build();
  // Each condition is tested alone: first the right collider during the tutorial, then the wrong
  // collider outside it, and only then both right.
  manager_->isTutorial = true;
  trigger_->OnTriggerStay(*playerCollider_);
  EXPECT_EQ(ButtonAlpha(), 0);
  manager_->isTutorial = false;
  trigger_->OnTriggerStay(*zombieCollider_);
  EXPECT_EQ(ButtonAlpha(), 0);
  trigger_->OnTriggerStay(*playerCollider_);
  EXPECT_EQ(ButtonAlpha(), 1);
  trigger_->OnTriggerExit(*playerCollider_);
  EXPECT_EQ(ButtonAlpha(), 0);
}

TEST_F(LootTest, DoorOpensWhenTheLeverSoundEnds) {
  Build();
  EXPECT_FALSE(open_->leverHandle->enabled());
  EXPECT_FALSE(open_->secretDoor->enabled());
  trigger_->OnTriggerStay(*playerCollider_);
  SecretButton().Click();
  EXPECT_TRUE(open_->isOpened);
  EXPECT_TRUE(open_->leverHandle->enabled());
  EXPECT_FALSE(trigger_->needShow);
  // The lever sound lasts 1.5 s. After 87 frames (1.45 s) the door must still be shut; six more
  // bring the time to 1.55 s, just past the end.
  RunSeconds(1.45);
  EXPECT_FALSE(open_->secretDoor->enabled());
  RunSeconds(0.1);
  EXPECT_TRUE(open_->secretDoor->enabled());
  // The button does not come back at the next stay.
  trigger_->OnTriggerStay(*playerCollider_);
  EXPECT_EQ(ButtonAlpha(), 0);
}

// --- loot zones ----------------------------------------------------------------------------

TEST_F(LootTest, RoomNeverLootedDropsAfterTwoSecondsOnceOpened) {
  Build();
  // A room without a stored time gets the same text that replaces a damaged one further down. It
  // counts as 1970, so the cooldown is long over and loot is due at once.
  EXPECT_EQ(Stored(), "621355968000000000");
  RunSeconds(4);
  EXPECT_TRUE(Dropped().empty());  // closed: nothing drops
  // Setting the flag directly skips the lever and its sound, so the times below count from here.
  open_->isOpened = true;
  world_.RunFrame(Frame);
  EXPECT_TRUE(zone_->isLootActive);
  EXPECT_TRUE(zone_->auraLootSpawn->activeSelf());
  // The first item comes after the two seconds plus one gap of half a second, at about 2.5 s. The
  // checks at 2.45 and 2.55 s enclose that moment, and the next ones fall just after 3.0 and 3.5
  // s.
  RunSeconds(2.45);
  EXPECT_EQ(Dropped().size(), 0u);
  RunSeconds(0.1);
  EXPECT_EQ(Dropped().size(), 1u);
  RunSeconds(0.5);
  EXPECT_EQ(Dropped().size(), 2u);
  RunSeconds(0.5);
  EXPECT_EQ(Dropped().size(), 3u);
  // Long enough for four more gaps, so a fourth item would show.
  RunSeconds(2);
  EXPECT_EQ(Dropped().size(), 3u);
}

TEST_F(LootTest, TemplatesAreUniqueWithinACycle) {
  struct Case {
    int countLoot, templates;
    size_t distinct;
  };
  // With 5 items from 2 templates repeats cannot be avoided, but both templates must still turn
  // up. In the other two cases no template may repeat.
  for (const Case c : {Case{3, 3, 3}, Case{2, 3, 2}, Case{5, 2, 2}}) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      platform::Random::Seed(seed);
      Build(c.countLoot, c.templates);
      open_->isOpened = true;
      // Two seconds of waiting and half a second per item, plus 0.2 s to spare: 4.7 s for five
      // items, the last of which is due at 4.5 s.
      RunSeconds(2.2 + 0.5 * c.countLoot);
      std::set<std::string> names;
      for (GameObject* o : Dropped()) names.insert(o->name());
      EXPECT_EQ(Dropped().size(), static_cast<size_t>(c.countLoot)) << c.countLoot << " of " << c.templates;
      EXPECT_EQ(names.size(), c.distinct) << c.countLoot << " of " << c.templates << " seed " << seed;
      // Every round gets a fresh store file, named by item count and seed, so that a take saved in
      // one round cannot start the next in its cooldown. The world is cleared before its store is
      // closed.
      world_.Clear();
      platform::PrefStore::Current().Close();
      platform::PrefStore::Current().Open(dir_ / ("prefs-" + std::to_string(c.countLoot) + "-" + std::to_string(seed)));
    }
  }
}

TEST_F(LootTest, CooldownRunsFromTheLastTake) {
  Build();
  open_->isOpened = true;
  // The third item falls at about 3.5 s, so four seconds cover the whole set.
  RunSeconds(4);
  std::vector<GameObject*> loot = Dropped();
  ASSERT_EQ(loot.size(), 3u);
  // 12:00: the first take starts the countdown.
  loot[0]->SetActive(false);
  // No frame has run since the item was hidden, so the time is stored and the text set during
  // SetActive(false) itself. The cooldown is six hours, hence a first reading of 05:59:59.
  EXPECT_NE(Stored(), "621355968000000000");
  EXPECT_EQ(zone_->timerText->text, "05:59:59");
  EXPECT_FALSE(zone_->auraLootSpawn->activeSelf());
  // 12:30: the last take.
  LiveSeconds(1800);
  loot[1]->SetActive(false);
  loot[2]->SetActive(false);
  // 18:00: the countdown is over, the text blank, yet nothing is due.
  LiveSeconds(19800 + 2);
  // 1800 + 19802 = 21602 s have passed since the first take, 2 s more than six hours. Only 19802
  // have passed since the last one, which leaves 1798 s to wait.
  EXPECT_EQ(zone_->timerText->text, "");
  EXPECT_FALSE(zone_->isLootActive);
  EXPECT_TRUE(Dropped().empty());
  // Brings the time since the last take to 21582 s, still 18 s short. The 30 s after that pass the
  // limit by 12 s.
  LiveSeconds(1780);
  EXPECT_FALSE(zone_->isLootActive);
  // 18:30: due again.
  LiveSeconds(30);
  EXPECT_TRUE(zone_->isLootActive);
  RunSeconds(4);
  EXPECT_EQ(Dropped().size(), 3u);
}

TEST_F(LootTest, LeavingAndReenteringTheLevelDropsNoSecondSet) {
  Build();
  open_->isOpened = true;
  RunSeconds(4);
  ASSERT_EQ(Dropped().size(), 3u);
  // Hiding and showing the zone stands for leaving and entering the level. The four seconds
  // afterwards would be enough for a full second set, so a count of three shows that none was
  // started.
  zone_->gameObject().SetActive(false);
  world_.RunFrame(Frame);
  zone_->gameObject().SetActive(true);
  RunSeconds(4);
  EXPECT_EQ(Dropped().size(), 3u);
  EXPECT_TRUE(zone_->isLootActive);
}

TEST_F(LootTest, RemovingLootCountsAsATake) {
  Build();
  open_->isOpened = true;
  RunSeconds(4);
  ASSERT_FALSE(Dropped().empty());
  platform::World::Current().Destroy(*Dropped()[0]);
  // Gives the removal a frame to be carried out before the stored time is read.
  world_.RunFrame(Frame);
  auto stored = platform::DateTime::FromBinaryText(Stored());
  ASSERT_TRUE(stored);
  // The time stored at the start counts as 1970, so a difference below five seconds proves that
  // the removal wrote a new one.
  EXPECT_LT((platform::Device::LocalNow() - *stored).TotalSeconds(), 5);
}

TEST_F(LootTest, DamagedStoredTimeCountsAs1970) {
  // Stored before Build because the zone reads it as it starts. Text that cannot be read is
  // replaced in the store, and the room is then due as if never looted.
  Prefs::SetString(Keys::TimeLastLoot(1), "yesterday");
  Build();
  EXPECT_EQ(Stored(), "621355968000000000");
  open_->isOpened = true;
  world_.RunFrame(Frame);
  EXPECT_TRUE(zone_->isLootActive);
}

TEST(LootCountdown, ReadsHoursMinutesSeconds) {
  EXPECT_EQ(game::LootZone::FormatCountdown(21599), "05:59:59");
  // Cutting off the fraction would give 05:59:58, so a time a hair below a whole second must not
  // lose that second.
  EXPECT_EQ(game::LootZone::FormatCountdown(21598.9999), "05:59:59");
  EXPECT_EQ(game::LootZone::FormatCountdown(61), "00:01:01");
  EXPECT_EQ(game::LootZone::FormatCountdown(0), "00:00:00");
}

// --- pickups -------------------------------------------------------------------------------

TEST_F(LootTest, MoneyDependsOnTheLevelAndIsStoredAtOnce) {
  Build();
  GameObject& money = world_.CreateObject("Money");
  game::MoneyLoot& loot = money.AddComponent<game::MoneyLoot>();
  world_.RunFrame(Frame);
  // The range moves up by 100 a level: 300 to 499 at level 0, 500 to 699 at level 2. The amount is
  // random, so fifty draws are checked against the bounds and against the stored total.
  for (int level : {0, 2}) {
    manager_->currentLevel = level;
    for (int i = 0; i < 50; ++i) {
      const int before = manager_->playerMoney;
      const int amount = loot.AddMoney();
      EXPECT_GE(amount, 300 + 100 * level);
      EXPECT_LE(amount, 499 + 100 * level);
      EXPECT_EQ(manager_->playerMoney, before + amount);
      EXPECT_EQ(Prefs::GetInt(Keys::PlayerMoney), manager_->playerMoney);
    }
  }
}

TEST_F(LootTest, OnlyThePlayerTakesAPickup) {
  Build();
  GameObject& money = world_.CreateObject("Money");
  game::MoneyLoot& loot = money.AddComponent<game::MoneyLoot>();
  world_.RunFrame(Frame);
  const int before = manager_->playerMoney;
  // The zombie goes first, since a take by the player would leave nothing to test.
  loot.OnTriggerEnter(*zombieCollider_);
  EXPECT_TRUE(money.activeSelf());
  EXPECT_EQ(manager_->playerMoney, before);
  loot.OnTriggerEnter(*playerCollider_);
  EXPECT_FALSE(money.activeSelf());
  EXPECT_GT(manager_->playerMoney, before);
  // A taken pickup is first only hidden and is removed within about two seconds. The search must
  // include inactive objects, or the hidden one would pass as gone.
  RunSeconds(2.1);
  EXPECT_EQ(world_.FindIncludingInactive("Money"), nullptr);
}

TEST_F(LootTest, DetailsGoToTheFirstUpgradeFirstThenToUncollectedOnesThenMoney) {
  Build();
  game::SkinManager& skins = world_.CreateObject("SkinManager").AddComponent<game::SkinManager>();
  for (int w = 0; w < 2; ++w) {
    game::SkinManager::WeaponSkins record;
    game::SkinManager::Skin skin;
    // The first upgrade costs 2 details and the second 3, so the six given to the first go well
    // beyond its price.
    skin.priceCollect = w == 0 ? 2 : 3;
    record.skins.push_back(skin);
    skins.weaponSkins.push_back(record);
  }
  game::WeaponLoot& detail = world_.CreateObject("Detail").AddComponent<game::WeaponLoot>();
  world_.RunFrame(Frame);
  detail.AddSkinCollect();
  EXPECT_TRUE(manager_->isSkinTutorial);
  // Cleared by hand to show that only the first detail raises the flag; the next five must leave
  // it down.
  manager_->isSkinTutorial = false;
  for (int i = 0; i < 5; ++i) detail.AddSkinCollect();
  EXPECT_FALSE(manager_->isSkinTutorial);
  // Six details, all to the first upgrade, collected or not.
  EXPECT_EQ(skins.weaponSkins[0].skins[0].collectDetails, 6);
  EXPECT_EQ(Prefs::GetInt(Keys::SkinsCountCollected), 6);
  // From the seventh on only uncollected upgrades get details.
  for (int i = 0; i < 3; ++i) detail.AddSkinCollect();
  // Three details meet the second upgrade's price exactly, so from here on nothing is left
  // uncollected.
  EXPECT_EQ(skins.weaponSkins[1].skins[0].collectDetails, 3);
  EXPECT_TRUE(skins.CheckSkinCollected(1, 0));
  // Everything collected: money instead, and still counted.
  const int money = manager_->playerMoney;
  detail.AddSkinCollect();
  EXPECT_EQ(manager_->playerMoney, money + detail.moneyInstead);
  // Six, three and the one turned into money make ten: the counter goes up even when no upgrade
  // receives the detail.
  EXPECT_EQ(Prefs::GetInt(Keys::SkinsCountCollected), 10);
  EXPECT_EQ(skins.weaponSkins[0].skins[0].collectDetails, 6);
}

TEST_F(LootTest, CleanUpByDistanceAndByTimer) {
  Build();
  auto make = [&](const char* name, float x) -> GameObject& {
    GameObject& o = world_.CreateObject(name);
    o.transform().SetPosition({x, 0, 0});
    platform::AddMesh(world_.CreateObject("Mesh", &o), platform::MeshBuilder::Box({1, 1, 1}), nullptr);
    o.AddComponent<game::DestroyObjects>();
    return o;
  };
  make("Near", 10);
  make("Far", 40);  // no camera sees it either
  world_.CreateObject("Timed").AddComponent<game::DestroyTimer>().time = 2;
  // Half a second is enough for the distance check to remove the object at 40 and keep the one at
  // 10. The timer of 2 s has not run out yet; after 1.6 s more, at 2.1 s, it has.
  RunSeconds(0.5);
  EXPECT_NE(world_.Find("Near"), nullptr);
  EXPECT_EQ(world_.Find("Far"), nullptr);
  EXPECT_NE(world_.Find("Timed"), nullptr);
  RunSeconds(1.6);
  EXPECT_EQ(world_.Find("Timed"), nullptr);
}

TEST_F(LootTest, KitHealsOnlyBelowFullHealth) {
  Build();
  GameObject* player = world_.Find("Player");
  game::DamageManager& health = player->AddComponent<game::DamageManager>();
  health.isPlayer = true;
  health.HP = 100;
  game::MedicBagLoot& kit = world_.CreateObject("Kit").AddComponent<game::MedicBagLoot>();
  // Run after HP and isPlayer are set, so that the player begins at full health and the kit has
  // nothing to heal.
  world_.RunFrame(Frame);
  EXPECT_FALSE(kit.UseMedicBag());
  health.currentHP = 60;
  EXPECT_TRUE(kit.UseMedicBag());
  EXPECT_FLOAT_EQ(health.currentHP, 100);
}

}  // namespace
