#pragma once
// The console's commands for the interface: text, click, press, release, hold.

namespace platform {
class Console;
class UiSystem;

/// Registers `text`, `expect text`, `click`, `press`, `release` and `hold`.
void RegisterUiCommands(Console& console);
}  // namespace platform
