#pragma once
// Turns the window's SDL events into the engine's input state.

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

}  // namespace platform
