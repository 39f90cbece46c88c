#pragma once
// The console: one command language for the in-game console, `--exec FILE`
// and `-c "cmd; cmd"`. Commands are registered by name; the engine brings the
// basic ones (RegisterFoundationCommands) and each game subsystem adds its own.
//
// Syntax: one command per line or several separated by `;`. A word starting
// with `#` begins a comment (so `BuyButton#2` is a name, not a comment). Texts
// with spaces go in double quotes, with `\"` and `\\` inside.
//
// Every command prints one line: `ok`, a value, `error: WHAT`, or for `expect`
// `ok` / `FAIL: expected X, got Y`. A failing command does not stop a script;
// the script's result is false when any command failed.
//
// Object names: `A/B` (child B of A), `NAME#K` (the K-th active object of that
// name in scene order), and names the game registers (`player`, ...).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {

class World;
class GameObject;
class Component;

struct CommandResult {
  bool ok = true;
  std::string text = "ok";  // may hold several lines (pref dump)

  static CommandResult Ok(std::string text = "ok") { return {true, std::move(text)}; }
  static CommandResult Error(std::string what) { return {false, "error: " + std::move(what)}; }
  static CommandResult Fail(std::string_view expected, std::string_view got) {
    return {false, "FAIL: expected " + std::string(expected) + ", got " + std::string(got)};
  }
};

class Console {
 public:
  using Args = std::vector<std::string>;
  using Handler = std::function<CommandResult(const Args& args)>;

  /// What the console needs from whoever runs the frames.
  struct Host {
    World* world = nullptr;
    /// Runs `count` frames of the host's frame time.
    std::function<void(int64_t count)> runFrames;
    /// The fixed frame time in ticks (wait turns seconds into frames with it).
    int64_t frameTicks = 0;
    /// Called once before the first `load` of a run, with the scene's name.
    std::function<void(const std::string& scene)> beforeFirstLoad;
    /// Ends the run (`quit`).
    std::function<void()> quit;
  };

  struct CommandInfo {
    std::string name;
    std::string usage;  // arguments, e.g. "KEY int|text VALUE"
    std::string help;   // one line
    Handler handler;
  };

  explicit Console(Host host);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Adds or replaces a command.
  void Register(std::string name, std::string usage, std::string help, Handler handler);
  /// Adds a sub-command of `expect` (`expect NAME ...`): gets the words after NAME.
  void RegisterExpectation(std::string name, std::string usage, Handler handler);
  /// A special object name such as `player`.
  void RegisterObjectName(std::string name, std::function<GameObject*()> resolve);
  const std::map<std::string, CommandInfo, std::less<>>& Commands() const { return commands_; }

  /// Runs every command of `text` (lines and `;`), handing each printed line to
  /// `print`. False when any command failed or an expectation did not hold.
  bool Execute(std::string_view text, const std::function<void(const std::string&)>& print);
  /// One command given as words.
  CommandResult Run(const Args& words);
  /// Prints a line at once, ahead of the running command's own result: a long
  /// command (autoplay) reports as it goes. Outside `Execute` the line is dropped.
  void Print(const std::string& line) const;
  /// Set by `quit`; a script stops at the command after it.
  bool QuitRequested() const { return quitRequested_; }

  /// The commands of a text, split into words. An unterminated quote or a bad
  /// escape gives an error instead.
  struct Parsed {
    std::vector<Args> commands;
    std::string error;
  };
  static Parsed Parse(std::string_view text);

  /// An object by console name, or null. Inactive objects count only when asked.
  GameObject* ResolveObject(std::string_view name, bool includeInactive = false) const;

  /// A field or property behind a path `[OBJECT:]COMPONENT.field.path`.
  struct Target {
    ValueRef value{};                   // a plain field (pointer set)
    const FieldInfo* property = nullptr;  // or a property of `owner`
    void* owner = nullptr;
  };
  struct Resolved {
    std::optional<Target> target;
    std::string error;
  };
  Resolved ResolveField(std::string_view path) const;
  /// Reads a path as the console prints it, or an error text.
  std::optional<std::string> ReadField(std::string_view path, std::string& error) const;

  Host& host() { return host_; }

 private:
  struct Receiver {
    void* self = nullptr;
    const TypeInfo* type = nullptr;
  };
  /// `[OBJECT:]COMPONENT` to a reflected receiver (component, its object, or its transform).
  Receiver ResolveReceiver(std::string_view receiverText, std::string& error) const;
  void RegisterFoundationCommands();

  Host host_;
  std::map<std::string, CommandInfo, std::less<>> commands_;
  std::map<std::string, CommandInfo, std::less<>> expectations_;
  CommandResult Expect(const Args& condition);
  CommandResult RunUntil(const Args& condition, double limitSeconds);
  /// "30s" as 30; nullopt for anything else.
  static std::optional<double> ParseTimeout(std::string_view word);
  std::map<std::string, std::function<GameObject*()>, std::less<>> objectNames_;
  bool loadedOnce_ = false;
  bool quitRequested_ = false;
  const std::function<void(const std::string&)>* print_ = nullptr;  // of the running Execute
};

/// `==`, `!=`, `<`, `<=`, `>`, `>=` between two printed values: numerically
/// when both are numbers, else as texts (only `==` and `!=`). Empty optional
/// for an unknown operator or an ordering of texts.
std::optional<bool> CompareValues(std::string_view left, std::string_view op, std::string_view right);

}  // namespace platform
