#pragma once
// Starts the game from its command line: settings, data directory, store,
// world, the game's registration, then the headless console or the window.

#include "app/CommandLine.h"

namespace platform {
class World;
class Console;
}  // namespace platform

namespace app {

/// Registers the game's scenes, systems, console commands and object names.
void RegisterGame(platform::World& world, platform::Console& console);

/// Tells the store the keys the game knows (for salvaging a damaged file).
void RegisterStoreKeys();

/// The process's exit code: 0 success, 1 a command failed, 2 bad usage.
int Run(const CommandLine& line);

}  // namespace app
