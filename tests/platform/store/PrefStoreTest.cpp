/*
 * Checks a key-value store of ints and texts that works in memory and saves to an SQLite file. A
 * Set is visible at once and waits as a pending write; CommitFrame saves what is pending in one
 * transaction, and Close saves the rest. The file tests prepare, damage, block or kill something,
 * then open a store on the same path to see what was really saved. Open can load normally, move a
 * damaged file aside and salvage values, show an unwritable file until RetryOpen succeeds, or
 * leave a file alone for good. Logs are cleared after such setup, so that the warnings counted
 * belong to the Open under test.
 */
#include "platform/store/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/TestSupport.h"
#include "platform/store/DataDirectory.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::ModeOf;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
  // Stream-buffer iterators copy raw bytes, including NULs and whitespace. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Size and hash of a file's bytes: compares binary contents without printing them.
std::string Fingerprint(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  // Directory order is unspecified. Sorting puts a moved database before its journal, whose name
  // is the same plus "-wal", so callers can rely on index 0 and index 1.
  std::sort(found.begin(), found.end());
  return found;
}

// A store file of several pages, closed so that everything sits in the main file.
void WriteSeveralPages(const fs::path& file) {
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  // The value follows from the key, so a salvaged entry can be checked without a list: Key27 holds
  // forty 'b', as 27 % 26 is 1. The texts alone take 16,000 bytes, more than three pages of 4096.
  for (int i = 0; i < 400; ++i) store.SetString("Key" + std::to_string(i), std::string(40, 'a' + i % 26));
  store.Close();
  // With a journal left over, SQLite could read good pages from it and hide the damage done to the
  // main file. A failed ASSERT here leaves only this helper, not the test that called it.
  ASSERT_FALSE(fs::exists(fs::path(file.string() + "-wal")));
}

// The keys a salvage tries one by one: the ones WriteSeveralPages stores.
struct SalvageKeysForTest {
  SalvageKeysForTest() {
    // The key source is static and so shared by every store in the process; the destructor resets
    // it so that later tests do not inherit these keys.
    PrefStore::SetKnownKeys([] {
      std::vector<std::string> keys;
      for (int i = 0; i < 400; ++i) keys.push_back("Key" + std::to_string(i));
      return keys;
    });
  }
  ~SalvageKeysForTest() { PrefStore::SetKnownKeys({}); }
};

class PrefStoreFile : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so it must be declared after it.
  fs::path file = dir / "prefs.db";
  LogCapture log;
};

}  // namespace

TEST(PrefStoreMemory, ReadsFollowTheStoredTypeAndDefaults) {
  PrefStore store;
  store.SetInt("Number", 7);
  // Digits only, and too large for a 32-bit int: it has to stay text and must not be parsed by
  // GetInt.
  store.SetString("Text", "637000000000000000");

  EXPECT_TRUE(store.Exists("Number"));
  EXPECT_FALSE(store.Exists("Missing"));
  EXPECT_EQ(store.GetInt("Number"), 7);
  EXPECT_EQ(store.GetInt("Missing"), 0);
  EXPECT_EQ(store.GetInt("Missing", 5), 5);
  EXPECT_EQ(store.GetInt("Text"), 0);       // a text never reads as a number
  EXPECT_EQ(store.GetInt("Text", -1), -1);
  EXPECT_EQ(store.GetString("Number"), "");
  EXPECT_EQ(store.GetString("Number", "d"), "d");
  EXPECT_EQ(store.GetString("Missing", "d"), "d");

  // A Set of the other type replaces the key.
  store.SetString("Number", "now text");
  EXPECT_EQ(store.GetInt("Number", 9), 9);
  EXPECT_EQ(store.GetString("Number"), "now text");
}

TEST(PrefStoreMemory, TheProcessStoreWorksWithoutAFile) {
  // Current() is one store for the whole process, so this test depends on no other test leaving it
  // open on a file. The long key names keep its values apart from those of other tests.
  ASSERT_FALSE(PrefStore::Current().IsOpen());
  Prefs::SetInt("PrefStoreMemoryTestKey", 41);
  Prefs::SetString("PrefStoreMemoryTestText", "x");
  PrefStore::Current().CommitFrame();
  EXPECT_TRUE(Prefs::Exists("PrefStoreMemoryTestKey"));
  EXPECT_EQ(Prefs::GetInt("PrefStoreMemoryTestKey"), 41);
  EXPECT_EQ(Prefs::GetInt("PrefStoreMemoryTestMissing", 3), 3);
  EXPECT_EQ(Prefs::GetString("PrefStoreMemoryTestText"), "x");
  EXPECT_EQ(Prefs::GetString("PrefStoreMemoryTestMissing", "y"), "y");
  // Without a file there is nothing to wait for: CommitFrame empties the queue, which would
  // otherwise keep growing.
  EXPECT_EQ(PrefStore::Current().PendingWrites(), 0u);
}

TEST_F(PrefStoreFile, ValuesSurviveCloseAndReopen) {
  // The length is given because a string built from the literal alone would end at the NUL. The
  // reopened value must hold all three bytes.
  const std::string withNul("a\0b", 3);
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("Max", INT32_MAX);
    store.SetInt("Min", INT32_MIN);
    store.SetInt("Zero", 0);
    store.SetString("Empty", "");
    store.SetString("Chinese", "完毕");
    store.SetString("Nul", withNul);
    store.SetString("TimeLastShow", "621355968000000000");
    store.SetInt("Retyped", 5);
    store.CommitFrame();
    store.SetString("Retyped", "five");  // left for Close to write
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  // Dump sorts by key and gives ints as decimal text, with the type beside them. "Retyped" appears
  // once, as text: the later Set replaced the committed int row.
  const std::vector<PrefEntry> expected = {
      {"Chinese", PrefType::Text, "完毕"},
      {"Empty", PrefType::Text, ""},
      {"Max", PrefType::Int, "2147483647"},
      {"Min", PrefType::Int, "-2147483648"},
      {"Nul", PrefType::Text, withNul},
      {"Retyped", PrefType::Text, "five"},
      {"TimeLastShow", PrefType::Text, "621355968000000000"},
      {"Zero", PrefType::Int, "0"},
  };
  EXPECT_EQ(store.Dump(), expected);
  EXPECT_EQ(store.GetInt("Min"), INT32_MIN);
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(PrefStoreFile, AFrameIsWrittenInOneCommitAndOnlyWhenSomethingChanged) {
  PrefStore writer;
  ASSERT_TRUE(writer.Open(file));
  writer.SetInt("Existing", 1);
  writer.CommitFrame();

  // A separate read-only connection sees only committed rows, so it tells what is in the file
  // apart from what the writer holds in memory.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto rowCount = [&] {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(reader, "SELECT count(*) FROM prefs", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return count;
  };
  // Commits are appended to the write-ahead journal, so its size shows whether anything was
  // written.
  const uintmax_t walBefore = fs::file_size(file.string() + "-wal");

  for (int i = 0; i < 500; ++i) writer.SetInt("Key" + std::to_string(i), i);
  writer.SetInt("Existing", 1);  // same value: no change
  // Setting "Existing" to the value it already has queues nothing, so the count is 500 and not
  // 501.
  EXPECT_EQ(writer.PendingWrites(), 500u);
  EXPECT_EQ(rowCount(), 1) << "nothing reaches the file before the end of the frame";

  writer.CommitFrame();
  EXPECT_EQ(writer.PendingWrites(), 0u);
  EXPECT_EQ(rowCount(), 501);

  const uintmax_t walAfterCommit = fs::file_size(file.string() + "-wal");
  EXPECT_GT(walAfterCommit, walBefore);
  writer.SetInt("Existing", 1);
  writer.CommitFrame();
  // Two commits in a row: one after a Set without effect, one with no Set at all. Neither may
  // touch the disk, since this runs every frame.
  writer.CommitFrame();
  EXPECT_EQ(fs::file_size(file.string() + "-wal"), walAfterCommit) << "an unchanged frame writes nothing";
  sqlite3_close(reader);
}

TEST_F(PrefStoreFile, AFailedWriteKeepsMemoryAndTheOldFileAndIsRetried) {
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  store.SetInt("Money", 100);
  store.CommitFrame();

  // From here commits fail, while Set and Get go on working in memory.
  store.CapFileGrowthForTest(true);
  store.SetInt("Money", 250);
  for (int i = 0; i < 300; ++i) store.SetString("WeaponSkinsCollectedDetails-" + std::to_string(i), "x");
  for (int frame = 0; frame < 5; ++frame) store.CommitFrame();

  EXPECT_EQ(store.GetInt("Money"), 250);
  // Money and the 300 texts, each counted once although five commits were tried: a failed commit
  // keeps the queue as it was and adds no duplicates.
  EXPECT_EQ(store.PendingWrites(), 301u);
  ASSERT_EQ(log.Warnings().size(), 1u) << "one line for the whole fault, not one per frame";
  EXPECT_NE(log.Warnings()[0].find("cannot write"), std::string::npos);
  {
    // A second store on the same file shows what was last committed. The failed transaction must
    // leave no part behind, neither the new Money nor a first text.
    PrefStore other;
    ASSERT_TRUE(other.Open(file));
    EXPECT_EQ(other.GetInt("Money"), 100);
    EXPECT_FALSE(other.Exists("WeaponSkinsCollectedDetails-0"));
  }

  store.CapFileGrowthForTest(false);
  // No new Set is needed: the pending changes go out with the next commit that works.
  store.CommitFrame();
  EXPECT_EQ(store.PendingWrites(), 0u);
  store.Close();

  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_EQ(reopened.GetInt("Money"), 250);
  EXPECT_EQ(reopened.Dump().size(), 301u);
  EXPECT_EQ(log.Warnings().size(), 1u);
}

namespace {
// One way to spoil a store file. The function also creates the file, as the directory is empty
// when it runs, and the name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
  // Of the 400 keys WriteSeveralPages stores: how many at least come back
  // (0: none may, the file is no store of ours).
  int recoveredAtLeast = 0;
};

// The offset must lie inside the file; the other bytes are written back unchanged.
void SetHeaderByte(const fs::path& file, size_t at, char value) {
  std::string bytes = ReadBytes(file);
  bytes[at] = value;
  WriteBytes(file, bytes);
}

int PageSize(const std::string& bytes) {
  // The SQLite header stores the page size big-endian in bytes 16 and 17: 0x10 0x00 gives 4096.
  // The value 1 stands for 65536, which two bytes cannot hold. The unsigned casts keep bytes of
  // 0x80 and above from turning negative.
  const int size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  return size == 1 ? 65536 : size;
}

void ExecOn(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // Plain SQLite, without the store's own checks. It creates a missing file, which the two cases
  // with a foreign table rely on.
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

const DamageCase DamageCases[] = {
    {"GarbageBytes",
     [](const fs::path& file) {
       std::string bytes;
       // A fixed pattern, so every run sees the same bytes.
       for (int i = 0; i < 10'000; ++i) bytes += static_cast<char>((i * 7919) % 251);
       WriteBytes(file, bytes);
       // A journal is planted as well, so this case also covers moving the journal aside.
       WriteBytes(file.string() + "-wal", "not a journal either");
     }},
    {"Truncated",
     [](const fs::path& file) {
       WriteSeveralPages(file);
       // The extra 100 bytes make the cut fall inside a page instead of on a page boundary.
       fs::resize_file(file, fs::file_size(file) / 2 + 100);
     },
     100},
    {"BitFlippedPageHeader",
     [](const fs::path& file) {
       WriteSeveralPages(file);
       std::string bytes = ReadBytes(file);
       const int pageSize = PageSize(bytes);
       // Starts at the second page, so the file header stays valid and the file still looks like a
       // database. The first byte of a b-tree page is its type: 0x0D, a table leaf, becomes 0x57,
       // which is no type at all. With every such page hit, nothing can be recovered.
       for (int page = 1; page * pageSize < static_cast<int>(bytes.size()); ++page)
         bytes[page * pageSize] = static_cast<char>(bytes[page * pageSize] ^ 0x5A);
       WriteBytes(file, bytes);
     }},
    // One leaf of the table unreadable: scans from both ends meet at it, and
    // the keys the inner page holds are found by key.
    {"OneDamagedLeaf",
     [](const fs::path& file) {
       WriteSeveralPages(file);
       std::string bytes = ReadBytes(file);
       const int pageSize = PageSize(bytes);
       // SQLite counts pages from 1, so this offset is the type byte of page 4.
       bytes[3 * static_cast<size_t>(pageSize)] ^= 0x5A;
       WriteBytes(file, bytes);
     },
     300},
    // A header SQLite would open read-only for ever, or not at all.
    {"NewerWriteVersion", [](const fs::path& file) { WriteSeveralPages(file); SetHeaderByte(file, 18, 3); }, 400},
    {"NewerReadVersion", [](const fs::path& file) { WriteSeveralPages(file); SetHeaderByte(file, 19, 3); }, 400},
    {"NewerSchemaFormat", [](const fs::path& file) { WriteSeveralPages(file); SetHeaderByte(file, 47, 5); }, 400},
    // SQLite would take a file this short for a new, empty database.
    {"ShorterThanAHeader",
     [](const fs::path& file) {
       WriteSeveralPages(file);
       // An SQLite header is 100 bytes long, so 60 bytes cannot hold one.
       fs::resize_file(file, 60);
     }},
    {"TableOfAnotherShape",
     [](const fs::path& file) { ExecOn(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value, extra)"); }},
    {"AnotherProgramsDatabase",
     [](const fs::path& file) { ExecOn(file, "CREATE TABLE contacts(name TEXT, phone TEXT)"); }},
};
}  // namespace

class PrefStoreDamage : public PrefStoreFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefStoreDamage, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().damage(file);
  // Taken before Open, which renames the file and puts a new one in its place.
  const std::string damaged = Fingerprint(file);
  const fs::path journal = file.string() + "-wal";
  const std::optional<std::string> damagedJournal =
      fs::exists(journal) ? std::optional(Fingerprint(journal)) : std::nullopt;
  log.Clear();

  PrefStore store;
  // Must exist before Open, because the salvage runs inside it and asks for the keys then.
  SalvageKeysForTest keys;
  ASSERT_TRUE(store.Open(file));
  ASSERT_EQ(log.Warnings().size(), 1u);
  const std::string warning = log.Warnings()[0];
  EXPECT_NE(warning.find("moved"), std::string::npos) << warning;
  // Whatever came back is the stored value, and the message counts it.
  const std::vector<PrefEntry> recovered = store.Dump();
  for (const PrefEntry& entry : recovered) {
    ASSERT_EQ(entry.key.rfind("Key", 0), 0u) << entry.key;
    // Recovering fewer values is allowed, recovering a wrong one is not: Key3 must come back as
    // forty 'd'.
    EXPECT_EQ(entry.value, std::string(40, 'a' + std::stoi(entry.key.substr(3)) % 26)) << entry.key;
  }
  EXPECT_GE(static_cast<int>(recovered.size()), GetParam().recoveredAtLeast);
  // Zero is an exact demand and not just a lower limit: nothing from a foreign or unreadable file
  // may enter the store.
  if (GetParam().recoveredAtLeast == 0) {
    EXPECT_TRUE(recovered.empty());
  }
  EXPECT_NE(warning.find("recovered " + std::to_string(recovered.size()) + " value(s)"), std::string::npos) << warning;
  EXPECT_EQ(store.PendingWrites(), 0u) << "the recovered values are in the new store";

  const std::vector<fs::path> aside = FilesStartingWith(dir.Path(), "prefs.db.corrupt-");
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(Fingerprint(aside[0]), damaged) << "the file is moved aside untouched";
  if (damagedJournal) {
    ASSERT_EQ(aside.size(), 2u) << "the journal goes with it, and nothing else";
    // SQLite finds a journal by the database's name plus "-wal", so the moved pair must keep
    // matching names to be usable together.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_EQ(Fingerprint(aside[1]), *damagedJournal);
  } else {
    EXPECT_EQ(aside.size(), 1u);
  }

  store.SetInt("CurrentWave", 3);
  store.Close();
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_EQ(reopened.GetInt("CurrentWave"), 3);
  // The salvaged values must have been saved, not just shown: they are counted again after a
  // reopen, with CurrentWave as the one addition.
  EXPECT_EQ(reopened.Dump().size(), recovered.size() + 1);
  EXPECT_EQ(log.Warnings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefStoreDamage, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFile, StoredValuesOfAnotherTypeAreSkipped) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    // Neither CommitFrame nor Close is called: the value is written when the store goes out of
    // scope.
    store.SetInt("Good", 1);
  }
  // SQLite lets a column hold any type, so such rows can exist in a valid file. 4294967296 is 2 to
  // the 32nd and does not fit an int32.
  ExecOn(file,
         "INSERT INTO prefs VALUES('Real', 1.5), ('Blob', x'00ff'), ('Huge', 4294967296), ('Text', 'ok')");
  log.Clear();
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.Dump(), (std::vector<PrefEntry>{{"Good", PrefType::Int, "1"}, {"Text", PrefType::Text, "ok"}}));
  // One warning covers all three skipped rows. They are not treated as damage, so the file stays
  // where it is.
  EXPECT_EQ(log.Warnings().size(), 1u);
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.corrupt-").empty());
}

TEST_F(PrefStoreFile, AFileThatCannotBeOpenedLeavesAWorkingMemoryStore) {
  // A path that leads through a regular file fails for every user, even root, which a test based
  // on permissions would not.
  WriteBytes(dir / "blocker", "a file where a directory should be");
  PrefStore store;
  EXPECT_FALSE(store.Open(dir / "blocker" / "prefs.db"));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(log.Warnings().empty());
  store.SetInt("Language", 7);
  // Must be harmless without an open file, since the game goes on committing each frame.
  store.CommitFrame();
  EXPECT_EQ(store.GetInt("Language"), 7);
}

// The parameter is the process umask, which removes permission bits from newly created files and
// directories.
class PrefStoreModes : public ::testing::TestWithParam<mode_t> {};

TEST_P(PrefStoreModes, DirectoryIsOwnerOnlyAndFilesAreOwnerReadWrite) {
  TempDir root;
  // Set after the temporary root is made, so the root itself is not affected. A mask of 0277 would
  // turn a requested 0700 into 0500 and 0600 into 0400, so the right modes appear only if they are
  // set explicitly.
  testing_support::ScopedUmask mask(GetParam());
  // A directory the game did not make keeps its mode, a shared one its sticky bit.
  LogCapture log;
  for (mode_t mode : {0755u, 01777u}) {
    const fs::path existing = root / ("existing-" + std::to_string(mode));
    // The mask also filters the mode given here, so the chmod that follows sets the exact one.
    fs::create_directory(existing);
    ::chmod(existing.c_str(), mode);
    EXPECT_EQ(DataDirectory::Create(existing), "");
    EXPECT_EQ(ModeOf(existing), mode);
  }
  ASSERT_EQ(log.Warnings().size(), 1u) << "only the directory others can write to is worth a warning";
  EXPECT_NE(log.Warnings()[0].find("can be written by other users (mode 1777)"), std::string::npos);

  // Two missing levels: the parent made on the way must be as private as the last directory.
  const fs::path data = root / "new" / "skorrin";
  EXPECT_EQ(DataDirectory::Create(data), "");
  EXPECT_EQ(ModeOf(root / "new"), 0700u);
  EXPECT_EQ(ModeOf(data), 0700u);

  PrefStore store;
  ASSERT_TRUE(store.Open(data / "prefs.db"));
  store.SetInt("SessionNumber", 1);
  store.CommitFrame();
  // Checked while the store is open, because SQLite deletes the -wal and -shm files when the last
  // connection closes.
  for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
    ASSERT_TRUE(fs::exists(data / name)) << name;
    EXPECT_EQ(ModeOf(data / name), 0600u) << name;
  }
  store.Close();

  // SQLite would give new journal files the main file's mode: they are 0600 all the same.
  ::chmod((data / "prefs.db").c_str(), 0644);
  // The close removed the journal files, so this open has to create them again, now beside a main
  // file with mode 0644.
  PrefStore again;
  ASSERT_TRUE(again.Open(data / "prefs.db"));
  again.SetInt("SessionNumber", 2);
  again.CommitFrame();
  EXPECT_EQ(ModeOf(data / "prefs.db"), 0644u) << "an existing store keeps its mode";
  for (const char* name : {"prefs.db-wal", "prefs.db-shm"}) EXPECT_EQ(ModeOf(data / name), 0600u) << name;
}

INSTANTIATE_TEST_SUITE_P(Umasks, PrefStoreModes, ::testing::Values(022, 0, 077, 0277));

TEST(DataDirectory, CreateReportsAPathThatIsNotADirectory) {
  TempDir root;
  WriteBytes(root / "file", "x");
  // Create returns an empty string on success and a message otherwise.
  EXPECT_NE(DataDirectory::Create(root / "file"), "");
  EXPECT_NE(DataDirectory::Create(root / "file" / "below"), "");
  EXPECT_NE(DataDirectory::Create({}), "");
}

TEST(DataDirectory, ResolvesExplicitThenXdgThenHome) {
  using testing_support::ScopedEnv;
  struct Case {
    const char* explicitPath;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    const char* expected;
  };
  // The first usable source wins. An empty or relative XDG value is passed over like a missing
  // one, and the path then comes from HOME.
  const Case cases[] = {
      {"/games/mine", "/xdg", "/home/u", "/games/mine"},
      {"", "/xdg", "/home/u", "/xdg/skorrin"},
      {"", "relative/xdg", "/home/u", "/home/u/.local/share/skorrin"},  // only an absolute XDG path counts
      {"", "", "/home/u", "/home/u/.local/share/skorrin"},
      {"", std::nullopt, "/home/u", "/home/u/.local/share/skorrin"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataDirectory::Resolve(c.explicitPath), fs::path(c.expected)) << c.expected;
  }
}

namespace {
// The keys one frame of the writer changes; all must describe the same frame.
void WriteFrame(PrefStore& store, int32_t frame) {
  // Frame 43 gives Double 86, Text "43" and Slot3 43. If a commit could be saved in part, these
  // values would disagree after a kill.
  store.SetInt("Frame", frame);
  store.SetInt("Double", frame * 2);
  store.SetString("Text", std::to_string(frame));
  store.SetInt("Slot" + std::to_string(frame % 20), frame);
}

// Runs in a forked child: opens the store, then writes and commits frames
// until it is killed, reporting each committed frame number on `report`.
[[noreturn]] void WriterLoop(const fs::path& file, int report) {
  // Opened in the child, after the fork: an SQLite connection must not be carried across one.
  PrefStore store;
  // Leaves at once, without running cleanup that belongs to the parent's test. The exit codes
  // differ, so the parent's message tells which step failed.
  if (!store.Open(file)) ::_exit(2);
  // Goes on from the frame the last round left in the file, so one file passes through all the
  // rounds.
  for (int32_t frame = store.GetInt("Frame") + 1; frame < 10'000'000; ++frame) {
    WriteFrame(store, frame);
    store.CommitFrame();
    // Reported only after the commit, so a reported frame is always in the file and the file can
    // be at most one frame ahead. A write this small reaches a pipe whole.
    if (::write(report, &frame, sizeof frame) != sizeof frame) ::_exit(3);
  }
  ::_exit(4);
}
}  // namespace

TEST_F(PrefStoreFile, AKilledWriterLeavesAValidFileThatLostAtMostItsLastFrame) {
  // The fixed seed repeats the same choices in every run, though the exact moment of each kill
  // still varies.
  std::mt19937 random(20261223);
  int32_t stored = 0;  // the frame the file held before each round
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each process closes the end it does not use. If the parent kept its write end, the loop that
    // drains the pipe after the kill would wait for ever instead of reaching end of file.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      WriterLoop(file, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);

    // Kill after a random number of committed frames (0 = possibly while it
    // opens or creates the file) plus a random part of a frame.
    const int framesBeforeKill = round % 5 == 0 ? 0 : std::uniform_int_distribution<int>(1, 200)(random);
    // The child may die before it reports anything; the file must then still hold the frame of the
    // last round, or one more.
    int32_t reported = stored;
    int32_t number = 0;
    // Each read blocks until a frame arrives, and stops early if the child has ended.
    for (int seen = 0; seen < framesBeforeKill && ::read(pipeEnds[0], &number, sizeof number) == sizeof number; ++seen)
      reported = number;
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 2000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped, its file locks are gone and it can write nothing more, so the open
    // below sees the final state.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    while (::read(pipeEnds[0], &number, sizeof number) == sizeof number) reported = number;
    ::close(pipeEnds[0]);

    log.Clear();
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings()[0];
    const int32_t frame = store.GetInt("Frame");
    // With 57 as the last report the file may hold 57, or 58 if the kill fell between the commit
    // and the report. A lower number would mean that a committed frame was lost.
    EXPECT_TRUE(frame == reported || frame == reported + 1) << "file holds frame " << frame << ", writer reported "
                                                            << reported;
    // Frame 0 means that the writer died before its first commit, so there are no other keys to
    // compare.
    if (frame > 0) {
      EXPECT_EQ(store.GetInt("Double"), frame * 2);
      EXPECT_EQ(store.GetString("Text"), std::to_string(frame));
      EXPECT_EQ(store.GetInt("Slot" + std::to_string(frame % 20)), frame);
    }
    stored = frame;
  }
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.corrupt-").empty());
}

// A store that cannot be written at the start is no new game: its values are
// shown, the changes wait in memory, and they are saved once the file can be
// written again.
TEST_F(PrefStoreFile, AStoreThatCannotBeWrittenIsShownReadOnlyAndSavedOnceItCanBe) {
  const fs::path journal = file.string() + "-wal";
  struct Case {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
  };
  // Two causes of the same state. A directory under the journal's name keeps SQLite from creating
  // the journal; the simulated full disk makes writes fail.
  const Case cases[] = {
      {"a directory in the journal's place", [&] { fs::create_directory(journal); }, [&] { fs::remove(journal); }},
      {"a full disk", [] { PrefStore::SimulateDiskFullForTest(true); },
       [] { PrefStore::SimulateDiskFullForTest(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    {
      PrefStore store;
      ASSERT_TRUE(store.Open(file));
      store.SetInt("CurrentWave", 7);
      store.SetString("TimeLastShow", "621355968000000000");
    }
    // A full disk must be felt at the open: the journal-mode switch writes.
    if (std::string(c.name) == "a full disk") ExecOn(file, "PRAGMA journal_mode = DELETE");
    c.block();
    log.Clear();
    PrefStore store;
    // False means that nothing can be saved, not that nothing was read: the values are there all
    // the same.
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(store.SavingFails());
    EXPECT_EQ(store.GetInt("CurrentWave"), 7) << "the stored progress is shown";
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("for writing"), std::string::npos) << log.Warnings()[0];
    store.SetInt("CurrentWave", 8);
    store.CommitFrame();
    EXPECT_FALSE(store.RetryOpen());
    // Only the changed key is listed. TimeLastShow was loaded but not changed, so it needs no
    // saving.
    EXPECT_EQ(store.Unsaved(), (std::vector<PrefEntry>{{"CurrentWave", PrefType::Int, "8"}}));

    c.unblock();
    EXPECT_TRUE(store.RetryOpen());
    EXPECT_FALSE(store.SavingFails());
    // RetryOpen itself writes the waiting changes; no CommitFrame comes in between.
    EXPECT_TRUE(store.Unsaved().empty());
    store.Close();
    PrefStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetInt("CurrentWave"), 8);
    EXPECT_EQ(reopened.GetString("TimeLastShow"), "621355968000000000");
  }
}

// A store that cannot even be read (here another connection holds it
// exclusively) starts from the defaults and is never written by that run: the
// game's values would be written over progress nobody saw.
TEST_F(PrefStoreFile, AStoreThatCannotBeReadIsNeverWrittenOver) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("PlayerMoney", 9000);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  // In journal mode WAL an exclusive transaction alone would still let others read. The exclusive
  // locking mode shuts out readers as well.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  log.Clear();
  PrefStore store;
  EXPECT_FALSE(store.Open(file));
  EXPECT_TRUE(store.SavingFails());
  EXPECT_FALSE(store.Exists("PlayerMoney"));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("never writes over the file"), std::string::npos) << log.Warnings()[0];
  store.SetInt("PlayerMoney", 500);
  // SQLite gives up the exclusive lock only at the next access after the mode is set back, hence
  // the SELECT.
  sqlite3_exec(holder, "COMMIT; PRAGMA locking_mode = NORMAL; SELECT 1 FROM prefs;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  // The file is free by now, yet the retry still refuses: the run began without seeing the stored
  // values, and its 500 would replace the 9000. Flush and Close must not write either.
  EXPECT_FALSE(store.RetryOpen());
  store.Flush();
  EXPECT_EQ(store.Unsaved(), (std::vector<PrefEntry>{{"PlayerMoney", PrefType::Int, "500"}}));
  store.Close();
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_EQ(reopened.GetInt("PlayerMoney"), 9000);
}

// A symbolic link in the store's place is refused: never followed to its
// target, which is neither read nor written nor given another mode.
TEST_F(PrefStoreFile, ALinkInTheStoresPlaceIsRefused) {
  TempDir elsewhere;
  const fs::path target = elsewhere / "other.db";
  {
    PrefStore store;
    // A real store, so that following the link would succeed and show the key "Secret".
    ASSERT_TRUE(store.Open(target));
    store.SetInt("Secret", 1);
  }
  ::chmod(target.c_str(), 0644);
  const std::string before = Fingerprint(target);
  for (const std::string suffix : {"", "-wal"}) {
    SCOPED_TRACE("link at prefs.db" + suffix);
    fs::remove(file);
    // The first round links the store's name to the real store. The second links the journal's
    // name to a file that does not exist, which SQLite would create if it followed the link; the
    // last check looks for it.
    fs::create_symlink(suffix.empty() ? target : elsewhere / "journal", file.string() + suffix);
    log.Clear();
    PrefStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(store.SavingFails());
    EXPECT_FALSE(store.Exists("Secret"));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("is a symbolic link"), std::string::npos) << log.Warnings()[0];
    store.SetInt("Written", 1);
    store.Close();
    // Removes the link itself and not its target.
    fs::remove(file.string() + suffix);
  }
  EXPECT_EQ(Fingerprint(target), before);
  EXPECT_EQ(ModeOf(target), 0644u);
  EXPECT_FALSE(fs::exists(elsewhere / "journal"));
}

// Committed transactions beyond a damaged frame of the journal are lost to
// SQLite, which stops at the damage: that is said, and the store and its
// journal are kept aside as they were.
TEST_F(PrefStoreFile, AJournalDamagedBeforeCommittedFramesIsReportedAndKeptAside) {
  const fs::path copy = dir / "copy.db";
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    for (int frame = 1; frame <= 5; ++frame) {
      store.SetInt("Frame", frame);
      store.CommitFrame();
    }
    // The journal as a killed process leaves it: five committed frames.
    fs::copy_file(file, copy);
    // Copied while the store is open, because closing folds the journal into the main file and
    // deletes it.
    fs::copy_file(file.string() + "-wal", copy.string() + "-wal");
  }
  std::string journal = ReadBytes(copy.string() + "-wal");
  // The journal header holds the page size big-endian in bytes 8 to 11; the last two are enough
  // for sizes below 65536.
  const size_t pageSize = (static_cast<unsigned char>(journal[10]) << 8) | static_cast<unsigned char>(journal[11]);
  // The journal has a 32-byte header, and each frame has 24 bytes before its page. With pages of
  // 4096 bytes the file must exceed 12392 bytes, so that frames remain after the damaged one.
  ASSERT_GT(journal.size(), 32 + 3 * (24 + pageSize));
  const std::string intact = journal;
  // One flipped bit breaks the first frame's checksum. Each checksum builds on the one before it,
  // so SQLite reads none of the later frames, although they are intact.
  journal[32 + 24 + 100] ^= 0x01;  // inside the first frame's page
  WriteBytes(copy.string() + "-wal", journal);

  log.Clear();
  PrefStore store;
  ASSERT_TRUE(store.Open(copy));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("is damaged: "), std::string::npos) << log.Warnings()[0];
  EXPECT_NE(log.Warnings()[0].find("committed change set(s) after the damage"), std::string::npos);
  const std::vector<fs::path> aside = FilesStartingWith(dir.Path(), "copy.db.corrupt-");
  // The database and its journal, in sorted order, so index 1 is the journal.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(ReadBytes(aside[1]), journal) << "the damaged journal is kept as it was";

  // A journal whose end was torn by the kill is no damage.
  fs::remove_all(dir / "torn");
  fs::create_directory(dir / "torn");
  const fs::path torn = dir / "torn" / "prefs.db";
  fs::copy_file(file, torn);
  // Half a page is missing from the last frame, so the fifth commit is incomplete and the fourth
  // is the last whole one. That is normal after a kill and must not be reported.
  WriteBytes(torn.string() + "-wal", intact.substr(0, intact.size() - pageSize / 2));
  log.Clear();
  PrefStore tornStore;
  ASSERT_TRUE(tornStore.Open(torn));
  // The text after << is evaluated only when the check fails, so there is a first warning to print
  // whenever it is read.
  EXPECT_TRUE(log.Warnings().empty()) << log.Warnings()[0];
  EXPECT_EQ(tornStore.GetInt("Frame"), 4);
}
