/*
 * Keeps a text line and a history of results, fed by the frame's input and drawn as labels.
 * OnUpdate edits the line and hands it to Submit on Enter; Submit runs it and appends the output
 * to the history, which OnGui draws oldest first.
 */
#include "platform/ui/ConsoleOverlay.h"

#include "platform/console/Console.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void ConsoleOverlay::SetOpen(bool open) {
  open_ = open;
  Input::SetKeyboardCaptured(open);
}

void ConsoleOverlay::Submit() {
  if (line_.empty()) return;
  history_.push_back("> " + line_);
  if (console) {
    console->Execute(line_, [this](const std::string& out) {
      // Multi-line results (help, pref dump) keep their lines.
      size_t start = 0;
      // The <= lets an empty result still add one blank line; a result of two lines adds two
      // entries.
      while (start <= out.size()) {
        size_t end = out.find('\n', start);
        history_.push_back(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    });
  } else {
    history_.push_back("error: no console");
  }
  while (history_.size() > maxLines) history_.pop_front();
  line_.clear();
}

void ConsoleOverlay::OnUpdate() {
  if (Input::GetKeyDown(Key::BackQuote)) {
    SetOpen(!open_);
    // Leaving here keeps text typed in the toggling frame out of the line.
    return;
  }
  if (!open_) return;
  // Text goes in before Enter is looked at, so characters typed in the same frame are submitted
  // too.
  for (char c : Input::typedText())
    if (c != '`' && c != '~' && c != '\n' && c != '\r') line_ += c;
  if (Input::GetKeyDown(Key::Backspace) && !line_.empty()) {
    // Remove one whole UTF-8 character.
    size_t cut = line_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(line_[cut]) & 0xC0) == 0x80) --cut;
    line_.erase(cut);
  }
  // Closing keeps the unfinished line, which is there again on reopening.
  if (Input::GetKeyDown(Key::Escape)) SetOpen(false);
  if (Input::GetKeyDown(Key::Enter)) Submit();
}

void ConsoleOverlay::OnGui() {
  if (!open_) return;
  float y = 8;
  for (const std::string& text : history_) {
    Gui::Label(12, y, 1400, 26, text, 20, Color{0.85f, 0.95f, 0.85f, 1});
    y += 24;
  }
  Gui::Label(12, y + 4, 1400, 28, "] " + line_ + "_", 22, Color::White());
}

void ConsoleOverlay::Reflect(Reflector<ConsoleOverlay>& r) {
  r.Property("isOpen", &ConsoleOverlay::isOpen, &ConsoleOverlay::SetOpen).Field("maxLines", &ConsoleOverlay::maxLines);
}

}  // namespace platform
