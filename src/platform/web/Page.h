#pragma once
// The browser page around the game (the browser build only): its animation
// frames, the console it hands to the page's scripts, the store's copy in
// IndexedDB, the network's type, links and the page's visibility. The page's
// side is src/platform/web/page.js.

#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

/// Hands the page back to the browser until its next animation frame (the
/// stack unwinds and rewinds through Asyncify). Returns at once, without a
/// frame, when the page is hidden meanwhile, so the game can pause.
void WaitForAnimationFrame();

/// A console text the page queued (`Module.skorrin.run(text)`), with its id.
struct PageCommand {
  int id = 0;
  std::string text;
};
std::optional<PageCommand> TakeCommand();
/// Answers a command: its printed lines and whether every command held.
void FinishCommand(int id, bool ok, const std::string& output);

/// Copies the store's folder to IndexedDB; one copy at a time, and a request
/// made during one starts another when it ends.
void SyncStore();

/// The Network Information API's type ("wifi", "cellular", ...), empty where
/// the browser has none; and whether the browser says it is online.
std::string ConnectionType();
bool Online();

/// Opens an http or https address in a new tab at the player's next tap:
/// browsers block a tab opened without one.
void OpenLinkAtNextTap(std::string_view address);

bool PageHidden();

/// A touch screen is the main pointer (a phone or a tablet): the touch
/// controls show from the start.
bool TouchDevice();

/// Tells the page the interactive menu is up (its loading timer stops).
void ReportMenuReady();

}  // namespace platform::web
