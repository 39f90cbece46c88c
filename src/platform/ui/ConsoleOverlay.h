#pragma once
// The in-game console: `~` opens a text line over the game with the last
// results above it; Enter runs the line through the same console as scripts.
// It pauses nothing. While it is open the keyboard types into it, and the
// kit ignores the keys.

#include <deque>
#include <string>

#include "platform/core/Component.h"

namespace platform {

class Console;

class ConsoleOverlay : public Component {
  SKORRIN_COMPONENT(ConsoleOverlay)
 public:
  /// The console that runs the lines; owned by the application.
  Console* console = nullptr;
  size_t maxLines = 12;

  bool isOpen() const { return open_; }
  void SetOpen(bool open);
  const std::string& line() const { return line_; }
  const std::deque<std::string>& history() const { return history_; }

  void OnUpdate() override;
  void OnGui() override;
  void OnDisable() override { SetOpen(false); }
  static void Reflect(Reflector<ConsoleOverlay>& r);

 private:
  void Submit();
  bool open_ = false;
  std::string line_;
  std::deque<std::string> history_;
};

}  // namespace platform
