/*
 * Connects C++ calls to the page's scripts through small JavaScript bodies built in with EM_JS.
 * Text going out is a pointer that JavaScript copies with UTF8ToString; text coming back is
 * allocated with _malloc on the program's heap and released here with std::free. Console commands
 * leave the page's queue one at a time, and the id taken with each goes back through FinishCommand
 * with its outcome. Only the frame wait suspends the C++ stack.
 */
#include "platform/web/Page.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform::web {

namespace {

EM_JS(void, skorrin_wait_frame, (), {
  return Asyncify.handleSleep(function(wakeUp) { Module.skorrinPage.waitFrame(wakeUp); });
});
// An empty queue returns null and leaves `id` unwritten. HEAP32 is indexed in 4-byte units, hence
// the shift: byte address 4096 is element 1024. The extra byte in `size` holds the terminator,
// which lengthBytesUTF8 does not count.
EM_JS(char*, skorrin_take_command, (int* id), {
  var command = Module.skorrin.queue.shift();
  if (!command) return 0;
  HEAP32[id >> 2] = command.id;
  var size = lengthBytesUTF8(command.text) + 1;
  var text = _malloc(size);
  stringToUTF8(command.text, text, size);
  return text;
});
EM_JS(void, skorrin_finish_command, (int id, int ok, const char* output), {
  Module.skorrin.finish(id, !!ok, UTF8ToString(output));
});
EM_JS(void, skorrin_sync_store, (), { Module.skorrinPage.syncStore(); });
// An unknown type comes back as an allocated empty string, not null, so ConnectionType can copy
// and free it without a check.
EM_JS(char*, skorrin_connection_type, (), {
  var connection = navigator.connection || navigator.mozConnection || navigator.webkitConnection;
  var type = connection && connection.type ? String(connection.type) : "";
  var size = lengthBytesUTF8(type) + 1;
  var text = _malloc(size);
  stringToUTF8(type, text, size);
  return text;
});
EM_JS(int, skorrin_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, skorrin_open_link, (const char* address), { Module.skorrinPage.openAtNextTap(UTF8ToString(address)); });
EM_JS(int, skorrin_page_hidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, skorrin_menu_ready, (), { Module.skorrinPage.menuReady(); });
EM_JS(int, skorrin_touch_device, (), {
  return (navigator.maxTouchPoints > 0 && window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0;
});

}  // namespace

void WaitForAnimationFrame() { skorrin_wait_frame(); }

std::optional<PageCommand> TakeCommand() {
  int id = 0;
  char* text = skorrin_take_command(&id);
  if (!text) return std::nullopt;
  PageCommand command{id, text};
  std::free(text);
  return command;
}

void FinishCommand(int id, bool ok, const std::string& output) { skorrin_finish_command(id, ok, output.c_str()); }

void SyncStore() { skorrin_sync_store(); }

std::string ConnectionType() {
  char* text = skorrin_connection_type();
  std::string type(text);
  std::free(text);
  return type;
}

bool Online() { return skorrin_online() != 0; }

// A string_view need not end in a null character, so a temporary string supplies one; it lives
// until the call returns.
void OpenLinkAtNextTap(std::string_view address) { skorrin_open_link(std::string(address).c_str()); }

bool PageHidden() { return skorrin_page_hidden() != 0; }

void ReportMenuReady() { skorrin_menu_ready(); }

bool TouchDevice() { return skorrin_touch_device() != 0; }

}  // namespace platform::web
