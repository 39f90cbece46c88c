#pragma once
// The console's commands for the first-person kit: input, move, look, teleport, goto.

namespace platform {
class Console;
void RegisterKitCommands(Console& console);
}  // namespace platform
