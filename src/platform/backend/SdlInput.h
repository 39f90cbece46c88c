#pragma once
// Turns the window's SDL events into the engine's input state.

#include "platform/input/Input.h"

namespace platform {

/// Feeds one SDL event (`const SDL_Event*`) to Input. `drawableWidth` and
/// `drawableHeight` are the window's size in pixels (touches arrive normalised).
void FeedSdlEvent(const void* sdlEvent, int drawableWidth, int drawableHeight);
/// On a phone, or with a touch screen connected, play starts by touch: the
/// touch controls show from the first frame.
void DetectTouchScreen();
/// Applies the pointer lock Input asks for (relative mouse mode), once a frame.
void ApplyPointerLock();
/// Starts SDL's game-controller part, opens every controller present now
/// (those plugged in later arrive as events) and drives their rumble.
/// False, with SDL's reason logged, when the part cannot start.
bool StartControllers();
/// Closes the game controllers opened here or by FeedSdlEvent.
void CloseControllers();

// Input pushed into SDL's own event queue, as the devices deliver it: the
// window's next event pump feeds it to Input like a person's keys and mouse.
// Positions are window pixels from the top left. False when SDL has no event
// queue (no window: the headless runner) or the queue refused the event.
bool HasSdlEventQueue();
bool PushSdlKey(Key key, bool down);
bool PushSdlMouseMotion(Vector2 position, Vector2 delta);
bool PushSdlMouseButton(MouseButton button, bool down, Vector2 position);
bool PushSdlWheel(int steps);

}  // namespace platform
