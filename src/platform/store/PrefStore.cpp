#include "platform/store/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Creates the file owner-only before SQLite sees it: SQLite gives the -wal and
// -shm files the mode of the database file, so all three end up 0600.
void PrepareFiles(const fs::path& file) {
  const fs::path parent = file.parent_path();
  std::error_code error;
  if (!parent.empty() && !fs::exists(parent, error)) {
    if (std::string problem = DataDirectory::Create(parent); !problem.empty()) Log::Warn("preferences: ", problem);
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = WithSuffix(file, suffix);
    if (fs::exists(side, error)) ::chmod(side.c_str(), 0600);
  }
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
fs::path MoveAside(const fs::path& file) {
  const std::string stamp = TimeStamp();
  fs::path target = WithSuffix(file, ".corrupt-" + stamp);
  std::error_code error;
  for (int attempt = 2; fs::exists(target, error) && attempt < 100; ++attempt)
    target = WithSuffix(file, Concat(".corrupt-", stamp, "-", attempt));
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
  if (file.empty()) {
    Log::Warn("preferences: no file given; keeping preferences in memory only");
    return false;
  }

  PrepareFiles(file);
  std::string reason;
  OpenOutcome outcome = TryOpen(reason);
  if (outcome == OpenOutcome::Damaged) {
    const fs::path aside = MoveAside(file);
    if (aside.empty()) {
      Log::Warn("preferences: ", file.string(), " is damaged (", reason, ") and cannot be moved aside: ",
                std::strerror(errno), "; keeping preferences in memory only");
      return false;
    }
    Log::Warn("preferences: ", file.string(), " is damaged (", reason, "); moved it to ", aside.string(),
              " and started a fresh store");
    PrepareFiles(file);
    outcome = TryOpen(reason);
  }
  if (outcome != OpenOutcome::Ok) {
    Log::Warn("preferences: cannot open ", file.string(), " (", reason, "); keeping preferences in memory only");
    return false;
  }
  return true;
}

PrefStore::OpenOutcome PrefStore::TryOpen(std::string& reason) {
  values_.clear();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           store::FaultVfsName());
  auto fail = [&](int code, std::string text) {
    reason = std::move(text);
    sqlite3_close(db);
    values_.clear();
    return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));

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

  sqlite3_stmt* select = nullptr;
  if ((rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK)
    return fail(rc, ErrorText(db, rc));
  int skipped = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 number = sqlite3_column_int64(select, 1);
        if (number < INT32_MIN || number > INT32_MAX) {
          ++skipped;
          break;
        }
        values_[std::move(key)].value = static_cast<int32_t>(number);
        break;
      }
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        values_[std::move(key)].value =
            std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        break;
      }
      default: ++skipped; break;
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, ErrorText(db, rc));
  if (skipped > 0)
    Log::Warn("preferences: ignored ", skipped, " stored value(s) that are neither a 32-bit int nor a text");

  if (!PrepareStatements(db, reason)) {
    FinalizeAll();
    return fail(SQLITE_ERROR, reason);
  }
  db_ = db;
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
  if (!db_) return;
  Flush();
  FinalizeAll();
  sqlite3_close(db_);
  db_ = nullptr;
}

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
  if (!db_) {
    // Memory only: there is nowhere to write.
    for (const Map::iterator& entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    return;
  }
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
