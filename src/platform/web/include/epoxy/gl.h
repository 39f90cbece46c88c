#pragma once
// The browser build's GL: WebGL 2 through Emscripten's OpenGL ES 3.0 headers,
// under the name the renderer includes on the desktop (libepoxy).

#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

// Named by the desktop path's BGRA uploads, which ES never takes.
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

// The context's version as libepoxy gives it (30 for "OpenGL ES 3.0 ...").
inline int epoxy_gl_version() {
  const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!text) return 0;
  const char* digits = std::strpbrk(text, "0123456789");
  if (!digits) return 0;
  char* end = nullptr;
  const long major = std::strtol(digits, &end, 10);
  const long minor = (end && *end == '.') ? std::strtol(end + 1, nullptr, 10) : 0;
  return static_cast<int>(major * 10 + minor);
}
