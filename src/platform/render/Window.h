#pragma once
// The game window and its GL context (SDL2 behind this header).
//
// A landscape window, 1280 x 720 and resizable by default, with an OpenGL 3.3
// core context (or OpenGL ES 3.0, the phone's API; the renderer runs on both).
// With no display, or when asked, the offscreen video driver renders the same
// frames with no window on screen.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/RenderTarget.h"

namespace platform {

enum class GlApi { Core33, Es30 };

struct WindowOptions {
  std::string title = "Skorrin";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  /// Render with no visible window (also chosen when there is no display).
  bool offscreen = false;
  GlApi api = GlApi::Core33;
  /// Try the other API when the asked one cannot be created.
  bool allowFallback = true;
  bool vsync = true;
};

class Window final : public RenderTarget {
 public:
  /// Null, with a one-line reason in `error`, when no window or context can be made.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles waiting events: resizes, the fullscreen toggle (F11 or Alt+Enter)
  /// and closing. Each event is also given to the listener. False once a quit
  /// was asked for.
  bool PumpEvents();
  /// Receives every SDL event (as `const SDL_Event*`), for the input facility.
  void SetEventListener(std::function<void(const void* sdlEvent)> listener) { listener_ = std::move(listener); }

  void SetFullscreen(bool fullscreen);
  /// Waits for the display's refresh at each swap (on) or not (off).
  void SetVsync(bool on);
  bool vsync() const { return vsync_; }
  /// The window's size in screen points (not pixels), and a new one.
  PixelSize windowSize() const;
  void SetWindowSize(int width, int height);
  /// Sleeps until an event waits (at most `milliseconds`), leaving it queued.
  void WaitForEvents(int milliseconds);
  /// Minimised or hidden: nothing of it can be seen.
  bool minimized() const;
  /// The window's icon, an RGBA image with rows from the top.
  void SetIcon(const PixelImage& image);
  bool fullscreen() const { return fullscreen_; }
  bool offscreen() const { return offscreen_; }
  bool quitRequested() const { return quit_; }
  /// "OpenGL 3.3 core" or "OpenGL ES 3.0", and the driver's own version text.
  std::string description() const;

  PixelSize drawableSize() const override;
  bool isGles() const override { return gles_; }
  void MakeCurrent() override;
  void SwapBuffers() override;

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool gles_ = false;
  bool fullscreen_ = false;
  bool offscreen_ = false;
  bool vsync_ = false;
  bool quit_ = false;
  std::function<void(const void*)> listener_;
};

}  // namespace platform
