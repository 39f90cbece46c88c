#pragma once
// Input for tests through SDL's own event queue: events are pushed into SDL,
// polled back out and fed to the engine as the window's loop does.

#include <SDL.h>

#include "platform/backend/SdlInput.h"
#include "platform/input/Input.h"

namespace testing_support {

class SdlQueue {
 public:
  static constexpr int Width = 1920, Height = 1080;

  explicit SdlQueue(Uint32 subsystems = SDL_INIT_EVENTS) : subsystems_(subsystems | SDL_INIT_EVENTS) {
    SDL_InitSubSystem(subsystems_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~SdlQueue() {
    platform::CloseControllers();
    SDL_QuitSubSystem(subsystems_);
  }
  SdlQueue(const SdlQueue&) = delete;
  SdlQueue& operator=(const SdlQueue&) = delete;

  /// Feeds every waiting event to the engine, as the window's loop does.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) platform::FeedSdlEvent(&e, Width, Height);
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }

  // Mouse positions are window pixels from the top left, as SDL gives them.
  void MouseButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void MouseMove(int x, int y, int dx = 0, int dy = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
  }
  void Wheel(int amount) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = amount;
    Push(e);
  }
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    Push(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }

 private:
  Uint32 subsystems_;
};

}  // namespace testing_support
