#pragma once
// The bot's human mode (`autoplay WAVES [restart] human`): the same game as
// the bot plays, played only through the keys and the mouse a person has.
// Every action is an SDL event pushed into the window's event queue, so it
// reaches the game through the real backend: the move keys walk its routes on
// the navigation mesh, mouse motion at the game's sensitivity turns the view
// (at most 360 degrees a second), a click in the view takes the pointer, E
// nails and opens the shops, clicks press the shops' buttons, R reloads and
// the slot keys heal and switch weapons. It reads the game's state to decide,
// as a person reads the screen, but it sees only zombies in the camera's view
// with nothing between, reacts to one 300 ms after it comes into sight, and
// aims with a normally distributed error that it corrects only by moving the
// mouse again.
//
// It needs a window (an offscreen one will do): the headless runner has no
// event queue.

#include "platform/console/Console.h"

namespace game {

/// Plays as `autoplay WAVES [restart] human` does; the result's lines are the bot's.
platform::CommandResult PlayAsAPerson(platform::Console& console, int waves, bool restart);

}  // namespace game
