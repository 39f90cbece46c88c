#pragma once
// The few settings that are neither scene data, the balance file nor the store:
// named text values, each declared with a default and a one-line description.
//
// Sources, later ones winning:
//   1. settings.ini in the data directory: `name = value` lines, `#` or `;`
//      starts a comment line, blank lines are skipped. A malformed line, an
//      unknown name or a value outside the allowed list is logged with its line
//      number and skipped. The value is the rest of the line, trimmed.
//   2. environment variables SKORRIN_<NAME> (upper case), e.g. SKORRIN_NETWORK=lan;
//      a set but empty variable sets the empty value.
//   3. `--set NAME=VALUE` on the command line; an error is returned to the caller.
// Names are matched without regard to case.
//
// The data directory decides where settings.ini lives, so it is resolved first,
// by ResolveDataDirectory, in this order:
//   1. `--data-dir DIR`
//   2. the last `--set data_dir=DIR`
//   3. SKORRIN_DATA_DIR
//   4. $XDG_DATA_HOME/skorrin, else $HOME/.local/share/skorrin
// An empty value at step 2 or 3 means step 4. settings.ini cannot set data_dir.
//
// Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SettingDef {
  std::string name{};                  // matched without regard to case
  std::string defaultValue{};
  std::string description{};           // one line, for --help
  std::vector<std::string> allowed{};  // empty: any value
  bool fromFile = true;                // false: settings.ini may not set it
};

class Settings {
 public:
  /// Declaring a name again replaces its definition and resets its value.
  void Declare(SettingDef def);
  void Declare(std::string name, std::string defaultValue, std::string description) {
    Declare(SettingDef{.name = std::move(name),
                       .defaultValue = std::move(defaultValue),
                       .description = std::move(description)});
  }
  bool IsDeclared(std::string_view name) const;

  /// Reads `name = value` lines. False when the file is missing (quietly) or
  /// unreadable (logged); bad lines are logged one by one and skipped.
  bool LoadFile(const std::filesystem::path& file);
  /// Reads SKORRIN_<NAME> for every declared setting.
  void LoadEnvironment();
  /// One `NAME=VALUE` from the command line; the error text when it is malformed,
  /// names an unknown setting or holds a value that is not allowed.
  std::optional<std::string> Apply(std::string_view nameEqualsValue);
  /// Sets a value; the error text when the name is unknown or the value not allowed.
  std::optional<std::string> Set(std::string_view name, std::string_view value);

  /// The current value; "" (and one log line) for a name that was never declared.
  const std::string& Get(std::string_view name) const;
  /// Every setting, one per line: name, default, description.
  std::string HelpText() const;

  /// Start-up in one call: settings.ini in `dataDir`, the environment, then each
  /// `--set` entry; data_dir then holds `dataDir`. Returns the `--set` errors.
  std::vector<std::string> LoadAll(const std::filesystem::path& dataDir, const std::vector<std::string>& setEntries);

  /// The data directory from the sources in the order given above; empty when no
  /// home directory can be found. Does not create it (DataDirectory::Create does).
  static std::filesystem::path ResolveDataDirectory(std::string_view dataDirFlag,
                                                    const std::vector<std::string>& setEntries);

  /// True when the data directory was chosen (steps 1-3 above), not the default.
  static bool DataDirectoryGiven(std::string_view dataDirFlag, const std::vector<std::string>& setEntries);

  /// Declares content_server, network, data_dir, log_level and quality.
  static void DeclareGameSettings(Settings& settings);
  /// The process-wide settings, with the game's settings declared.
  static Settings& Current();

 private:
  struct Entry {
    SettingDef def;
    std::string value;
  };
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  static std::optional<std::string> CheckValue(const Entry& entry, std::string_view value);

  std::vector<Entry> entries_;  // declaration order, which HelpText keeps
};

}  // namespace platform
