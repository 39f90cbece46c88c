/*
 * Keeps named text values in one flat list and fills them from sources applied one after another,
 * so a later write replaces an earlier one. Declarations must come first: the file, environment
 * and command-line steps change only entries that already exist. Those three steps check a value
 * against its allowed list before storing it, and a refused value leaves the previous one in
 * place. The data directory is worked out separately by static functions that need no Settings
 * object, because the settings file is looked up inside that directory.
 */
#include "platform/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFile.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view DataDirName = "data_dir";

// Builds the variable name from a setting name, so data_dir becomes SKORRIN_DATA_DIR. The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string EnvironmentName(std::string_view name) {
  std::string result = "SKORRIN_";
  for (char c : name) result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

struct NameValue {
  std::string name;
  std::string value;
};

// "name = value" with both sides trimmed; nullopt without '=' or with an empty name.
std::optional<NameValue> SplitAssignment(std::string_view text) {
  // Only the first '=' splits, so a value may contain more of them: "a=b=c" gives the name "a" and
  // the value "b=c".
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string name = ToLower(Trim(text.substr(0, equals)));
  if (name.empty()) return std::nullopt;
  return NameValue{std::move(name), std::string(Trim(text.substr(equals + 1)))};
}
}  // namespace

// Stores the name in lower case, which Find relies on when it compares. A repeated name is
// replaced in place and keeps its position in the help text. A new one may make the vector
// reallocate, so references from Get and pointers from Find must not be held across a call.
void Settings::Declare(SettingDef def) {
  def.name = ToLower(def.name);
  Entry entry{def, def.defaultValue};
  if (Entry* existing = Find(def.name))
    *existing = std::move(entry);
  else
    entries_.push_back(std::move(entry));
}

bool Settings::IsDeclared(std::string_view name) const { return Find(name) != nullptr; }

Settings::Entry* Settings::Find(std::string_view name) {
  // The cast is legal because this overload runs only on a non-const Settings, so the entry found
  // is not const either.
  return const_cast<Entry*>(static_cast<const Settings*>(this)->Find(name));
}

const Settings::Entry* Settings::Find(std::string_view name) const {
  const std::string lower = ToLower(name);
  for (const Entry& entry : entries_)
    if (entry.def.name == lower) return &entry;
  return nullptr;
}

// Returns the error text, or nullopt when the value is acceptable. The comparison is exact, unlike
// that of names: "lan" passes for network but "LAN" does not, and an empty value passes only if
// the list is empty or contains "".
std::optional<std::string> Settings::CheckValue(const Entry& entry, std::string_view value) {
  const std::vector<std::string>& allowed = entry.def.allowed;
  if (allowed.empty() || std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return std::nullopt;
  std::string list;
  for (const std::string& option : allowed) list += (list.empty() ? "" : "|") + option;
  return Concat(entry.def.name, " must be one of ", list, ", not '", value, "'");
}

// Does not look at fromFile; LoadFile has to test that itself before it calls here.
std::optional<std::string> Settings::Set(std::string_view name, std::string_view value) {
  Entry* entry = Find(name);
  if (!entry) return Concat("unknown setting '", name, "'");
  if (auto problem = CheckValue(*entry, value)) return problem;
  entry->value = std::string(value);
  return std::nullopt;
}

bool Settings::LoadFile(const fs::path& file) {
  std::error_code missing;
  // exists follows links and reports a dangling one as missing. The second test sends such a link
  // on to the read rather than returning quietly.
  if (!fs::exists(file, missing) && !fs::is_symlink(file, missing)) return false;
  std::string text;
  std::string why;
  if (!ReadTextFile(file, text, why)) {
    Log::Warn("settings: cannot read ", file.string(), ": ", why, "; the file is ignored");
    return false;
  }
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first line's name or
  // hide its comment sign.
  if (StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);

  int lineNumber = 0;
  for (std::string_view line : Split(text, '\n')) {
    // Counted before blank and comment lines are skipped, so the logged number matches the line in
    // the file.
    ++lineNumber;
    line = Trim(line);
    // A comment sign counts only at the start of a line: "network = lan # home" yields the value
    // "lan # home", which the allowed list then refuses.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    auto report = [&](const std::string& problem) {
      Log::Warn("settings: ", file.string(), ":", lineNumber, ": ", problem, "; line skipped");
    };
    const std::optional<NameValue> assignment = SplitAssignment(line);
    if (!assignment) {
      report(Concat("expected 'name = value', got '", line, "'"));
      continue;
    }
    const Entry* entry = Find(assignment->name);
    // An undeclared name passes this test and is reported by Set below.
    if (entry && !entry->def.fromFile) {
      report(Concat(entry->def.name, " cannot be set in this file"));
      continue;
    }
    if (auto problem = Set(assignment->name, assignment->value)) report(*problem);
  }
  return true;
}

// Walks the declared entries rather than the environment, so a variable that matches no setting
// goes unnoticed. An empty variable is checked like any other value: it clears quality, but is
// refused for network.
void Settings::LoadEnvironment() {
  for (Entry& entry : entries_) {
    const std::string variable = EnvironmentName(entry.def.name);
    const char* value = std::getenv(variable.c_str());
    if (!value) continue;
    if (auto problem = CheckValue(entry, value)) {
      Log::Warn("settings: ", variable, ": ", *problem, "; ignored");
      continue;
    }
    entry.value = value;
  }
}

std::optional<std::string> Settings::Apply(std::string_view nameEqualsValue) {
  const std::optional<NameValue> assignment = SplitAssignment(nameEqualsValue);
  if (!assignment) return Concat("--set expects NAME=VALUE, got '", nameEqualsValue, "'");
  return Set(assignment->name, assignment->value);
}

const std::string& Settings::Get(std::string_view name) const {
  // Static so that a reference can be returned for an undeclared name.
  static const std::string empty;
  if (const Entry* entry = Find(name)) return entry->value;
  if (Log::Once(Concat("settings-undeclared-", name))) Log::Warn("settings: '", name, "' is not a declared setting");
  return empty;
}

std::string Settings::HelpText() const {
  size_t width = 0;
  for (const Entry& entry : entries_) width = std::max(width, entry.def.name.size());
  std::string text =
      "Settings (settings.ini in the data directory, then SKORRIN_<NAME>, then --set NAME=VALUE):\n";
  for (const Entry& entry : entries_) {
    // Pads names to a common column two spaces past the longest. With content_server (14) as the
    // longest, host (4) is followed by 12 spaces.
    text += "  " + entry.def.name + std::string(width - entry.def.name.size() + 2, ' ');
    text += "default \"" + entry.def.defaultValue + "\"";
    if (!entry.def.allowed.empty()) {
      std::string list;
      for (const std::string& option : entry.def.allowed) list += (list.empty() ? "" : "|") + option;
      text += ", one of " + list;
    }
    text += ". " + entry.def.description + "\n";
  }
  return text;
}

// The call order sets the precedence. Problems in the file or the environment are only logged,
// while those from the command line are returned.
std::vector<std::string> Settings::LoadAll(const fs::path& dataDir, const std::vector<std::string>& setEntries) {
  LoadFile(dataDir / "settings.ini");
  LoadEnvironment();
  std::vector<std::string> errors;
  for (const std::string& entry : setEntries)
    if (auto problem = Apply(entry)) errors.push_back(std::move(*problem));
  // Written last and without a check, so that data_dir reports the directory really in use, even
  // if the environment or a --set entry just stored something else. The IsDeclared test protects
  // against dereferencing a null pointer.
  if (IsDeclared(DataDirName)) Find(DataDirName)->value = dataDir.string();
  return errors;
}

fs::path Settings::ResolveDataDirectory(std::string_view dataDirFlag, const std::vector<std::string>& setEntries) {
  if (!dataDirFlag.empty()) return fs::path(std::string(dataDirFlag));
  std::optional<std::string> chosen;
  for (const std::string& entry : setEntries) {
    const std::optional<NameValue> assignment = SplitAssignment(entry);
    // There is no break, so the last matching entry wins. Malformed entries are passed over here;
    // LoadAll reports them through Apply.
    if (assignment && assignment->name == DataDirName) chosen = assignment->value;
  }
  // Tests whether an entry was found, not whether it has text: an empty data_dir entry skips the
  // environment and leads to the default location.
  if (!chosen) {
    if (const char* env = std::getenv(EnvironmentName(DataDirName).c_str())) chosen = env;
  }
  return DataDirectory::Resolve(chosen ? fs::path(*chosen) : fs::path());
}

bool Settings::DataDirectoryGiven(std::string_view dataDirFlag, const std::vector<std::string>& setEntries) {
  if (!dataDirFlag.empty()) return true;
  for (const std::string& entry : setEntries) {
    const std::optional<NameValue> assignment = SplitAssignment(entry);
    if (assignment && assignment->name == DataDirName && !assignment->value.empty()) return true;
  }
  const char* env = std::getenv(EnvironmentName(DataDirName).c_str());
  return env && *env;
}

// Declare does not check a default against its allowed list, so the two must be kept consistent
// here by hand.
void Settings::DeclareGameSettings(Settings& settings) {
  settings.Declare({.name = "content_server",
                    .defaultValue = "",
                    .description = "Base address of the publisher's content server (balance file, promotion "
                                   "document); empty: no download, the built-in copies."});
  settings.Declare({.name = "network",
                    .defaultValue = "auto",
                    .description = "Internet reachability: auto probes the device; lan, mobile or none override it.",
                    .allowed = {"auto", "lan", "mobile", "none"}});
  settings.Declare({.name = "host",
                    .defaultValue = "none",
                    .description = "The advertising host: none (the desktop and web builds: no rewarded videos, "
                                   "the shop's money offers hidden) or standin (for tests and the console: every "
                                   "rewarded video rewards after 3 s).",
                    .allowed = {"none", "standin"}});
  settings.Declare({.name = std::string(DataDirName),
                    .defaultValue = "",
                    .description = "Where the store and the game's files live (also --data-dir); empty: "
                                   "$XDG_DATA_HOME/skorrin or ~/.local/share/skorrin.",
                    .fromFile = false});
  settings.Declare({.name = "log_level",
                    .defaultValue = "info",
                    .description = "The least important lines the log keeps (standard error and the log file).",
                    .allowed = {"debug", "info", "warning", "error"}});
  settings.Declare({.name = "quality",
                    .defaultValue = "",
                    .description = "Quality preset name, applied at the first start only; empty: the engine's "
                                   "default."});
}

Settings& Settings::Current() {
  // The lambda runs once, on the first call. Until LoadAll is called on the result, the settings
  // hold just their defaults.
  static Settings settings = [] {
    Settings declared;
    DeclareGameSettings(declared);
    return declared;
  }();
  return settings;
}

}  // namespace platform
