/*
 * Opens an SDL window with an OpenGL context and runs it: events, fullscreen, vertical sync, icon
 * and buffer swaps. Window::Create starts SDL's video subsystem, then tries the asked API and, if
 * allowed, the other one, handing back a Window only once both window and context exist. After
 * that the caller pumps events, draws and swaps; the destructor takes everything down. The GL
 * calls here act on the context current on the calling thread.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

namespace {

// A variable that is set but empty counts as no display: DISPLAY="" with WAYLAND_DISPLAY unset
// gives false, and Create then goes offscreen.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

#if defined(__SANITIZE_ADDRESS__)
#define SKORRIN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKORRIN_LEAK_CHECKED 1
#endif
#endif

// Under the leak checker only: the GL driver is unloaded at exit before the
// check runs, and what it keeps for the process's life then shows up as a
// leak of an unknown module that no suppression can name. Kept loaded, its
// allocations carry its name (tests/lsan.supp suppresses them).
void KeepGraphicsDriverLoaded() {
#ifdef SKORRIN_LEAK_CHECKED
  // RTLD_NOLOAD loads nothing new: it only finds a library already in the process, so
  // RTLD_NODELETE can be added to it. This is why Create calls the function after a context
  // exists, when the driver has been loaded.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "_mesa.so")))
          dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero keeps the iteration going, as several loaded libraries may match.
        return 0;
      },
      nullptr);
#endif
}

// SDL reads these attributes while creating the window and context, so they must be set before
// both. The reset drops what an earlier attempt asked for. Es30 requests version 3.0 and Core33
// requests 3.3.
void SetContextAttributes(GlApi api) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      api == GlApi::Es30 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == GlApi::Es30 ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into targets with their own depth; the window only takes
  // the upscaled scene and the interface, neither depth-tested, so it needs no
  // depth buffer (one less buffer for a software rasteriser to keep).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  bool offscreen = options.offscreen || !HasDisplay();
  // The driver is chosen at initialisation; an explicit SDL_VIDEODRIVER wins.
  if (offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> window(new Window());
  window->offscreen_ = offscreen;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // An explicit SDL_VIDEODRIVER may name a driver that does show windows; the hidden flag keeps
  // the window off the screen there too.
  if (offscreen) flags |= SDL_WINDOW_HIDDEN;

  // The asked API comes first and the other is the fallback: Core33 gives {Core33, Es30}. Without
  // allowFallback the loop stops after the first entry.
  GlApi apis[2] = {options.api, options.api == GlApi::Core33 ? GlApi::Es30 : GlApi::Core33};
  std::string reasons;
  for (int attempt = 0; attempt < (options.allowFallback ? 2 : 1); ++attempt) {
    SetContextAttributes(apis[attempt]);
    SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             options.width, options.height, flags);
    if (!sdlWindow) {
      reasons += std::string(reasons.empty() ? "" : "; ") + "no window: " + SDL_GetError();
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
      reasons += std::string(reasons.empty() ? "" : "; ") +
                 (apis[attempt] == GlApi::Es30 ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") +
                 SDL_GetError();
      // The next attempt uses other attributes, which apply at window creation, so it needs a new
      // window rather than this one.
      SDL_DestroyWindow(sdlWindow);
      continue;
    }
    KeepGraphicsDriverLoaded();
    // From here the Window owns both handles and its destructor releases them.
    window->window_ = sdlWindow;
    window->context_ = context;
    window->gles_ = apis[attempt] == GlApi::Es30;
    window->fullscreen_ = options.fullscreen;
    if (attempt > 0) Log::Warn("window: ", reasons, "; using ", window->gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3");
    // Needs the new context to be current, which SDL_GL_CreateContext has seen to, and offscreen_
    // to be set already.
    window->SetVsync(options.vsync);
    Log::Info("window: ", window->description(), offscreen ? " (offscreen)" : "");
    return window;
  }
  error = reasons.empty() ? "cannot create the window" : reasons;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return nullptr;
}

// The context goes before the window it was made for, and the video subsystem last.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// glGetString answers only with a current context; a null version is shown as "?".
std::string Window::description() const {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " on " + (version ? version : "?");
}

// Drains the whole queue even after a quit event, and quit_ is not cleared here, so later calls
// keep returning false.
bool Window::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) quit_ = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    // Key repeats are skipped, or holding F11 would flip the mode again and again.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      bool toggle = event.key.keysym.sym == SDLK_F11 ||
                    (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT));
      if (toggle) SetFullscreen(!fullscreen_);
    }
    // The listener also gets the events handled above, toggle keys included. The pointer is to a
    // local variable, so a listener must copy what it wants to keep.
    if (listener_) listener_(&event);
  }
  return !quit_;
}

// fullscreen_ changes only when SDL succeeds, so after a failure the next toggle tries the same
// switch again.
void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = fullscreen;
  else
    Log::Warn("window: cannot switch fullscreen: ", SDL_GetError());
}

void Window::SetVsync(bool on) {
  // Stores the wish, not the outcome: offscreen, vsync() can be true while the swap interval is 0.
  vsync_ = on;
#ifdef __EMSCRIPTEN__
  return;  // the browser paces frames itself (its animation frames)
#endif
  if (SDL_GL_SetSwapInterval(on && !offscreen_ ? 1 : 0) != 0 && on) Log::Warn("window: no vertical sync: ", SDL_GetError());
}

PixelSize Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

void Window::SetWindowSize(int width, int height) { SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height); }

void Window::WaitForEvents(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

bool Window::minimized() const {
  const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(window_));
  // Offscreen windows are created hidden, so without the first test they would count as minimised
  // all the time.
  return !offscreen_ && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::SetIcon(const PixelImage& image) {
  // Four bytes per pixel with no row padding: a 32 x 32 icon needs exactly 4096 bytes. Any other
  // length is ignored, as SDL would read past the end of a shorter buffer.
  if (image.width <= 0 || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return;
  // The surface borrows the image's pixels without copying them, so it must not outlive `image`;
  // it is freed before returning.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(static_cast<SDL_Window*>(window_), surface);
  SDL_FreeSurface(surface);
}

PixelSize Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  // At least 1 x 1, so callers can divide by either side or size a render target with it.
  return {w > 0 ? w : 1, h > 0 ? h : 1};
}

void Window::MakeCurrent() {
  // Skips the switch when this context is already current on the thread.
  if (SDL_GL_GetCurrentContext() != context_)
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace platform
