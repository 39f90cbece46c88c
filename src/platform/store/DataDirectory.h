#pragma once
// Where the store and every file the game writes live: one directory per user,
// made readable by that user only.

#include <filesystem>
#include <string>

namespace platform {

class DataDirectory {
 public:
  struct Result {
    std::filesystem::path path;  // empty on failure
    std::string error;           // empty on success
    bool Ok() const { return error.empty(); }
  };

  /// The directory to use: `explicitPath` when not empty, else
  /// $XDG_DATA_HOME/skorrin (only an absolute XDG_DATA_HOME counts), else
  /// $HOME/.local/share/skorrin (the password database's home when HOME is unset).
  /// Empty when no home can be found.
  static std::filesystem::path Resolve(const std::filesystem::path& explicitPath = {});

  /// Creates `dir` and any missing parents, each new one with mode 0700. An
  /// existing directory keeps its mode (a warning when other users can write
  /// to it). Returns an error text on failure.
  static std::string Create(const std::filesystem::path& dir);

  /// Resolve, then Create.
  static Result Prepare(const std::filesystem::path& explicitPath = {});
};

}  // namespace platform
