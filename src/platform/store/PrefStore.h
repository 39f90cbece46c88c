#pragma once
// The persistent preference store: a map from text keys to 32-bit signed ints
// or texts, kept between runs in one SQLite file.
//
// Reads and writes touch memory only; the file is loaded at Open. Changed keys
// are written behind, all of a frame's changes in one transaction, when the
// engine calls CommitFrame at the end of the frame, and at once by Flush (quit,
// focus loss). A killed process loses at most the frame it was in; the file
// is never left corrupt (WAL journal, synchronous=NORMAL).
//
// Faults never stop the game, and never pass for a new game:
// - A file that is not a valid store (SQLite refuses it, its header is one this
//   SQLite cannot write, it is shorter than a header) is moved aside as
//   "<name>.corrupt-YYYYMMDD-HHMMSS" with its -wal, what can still be read is
//   salvaged into a new store (every row a scan reaches, then every key the
//   game knows, one by one), and the log says how many values came back.
// - A write-ahead log whose committed frames lie beyond a damaged frame is
//   copied aside with the file and reported; the good part is used.
// - A store that cannot be opened for writing but can be read (read-only file
//   or directory, full disk, another user's file) shows its values read-only;
//   opening for writing is retried every second, and once it works the changes
//   made meanwhile are saved.
// - A store that cannot be read at all (a lock held elsewhere, no permission,
//   a symbolic link in its place) plays from the defaults in memory and is
//   never written by this run: writing a game that started from nothing over
//   progress that could not be seen would destroy it.
// A failed write keeps the values in memory and the file as it was, logs once
// and is retried at the next commit. `SavingFails` tells the interface while
// changes cannot reach the file; `Unsaved` lists them at exit.
//
// The file and its -wal/-shm are created with mode 0600 whatever the umask and
// the main file's mode; an existing file keeps its mode. The store is never
// opened through a symbolic link. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

enum class PrefType : uint8_t { Int, Text };

struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  std::string value;  // an int in decimal
  bool operator==(const PrefEntry&) const = default;
};

class PrefStore {
 public:
  PrefStore() = default;
  ~PrefStore();  // closes (and so flushes)
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// Closes any open file, then replaces the values in memory with those of
  /// `file` (created when missing). False when the store cannot be written
  /// (logged): its values are then shown read-only when it can be read, or the
  /// store starts empty when it cannot; see the top of this file.
  bool Open(const std::filesystem::path& file);
  /// Tries at once to open the file for writing after a failed Open (the end
  /// of a frame does it every second). True when it is now written.
  bool RetryOpen();
  /// Flushes and closes the file. The values stay readable in memory.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::filesystem::path& File() const { return file_; }

  bool Exists(std::string_view key) const;
  /// 0 when the key is absent or holds a text.
  int32_t GetInt(std::string_view key) const;
  /// `defaultValue` when the key is absent or holds a text.
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  /// Replaces the key's value, whatever its type was.
  void SetInt(std::string_view key, int32_t value);
  /// "" when the key is absent or holds an int.
  std::string GetString(std::string_view key) const;
  /// `defaultValue` when the key is absent or holds an int.
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  /// Replaces the key's value, whatever its type was.
  void SetString(std::string_view key, std::string_view value);

  /// Every key, sorted by key (byte order).
  std::vector<PrefEntry> Dump() const;

  /// End of frame: writes every key changed since the last successful write in
  /// one transaction; does nothing when no key changed. Setting a key to the
  /// value it holds is no change.
  void CommitFrame();
  /// How many frames' changes reached the file so far.
  uint64_t committedFrames() const { return committedFrames_; }
  /// CommitFrame now, then moves the journal into the main file and syncs it
  /// (quit, focus loss). Costs a few milliseconds when anything was written.
  void Flush();
  /// Keys changed in memory and not yet in the file.
  size_t PendingWrites() const { return dirty_.size(); }
  /// True while a file is meant to keep the values but changes cannot reach it
  /// (opened read-only or not at all, or its writes failing).
  bool SavingFails() const { return state_ == State::ReadOnly || state_ == State::Unread || writeFailing_; }
  /// The changed values not in the file, sorted by key (empty for a store
  /// without a file).
  std::vector<PrefEntry> Unsaved() const;

  /// The concrete keys the game knows, tried one by one when a damaged file is
  /// salvaged (rows a scan cannot reach may still be found by key).
  static void SetKnownKeys(std::function<std::vector<std::string>()> keys);

  /// The process-wide store the game reads through `Prefs`. It works in memory
  /// until the application opens a file on it, and lives until the process ends.
  static PrefStore& Current();

  /// Called with the key at every SetInt and SetString, changed value or not,
  /// in the order of the calls (tests watch the order of a game step's writes).
  /// An empty function stops the calls.
  void SetWriteObserver(std::function<void(std::string_view key)> observer) { writeObserver_ = std::move(observer); }

  /// Tests only: while capped the file cannot grow by a single page, so a
  /// commit that needs one fails exactly as on a full disk.
  void CapFileGrowthForTest(bool capped);
  /// Tests only: while set, every write of every open store file fails with
  /// SQLITE_FULL at the file layer, mid-transaction, as on a disk that is full.
  static void SimulateDiskFullForTest(bool full);

 private:
  using Value = std::variant<int32_t, std::string>;
  struct Slot {
    Value value;
    bool dirty = false;
  };
  using Map = std::map<std::string, Slot, std::less<>>;

  enum class OpenOutcome { Ok, Damaged, Failed };
  enum class Access { ReadWrite, ReadOnly, Immutable };
  // Memory: no file. Saving: written behind. ReadOnly: the file's values are
  // shown, writing is retried. Unread: the file could not be read; never written.
  enum class State { Memory, Saving, ReadOnly, Unread };
  OpenOutcome TryOpen(Access access, Map& loaded, std::string& reason);
  // Opens for writing, moving a damaged file aside and salvaging it; `salvaged`
  // says the values in `loaded` came from a damaged file and are not yet in
  // the new one.
  OpenOutcome OpenWritable(Map& loaded, bool& salvaged, std::string& reason);
  void MarkAllDirty();
  bool PrepareStatements(sqlite3* db, std::string& reason);
  void FinalizeAll();
  void Set(std::string_view key, Value&& value);
  bool WriteDirty();

  Map values_;
  std::vector<Map::iterator> dirty_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool writeFailing_ = false;
  State state_ = State::Memory;
  int64_t nextRetryMs_ = 0;
  uint64_t committedFrames_ = 0;
  std::function<void(std::string_view)> writeObserver_;
};

/// The game's door to the process-wide store (PrefStore::Current()).
namespace Prefs {
bool Exists(std::string_view key);
int32_t GetInt(std::string_view key);
int32_t GetInt(std::string_view key, int32_t defaultValue);
void SetInt(std::string_view key, int32_t value);
std::string GetString(std::string_view key);
std::string GetString(std::string_view key, std::string_view defaultValue);
void SetString(std::string_view key, std::string_view value);
}  // namespace Prefs

}  // namespace platform
