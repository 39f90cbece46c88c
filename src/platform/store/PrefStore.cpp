#include "platform/store/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/DiskFaults.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// "Skrp": marks the file as ours, so a foreign database is never taken for a store.
constexpr int32_t ApplicationId = 0x536B7270;

// A value column without a declared type keeps each value's own type, so an
// int and a text are told apart by the row itself.
constexpr const char* CreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA application_id = 1399550576;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(ApplicationId == 1399550576);

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

// Makes a missing file of the store owner-only, before SQLite sees it: SQLite
// gives a new -wal and -shm the mode of the main file, which may be wider.
// An existing side file of ours is set to 0600 too. False with `refusal` when
// a name of the store is a symbolic link or not a regular file: the store is
// never opened through one, nor is the link's target changed.
bool PrepareFiles(const fs::path& file, std::string& refusal) {
  const fs::path parent = file.parent_path();
  std::error_code error;
  if (!parent.empty() && !fs::exists(parent, error)) {
    if (std::string problem = DataDirectory::Create(parent); !problem.empty()) Log::Warn("preferences: ", problem);
  }
  bool mainExists = false;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path name = WithSuffix(file, suffix);
    struct stat info{};
    if (::lstat(name.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode)) {
        refusal = Concat(name.string(), " is a symbolic link; the store is never opened through one");
        return false;
      }
      if (*suffix == '\0') mainExists = true;
      // A side file that is not a file (a directory) is left for SQLite to fail on.
      if (!S_ISREG(info.st_mode) || *suffix == '\0') continue;
      const int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        if ((info.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
        ::close(fd);
      }
      continue;
    }
    // Side files are made only for a main file that exists (or is made here).
    if (*suffix != '\0' && !mainExists) continue;
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::fchmod(fd, 0600);  // the umask may have taken more than group and others
      ::close(fd);
      if (*suffix == '\0') mainExists = true;
    }
  }
  return true;
}

// The first `count` bytes of the file (fewer when it is shorter). False when it cannot be read.
bool ReadHead(const fs::path& file, size_t count, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.resize(count);
  size_t have = 0;
  while (have < count) {
    const ssize_t got = ::read(fd, bytes.data() + have, count - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  ::close(fd);
  bytes.resize(have);
  return true;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr size_t HeaderBytes = 100;

// A header this SQLite would refuse to read or to write, or a file too short
// to hold one, is damage (SQLite itself would take a short file for an empty
// database, and open a file of a newer write version read-only for ever).
std::optional<std::string> HeaderProblem(const fs::path& file) {
  std::string head;
  if (!ReadHead(file, HeaderBytes, head)) return std::nullopt;  // unreadable: the open says why
  if (head.empty()) return std::nullopt;                      // new
  if (head.size() < HeaderBytes) return Concat("only ", head.size(), " bytes, shorter than a store header");
  if (head.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return std::nullopt;  // SQLite refuses it
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  if (bytes[18] > 2) return Concat("header write version ", int{bytes[18]});
  if (bytes[19] > 2) return Concat("header read version ", int{bytes[19]});
  if (const uint32_t format = BigEndian32(bytes + 44); format > 4) return Concat("header schema format ", format);
  return std::nullopt;
}

// Walks the write-ahead log as SQLite does, frame by frame along the checksum
// chain, and says how many committed transactions lie beyond the first frame
// that breaks it. SQLite stops there silently and would overwrite the rest.
int CommitsBeyondDamage(const fs::path& wal) {
  std::string bytes;
  std::error_code error;
  const auto size = fs::file_size(wal, error);
  if (error || size < 32 || size > 64u * 1024 * 1024 || !fs::is_regular_file(fs::symlink_status(wal, error)))
    return 0;
  if (!ReadHead(wal, static_cast<size_t>(size), bytes) || bytes.size() < 32) return 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint32_t magic = BigEndian32(data);
  if ((magic & 0xFFFFFFFEu) != 0x377F0682u) return 0;
  const bool bigEndianWords = (magic & 1) != 0;
  const uint32_t pageSize = BigEndian32(data + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return 0;
  auto word = [&](const unsigned char* p) {
    return bigEndianWords ? BigEndian32(p)
                          : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
  };
  auto checksum = [&](const unsigned char* p, size_t n, uint32_t& s1, uint32_t& s2) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
      s1 += word(p + i) + s2;
      s2 += word(p + i + 4) + s1;
    }
  };
  uint32_t s1 = 0, s2 = 0;
  checksum(data, 24, s1, s2);
  if (s1 != BigEndian32(data + 24) || s2 != BigEndian32(data + 28)) return 0;  // no log SQLite would read
  const size_t frameBytes = 24 + pageSize;
  bool broken = false;
  int commitsBeyond = 0;
  for (size_t at = 32; at + frameBytes <= bytes.size(); at += frameBytes) {
    const unsigned char* frame = data + at;
    const bool ours = std::memcmp(frame + 8, data + 16, 8) == 0;
    if (!broken) {
      uint32_t c1 = s1, c2 = s2;
      checksum(frame, 8, c1, c2);
      checksum(frame + 24, pageSize, c1, c2);
      if (ours && c1 == BigEndian32(frame + 16) && c2 == BigEndian32(frame + 20)) {
        s1 = c1;
        s2 = c2;
        continue;
      }
      broken = true;
    }
    // Beyond the break: a frame of this log's generation that ends a transaction.
    if (ours && BigEndian32(frame + 4) != 0) ++commitsBeyond;
  }
  return commitsBeyond;
}

bool CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) return false;
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, error);
  return true;
}

std::string TimeStamp() {
  const time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Renames the file and its journal files out of the way; returns the new name
// of the main file, empty when it could not be moved.
fs::path AsideName(const fs::path& file) {
  const std::string stamp = TimeStamp();
  fs::path target = WithSuffix(file, ".corrupt-" + stamp);
  std::error_code error;
  for (int attempt = 2; fs::exists(target, error) && attempt < 100; ++attempt)
    target = WithSuffix(file, Concat(".corrupt-", stamp, "-", attempt));
  return target;
}

fs::path MoveAside(const fs::path& file) {
  const fs::path target = AsideName(file);
  std::error_code error;
  if (::rename(file.c_str(), target.c_str()) != 0) return {};
  // The journal goes with the file: it may hold the newest writes, and left
  // behind it would be replayed into the fresh store. An empty one (SQLite
  // makes it while looking at the file) and the shared-memory index (rebuilt
  // from the journal) hold nothing and are removed.
  const fs::path journal = WithSuffix(file, "-wal");
  if (fs::exists(journal, error)) {
    const bool empty = fs::file_size(journal, error) == 0 && !error;
    if (empty || ::rename(journal.c_str(), WithSuffix(target, "-wal").c_str()) != 0) ::unlink(journal.c_str());
  }
  ::unlink(WithSuffix(file, "-shm").c_str());
  return target;
}

// Runs a statement that returns at most one row of interest; the first column
// of the first row goes to `firstText` when given.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (first && firstText) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      *firstText = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::function<std::vector<std::string>()>& KnownKeys() {
  static std::function<std::vector<std::string>()> keys;
  return keys;
}

// The value of column `column` as a store value: a 32-bit int or a text.
// False for any other value.
template <class Value>
bool ColumnValue(sqlite3_stmt* statement, int column, Value& out) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 number = sqlite3_column_int64(statement, column);
      if (number < INT32_MIN || number > INT32_MAX) return false;
      out = static_cast<int32_t>(number);
      return true;
    }
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      out = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
      return true;
    }
    default: return false;
  }
}

std::string ColumnKey(sqlite3_stmt* statement) {
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
}

struct SalvageCount {
  int byScan = 0;
  int byKey = 0;
};

// Reads what it can of a damaged store: every row a scan from either end
// reaches before it meets the damage, then every key the game knows by its own
// lookup. Works on a copy (beside the original, with its journal), with the
// header's refused numbers set back to ones SQLite reads, so that the file
// kept aside is never touched.
template <class Map, class Value>
SalvageCount Salvage(const fs::path& damaged, Map& into) {
  SalvageCount count;
  const fs::path copy = WithSuffix(damaged, ".salvage");
  auto cleanUp = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink(WithSuffix(copy, suffix).c_str());
  };
  cleanUp();
  if (!CopyFile(damaged, copy)) return count;
  std::error_code error;
  if (fs::exists(WithSuffix(damaged, "-wal"), error)) CopyFile(WithSuffix(damaged, "-wal"), WithSuffix(copy, "-wal"));
  std::string head;
  // Only a store of ours is salvaged: another program's database holds no progress.
  if (!ReadHead(copy, HeaderBytes, head) || head.size() < HeaderBytes ||
      head.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0 ||
      BigEndian32(reinterpret_cast<const unsigned char*>(head.data()) + 68) != static_cast<uint32_t>(ApplicationId)) {
    cleanUp();
    return count;
  }
  {
    std::string patched = head;
    for (int at : {18, 19})
      if (static_cast<unsigned char>(patched[static_cast<size_t>(at)]) > 2) patched[static_cast<size_t>(at)] = 1;
    if (BigEndian32(reinterpret_cast<const unsigned char*>(patched.data()) + 44) > 4) {
      patched[44] = patched[45] = patched[46] = 0;
      patched[47] = 4;
    }
    if (patched != head) {
      const int fd = ::open(copy.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        (void)!::pwrite(fd, patched.data(), patched.size(), 0);
        ::close(fd);
      }
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    // Lets SQLite read a file shorter than its header says, page by page.
    Run(db, "PRAGMA writable_schema = ON");
    for (const char* sql : {"SELECT key, value FROM prefs ORDER BY key", "SELECT key, value FROM prefs ORDER BY key DESC"}) {
      sqlite3_stmt* scan = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) != SQLITE_OK) break;
      while (sqlite3_step(scan) == SQLITE_ROW) {
        std::string key = ColumnKey(scan);
        if (into.count(key)) continue;
        Value value;
        if (ColumnValue(scan, 1, value)) {
          into[std::move(key)].value = std::move(value);
          ++count.byScan;
        }
      }
      sqlite3_finalize(scan);
    }
    sqlite3_stmt* lookup = nullptr;
    if (KnownKeys() &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &lookup, nullptr) == SQLITE_OK) {
      for (const std::string& key : KnownKeys()()) {
        if (into.count(key)) continue;
        sqlite3_bind_text(lookup, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(lookup) == SQLITE_ROW) {
          Value value;
          if (ColumnValue(lookup, 0, value)) {
            into[key].value = std::move(value);
            ++count.byKey;
          }
        }
        sqlite3_reset(lookup);
        sqlite3_clear_bindings(lookup);
      }
      sqlite3_finalize(lookup);
    }
  }
  sqlite3_close(db);
  cleanUp();
  return count;
}

int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int64_t RetryIntervalMs = 1000;

}  // namespace

PrefStore::~PrefStore() { Close(); }

PrefStore& PrefStore::Current() {
  // Never destroyed: the log and anything else it might touch at exit may be gone by then.
  static PrefStore* store = new PrefStore();
  return *store;
}

bool PrefStore::Open(const fs::path& file) {
  Close();
  values_.clear();
  dirty_.clear();
  writeFailing_ = false;
  file_ = file;
  state_ = State::Memory;
  if (file.empty()) {
    Log::Warn("preferences: no file given; keeping preferences in memory only");
    return false;
  }

  std::string refusal;
  if (!PrepareFiles(file, refusal)) {
    state_ = State::Unread;
    Log::Warn("preferences: ", refusal, "; progress starts from the defaults and cannot be saved this run");
    return false;
  }
  Map loaded;
  bool salvaged = false;
  std::string reason;
  if (OpenWritable(loaded, salvaged, reason) == OpenOutcome::Ok) {
    values_ = std::move(loaded);
    state_ = State::Saving;
    if (salvaged) {
      MarkAllDirty();
      CommitFrame();
    }
    return true;
  }
  if (salvaged) {
    // The damaged file is aside; what came back waits for the new file.
    values_ = std::move(loaded);
    MarkAllDirty();
    state_ = State::ReadOnly;
    Log::Warn("preferences: cannot create a new ", file.string(), " (", reason,
              "); keeping the recovered values in memory and retrying every second");
    return false;
  }

  // Not writable: show what is stored, if it can be read at all.
  std::error_code error;
  struct stat info{};
  const bool exists = ::lstat(file.c_str(), &info) == 0;
  const bool empty = exists && S_ISREG(info.st_mode) && info.st_size == 0;
  Map readable;
  std::string readReason;
  OpenOutcome read = exists && !empty ? TryOpen(Access::ReadOnly, readable, readReason) : OpenOutcome::Failed;
  if (read != OpenOutcome::Ok && exists && !empty) {
    // A journal that is no file (a directory in its place) holds nothing: the
    // main file alone is the stored state. (Not for a lock: a file another
    // process is writing is never read behind its back.)
    const fs::path journal = WithSuffix(file, "-wal");
    struct stat journalInfo{};
    if (::lstat(journal.c_str(), &journalInfo) == 0 && !S_ISREG(journalInfo.st_mode))
      read = TryOpen(Access::Immutable, readable, readReason);
  }
  if (read == OpenOutcome::Ok || !exists || empty) {
    values_ = std::move(readable);
    state_ = State::ReadOnly;
    Log::Warn("preferences: cannot open ", file.string(), " for writing (", reason, "); ",
              exists && !empty ? "showing the stored progress read-only" : "starting a new store in memory",
              ", keeping changes in memory and retrying every second");
    nextRetryMs_ = SteadyMilliseconds() + RetryIntervalMs;
    return false;
  }
  state_ = State::Unread;
  Log::Warn("preferences: cannot read ", file.string(), " (", reason,
            "); progress starts from the defaults and this run never writes over the file");
  return false;
}

bool PrefStore::RetryOpen() {
  if (state_ != State::ReadOnly) return state_ == State::Saving;
  nextRetryMs_ = SteadyMilliseconds() + RetryIntervalMs;
  std::string refusal;
  if (!PrepareFiles(file_, refusal)) return false;
  Map loaded;
  bool salvaged = false;
  std::string reason;
  if (OpenWritable(loaded, salvaged, reason) != OpenOutcome::Ok) return false;
  // The values in memory are the stored ones (as read) plus this run's
  // changes. A file that was damaged meanwhile starts anew: all of them go in.
  if (salvaged) {
    for (auto& [key, slot] : loaded)
      if (!values_.count(key)) values_[key] = std::move(slot);
    MarkAllDirty();
  }
  state_ = State::Saving;
  Log::Info("preferences: ", file_.string(), " can be written now; saving ", dirty_.size(), " changed value(s)");
  CommitFrame();
  return !writeFailing_;
}

void PrefStore::MarkAllDirty() {
  for (auto entry = values_.begin(); entry != values_.end(); ++entry) {
    if (entry->second.dirty) continue;
    entry->second.dirty = true;
    dirty_.push_back(entry);
  }
}

PrefStore::OpenOutcome PrefStore::OpenWritable(Map& loaded, bool& salvaged, std::string& reason) {
  salvaged = false;
  OpenOutcome outcome = OpenOutcome::Failed;
  if (std::optional<std::string> problem = HeaderProblem(file_)) {
    reason = *problem;
    outcome = OpenOutcome::Damaged;
  } else {
    const fs::path journal = WithSuffix(file_, "-wal");
    if (const int lost = CommitsBeyondDamage(journal); lost > 0) {
      // SQLite takes the frames before the damage and would overwrite the rest.
      const fs::path aside = AsideName(file_);
      const bool kept = CopyFile(file_, aside) && CopyFile(journal, WithSuffix(aside, "-wal"));
      Log::Warn("preferences: the journal ", journal.string(), " is damaged: ", lost,
                " committed change set(s) after the damage cannot be read; ",
                kept ? Concat("kept a copy of the store and its journal as ", aside.string())
                     : std::string("could not keep a copy of them"),
                "; using what comes before the damage");
    }
    outcome = TryOpen(Access::ReadWrite, loaded, reason);
  }
  if (outcome != OpenOutcome::Damaged) return outcome;

  const fs::path aside = MoveAside(file_);
  if (aside.empty()) {
    Log::Warn("preferences: ", file_.string(), " is damaged (", reason, ") and cannot be moved aside: ",
              std::strerror(errno));
    return OpenOutcome::Failed;
  }
  loaded.clear();
  const SalvageCount count = Salvage<Map, Value>(aside, loaded);
  salvaged = true;
  Log::Warn("preferences: ", file_.string(), " is damaged (", reason, "); moved it to ", aside.string(),
            ", recovered ", count.byScan + count.byKey, " value(s) from it (", count.byScan, " by a scan, ",
            count.byKey, " more key by key) into a new store");
  std::string refusal;
  if (!PrepareFiles(file_, refusal)) {
    reason = refusal;
    return OpenOutcome::Failed;
  }
  Map fresh;
  const OpenOutcome reopened = TryOpen(Access::ReadWrite, fresh, reason);
  return reopened == OpenOutcome::Damaged ? OpenOutcome::Failed : reopened;
}

PrefStore::OpenOutcome PrefStore::TryOpen(Access access, Map& loaded, std::string& reason) {
  loaded.clear();
  sqlite3* db = nullptr;
  const std::string name = access == Access::Immutable ? "file:" + file_.string() + "?immutable=1" : file_.string();
  const int flags = (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW | (access == Access::Immutable ? SQLITE_OPEN_URI : 0);
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, store::FaultVfsName());
  auto fail = [&](int code, std::string text) {
    reason = std::move(text);
    sqlite3_close(db);
    loaded.clear();
    return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));
  // A lock another connection holds for a moment is waited for at the start.
  if (access != Access::ReadWrite) sqlite3_busy_timeout(db, 500);
  // Until the file proves to be ours, nothing may change it: closing the last
  // connection would otherwise fold a journal into the file (or delete one that
  // is not a journal) and the journal-mode switch would rewrite its header.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string check;
  if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
  if (check != "ok") return fail(SQLITE_CORRUPT, "quick_check: " + check);

  std::string id;
  if ((rc = Run(db, "PRAGMA application_id", &id)) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
  if (id != "0" && id != std::to_string(ApplicationId))
    return fail(SQLITE_NOTADB, "application id " + id + " is not ours");

  std::string tableCount;
  if ((rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", &tableCount)) != SQLITE_OK)
    return fail(rc, ErrorText(db, rc));
  std::string hasPrefs;
  if ((rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &hasPrefs)) !=
      SQLITE_OK)
    return fail(rc, ErrorText(db, rc));

  // A file without tables is new (or was never written): it gets the schema below.
  const bool fresh = tableCount == "0";
  if (!fresh && hasPrefs != "1") return fail(SQLITE_NOTADB, "no prefs table");
  if (!fresh) {
    // The shape must be exactly (key primary key, value).
    sqlite3_stmt* info = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr)) != SQLITE_OK)
      return fail(rc, ErrorText(db, rc));
    std::vector<std::pair<std::string, int>> columns;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(info, 1);
      columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(info, 5));
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return fail(rc, ErrorText(db, rc));
    const std::vector<std::pair<std::string, int>> expected = {{"key", 1}, {"value", 0}};
    if (columns != expected) return fail(SQLITE_NOTADB, "prefs table of unexpected shape");
  }

  if (fresh && access != Access::ReadWrite) return fail(SQLITE_CANTOPEN, "no store in it yet");

  if (access == Access::ReadWrite) {
    // The file is ours (or empty): from here on it may be written.
    std::string mode;
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for a write-ahead log: a
    // rollback journal keeps each commit whole there.
    if ((rc = Run(db, "PRAGMA journal_mode = DELETE", &mode)) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    if (mode != "delete") Log::Warn("preferences: journal mode is ", mode, ", not delete");
#else
    if ((rc = Run(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    if (mode != "wal") Log::Warn("preferences: journal mode is ", mode, ", not wal");
#endif
    if ((rc = Run(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    // Keeps a large write burst from leaving a large journal file behind.
    Run(db, "PRAGMA journal_size_limit = 1048576");
    if (fresh && (rc = sqlite3_exec(db, CreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc, ErrorText(db, rc));
    // Closing now folds the journal into the file again, as a quit should.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

  sqlite3_stmt* select = nullptr;
  if ((rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK)
    return fail(rc, ErrorText(db, rc));
  int skipped = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    Value value;
    if (ColumnValue(select, 1, value))
      loaded[ColumnKey(select)].value = std::move(value);
    else
      ++skipped;
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, ErrorText(db, rc));
  if (skipped > 0)
    Log::Warn("preferences: ignored ", skipped, " stored value(s) that are neither a 32-bit int nor a text");

  if (access != Access::ReadWrite) {
    sqlite3_close(db);
    return OpenOutcome::Ok;
  }
  if (!PrepareStatements(db, reason)) {
    FinalizeAll();
    return fail(SQLITE_ERROR, reason);
  }
  db_ = db;
  // SQLite made the journal files now if they were missing: owner-only too.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = WithSuffix(file_, suffix);
    const int fd = ::open(side.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    ::close(fd);
  }
  return OpenOutcome::Ok;
}

bool PrefStore::PrepareStatements(sqlite3* db, std::string& reason) {
  struct Entry {
    sqlite3_stmt** statement;
    const char* sql;
  };
  const Entry entries[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)"},
  };
  for (const Entry& entry : entries) {
    if (sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

void PrefStore::FinalizeAll() {
  for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
}

void PrefStore::Close() {
  if (!db_ && state_ == State::ReadOnly) RetryOpen();  // a last chance to save
  if (!db_) return;
  Flush();
  FinalizeAll();
  sqlite3_close(db_);
  db_ = nullptr;
  // The values stay readable in memory.
  state_ = State::Memory;
}

std::vector<PrefEntry> PrefStore::Unsaved() const {
  std::vector<PrefEntry> entries;
  if (state_ == State::Memory) return entries;
  for (const PrefEntry& entry : Dump())
    if (values_.find(entry.key)->second.dirty) entries.push_back(entry);
  return entries;
}

void PrefStore::SetKnownKeys(std::function<std::vector<std::string>()> keys) { KnownKeys() = std::move(keys); }

bool PrefStore::Exists(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t PrefStore::GetInt(std::string_view key) const { return GetInt(key, 0); }

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const int32_t* number = std::get_if<int32_t>(&found->second.value);
  return number ? *number : defaultValue;
}

std::string PrefStore::GetString(std::string_view key) const { return GetString(key, {}); }

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::string(defaultValue);
  const std::string* text = std::get_if<std::string>(&found->second.value);
  return text ? *text : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, int32_t value) { Set(key, Value(value)); }

void PrefStore::SetString(std::string_view key, std::string_view value) { Set(key, Value(std::string(value))); }

void PrefStore::Set(std::string_view key, Value&& value) {
  if (writeObserver_) writeObserver_(key);
  auto found = values_.find(key);
  if (found == values_.end()) {
    found = values_.emplace(std::string(key), Slot{std::move(value), false}).first;
  } else {
    if (found->second.value == value) return;
    found->second.value = std::move(value);
  }
  if (!found->second.dirty) {
    found->second.dirty = true;
    dirty_.push_back(found);
  }
}

std::vector<PrefEntry> PrefStore::Dump() const {
  std::vector<PrefEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    if (const int32_t* number = std::get_if<int32_t>(&slot.value))
      entries.push_back({key, PrefType::Int, std::to_string(*number)});
    else
      entries.push_back({key, PrefType::Text, std::get<std::string>(slot.value)});
  }
  return entries;
}

void PrefStore::CommitFrame() {
  if (dirty_.empty()) return;
  if (state_ == State::Memory) {
    // Memory only: there is nowhere to write.
    for (const Map::iterator& entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    return;
  }
  // Changes wait in memory for a file that can be written (listed at exit).
  if (state_ == State::Unread) return;
  if (state_ == State::ReadOnly) {
    if (SteadyMilliseconds() >= nextRetryMs_) RetryOpen();
    return;  // RetryOpen commits when it succeeds
  }
  if (!db_) return;
  if (!WriteDirty()) return;
  for (const Map::iterator& entry : dirty_) entry->second.dirty = false;
  dirty_.clear();
  ++committedFrames_;
  if (writeFailing_) {
    writeFailing_ = false;
    Log::Info("preferences: writing to ", file_.string(), " works again");
  }
}

bool PrefStore::WriteDirty() {
  std::string error;
  auto step = [&](sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return code;
  };
  int rc = step(begin_);
  if (rc == SQLITE_DONE) {
    for (const Map::iterator& entry : dirty_) {
      const std::string& key = entry->first;
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const int32_t* number = std::get_if<int32_t>(&entry->second.value)) {
        sqlite3_bind_int(upsert_, 2, *number);
      } else {
        const std::string& text = std::get<std::string>(entry->second.value);
        sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
      rc = step(upsert_);
      if (rc != SQLITE_DONE) break;
    }
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) rc = step(commit_);
  }
  if (rc == SQLITE_DONE) return true;

  // Some errors (a full disk among them) already roll the transaction back.
  if (!sqlite3_get_autocommit(db_)) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
  if (!writeFailing_) {
    writeFailing_ = true;
    Log::Warn("preferences: cannot write ", file_.string(), " (", error, "); keeping ", dirty_.size(),
              " changed value(s) in memory and retrying every frame");
  }
  return false;
}

void PrefStore::Flush() {
  if (state_ == State::ReadOnly) RetryOpen();  // a last chance before quitting
  CommitFrame();
  if (db_ && !writeFailing_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void PrefStore::CapFileGrowthForTest(bool capped) {
  if (!db_) return;
  if (capped) {
    std::string pages;
    Run(db_, "PRAGMA page_count", &pages);
    Run(db_, ("PRAGMA max_page_count = " + pages).c_str());
  } else {
    Run(db_, "PRAGMA max_page_count = 4294967294");
  }
}

void PrefStore::SimulateDiskFullForTest(bool full) { store::SetDiskFull(full); }

namespace Prefs {
bool Exists(std::string_view key) { return PrefStore::Current().Exists(key); }
int32_t GetInt(std::string_view key) { return PrefStore::Current().GetInt(key); }
int32_t GetInt(std::string_view key, int32_t defaultValue) { return PrefStore::Current().GetInt(key, defaultValue); }
void SetInt(std::string_view key, int32_t value) { PrefStore::Current().SetInt(key, value); }
std::string GetString(std::string_view key) { return PrefStore::Current().GetString(key); }
std::string GetString(std::string_view key, std::string_view defaultValue) {
  return PrefStore::Current().GetString(key, defaultValue);
}
void SetString(std::string_view key, std::string_view value) { PrefStore::Current().SetString(key, value); }
}  // namespace Prefs

}  // namespace platform
