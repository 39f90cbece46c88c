// A full disk under the store, injected at SQLite's file layer: writes fail
// with SQLITE_FULL in the middle of a commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

#include "balance/BalanceSettings.h"
#include "content/GameScene.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/StartUp.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace {

using platform::PrefStore;
namespace fs = std::filesystem;

// What another reader of the file sees (the default VFS, never faulty).
std::optional<std::string> StoredValue(const fs::path& file, const std::string& key) {
  // A separate read-only connection sees what was committed, not the values the store holds in
  // memory. The result stays empty when the file, the table or the key is missing.
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &query, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // The text belongs to the statement and dies with sqlite3_finalize, so it is copied into the
      // string first.
      if (sqlite3_step(query) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
  }
  // SQLite wants the handle closed even after a failed open, and its statements finalized before
  // that. Finalizing a null statement does nothing.
  sqlite3_close(db);
  return value;
}

std::string IntegrityOf(const fs::path& file) {
  sqlite3* db = nullptr;
  // Stays in place if the open, the prepare or the step fails, so a file that cannot be read does
  // not pass as "ok".
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &query, nullptr);
    if (query && sqlite3_step(query) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return result;
}

// The engine's end-of-frame write, as the runner installs it.
class CommitAtEndOfFrame final : public platform::EngineSystem {
 public:
  // Makes each RunFrame in the first test one commit attempt.
  void OnEndFrame() override { PrefStore::Current().CommitFrame(); }
};

// Holds the simulated fault for a scope. The destructor lifts it even when an ASSERT leaves the
// test early, so it cannot leak into later tests.
struct DiskFull {
  explicit DiskFull(bool on = true) { PrefStore::SimulateDiskFullForTest(on); }
  ~DiskFull() { PrefStore::SimulateDiskFullForTest(false); }
};

class DiskFullTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefStore::Current().Close();
    ASSERT_TRUE(PrefStore::Current().Open(file_));
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
  }
  void TearDown() override {
    // Lifted before Close, so the closing flush does not run into the fault.
    PrefStore::SimulateDiskFullForTest(false);
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
  }
  testing_support::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  fs::path file_ = dir_ / "prefs.sqlite";
  testing_support::LogCapture log_;
};

TEST_F(DiskFullTest, TheGameRunsOnWithTheOldValuesOnDiskAndTheNextGoodCommitWritesTheNewOnes) {
  ASSERT_TRUE(game::RunOncePerRunStartUp());
  platform::World world;
  world.AddSystem(std::make_unique<CommitAtEndOfFrame>());
  content::RegisterGameScene(world);
  ASSERT_TRUE(world.LoadScene("GameScene"));
  world.ApplyPendingLoad();
  for (int i = 0; i < 3; ++i) world.RunFrame(1.0 / 60);
  game::GameplayManager* manager = world.FindObjectOfType<game::GameplayManager>();
  ASSERT_NE(manager, nullptr);

  // A survived wave stores money and kills; the disk is full for 2 s of play.
  manager->playerMoney = 100;
  manager->killCount = 1;
  manager->StopWave(false);
  world.RunFrame(1.0 / 60);
  // Sets the baseline: 100 is on disk before the fault begins, and the checks under the fault
  // expect to find it unchanged.
  ASSERT_EQ(StoredValue(file_, "PlayerMoney"), "100");
  {
    DiskFull full;
    manager->playerMoney = 750;
    manager->killCount = 9;
    manager->StopWave(false);
    // Two seconds at 60 frames per second, with a commit tried at the end of each frame.
    for (int i = 0; i < 120; ++i) world.RunFrame(1.0 / 60);
    PrefStore::Current().Flush();  // a focus loss: the checkpoint fails too
    EXPECT_EQ(world.FindObjectOfType<game::GameplayManager>(), manager) << "the scene runs on";
    EXPECT_EQ(PrefStore::Current().GetInt("PlayerMoney"), 750) << "the game reads its new values";
    // The failed writes stay queued; the commit after the fault depends on them.
    EXPECT_GT(PrefStore::Current().PendingWrites(), 0u);
    EXPECT_EQ(StoredValue(file_, "PlayerMoney"), "100");
    EXPECT_EQ(StoredValue(file_, "KillCount"), "1");
    EXPECT_EQ(IntegrityOf(file_), "ok");
  }
  // The capture covers the whole test, so start-up and scene loading must not warn either. ASSERT
  // also guards the index below.
  ASSERT_EQ(log_.Warnings().size(), 1u) << "one line for the whole fault";
  EXPECT_NE(log_.Warnings()[0].find("database or disk is full"), std::string::npos) << log_.Warnings()[0];

  // The fault ended with the block. Nothing sets the values again, so what reaches the disk comes
  // from the queued writes, and one frame must be enough.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(PrefStore::Current().PendingWrites(), 0u);
  EXPECT_EQ(StoredValue(file_, "PlayerMoney"), "750");
  EXPECT_EQ(StoredValue(file_, "KillCount"), "9");
  // Cleared here, while the store is still open; TearDown closes it afterwards.
  world.Clear();
}

TEST_F(DiskFullTest, AStoreClosedOnAFullDiskReopensWithWhatWasCommittedBefore) {
  PrefStore& store = PrefStore::Current();
  store.SetInt("CurrentWave", 4);
  store.SetString("Name", "before");
  store.CommitFrame();
  {
    DiskFull full;
    store.SetInt("CurrentWave", 5);
    // 300 values of 200 characters make 60,000 bytes, far more than one database page at SQLite's
    // default size of 4096, so the commit has many pages to write.
    for (int i = 0; i < 300; ++i) store.SetString("Filler" + std::to_string(i), std::string(200, 'x'));
    store.CommitFrame();
    store.Close();  // the last flush and the checkpoint on close fail
  }
  EXPECT_EQ(IntegrityOf(file_), "ok");
  // A second store object starts with nothing in memory, so its answers come from the file.
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file_));
  EXPECT_EQ(reopened.GetInt("CurrentWave"), 4);
  EXPECT_EQ(reopened.GetString("Name"), "before");
  // The wave number and the fillers were set for the same commit. Seeing 4 and no first filler
  // shows that no part of that batch was kept.
  EXPECT_FALSE(reopened.Exists("Filler0"));
  // Nothing was moved aside: the file was never damaged.
  for (const auto& entry : fs::directory_iterator(dir_.Path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

}  // namespace
