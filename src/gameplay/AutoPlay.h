#pragma once
// The console's `autoplay WAVES`: a simple bot that plays the real game with
// the player's own inputs — the menu's Start button, the tutorial's steps,
// the nail button at the windows, the shops' buttons, aiming, the trigger,
// reloading and the kit button. It drives the frames itself until WAVES more
// waves are survived or the player dies, printing one line per wave.
//
// In a wave it shoots the nearest zombie its view reaches that no planks stand
// before, steps out into the yard for those that do not come in, and runs to
// the hall for magazines when only the knife is left.
//
// The bot walks by `goto` (the place's position, as a script's player does),
// fights from the level's spawn point, and between waves nails every empty
// slot of the level's windows, then shops in the hall when its money buys
// something: a stronger weapon, magazines for the held one, kits, the next
// level's door (and then fights there).

#include <string>

namespace platform {
class Console;
}

namespace game {

/// One line of the bot's report, e.g. `wave 3: kills 14, money 1320, time 212.4 s`.
std::string AutoPlayLine(const std::string& what, int kills, int money, double seconds);

/// Registers `autoplay WAVES [restart]`. The command's result is an error (the
/// run's exit code 1) when the player died or the bot found itself stuck. With
/// `restart` a death prints `wave N lost: ...`, the bot presses the death
/// window's restart and plays on until WAVES waves are played, survived or lost.
void RegisterAutoPlayConsole(platform::Console& console);

}  // namespace game
