/*
 * Registers the console commands that let a script read and operate the interface. A handler
 * checks its arguments, resolves the object by name and then reads a widget or calls the current
 * UiSystem, whose reason for refusing, if any, becomes the error text. Misuse and missing objects
 * are reported as errors, while an expectation that does not hold is a failure with the wanted and
 * the actual text. The handlers keep a reference to the console, so it must outlive them.
 */
#include "platform/ui/UiConsole.h"

#include <cmath>

#include "platform/console/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// Returns the first text component that is not marked, or null when there is none or the object is
// null.
Text* TextOf(GameObject* object) {
  if (!object) return nullptr;
  for (const auto& c : object->components())
    if (auto* t = dynamic_cast<Text*>(c.get()); t && !c->IsMarked()) return t;
  return nullptr;
}

}  // namespace

void RegisterUiCommands(Console& console) {
  console.Register("text", "NAME", "the text of the text widget on the object NAME", [&console](const Console::Args& a) {
    if (a.size() != 1) return CommandResult::Error("usage: text NAME");
    GameObject* o = console.ResolveObject(a[0], true);
    if (!o) return CommandResult::Error("no object " + a[0]);
    Text* t = TextOf(o);
    if (!t) return CommandResult::Error(a[0] + " has no text");
    return CommandResult::Ok(t->text);
  });

  console.RegisterExpectation("text", "NAME == TEXT", [&console](const Console::Args& a) {
    if (a.size() != 3 || (a[1] != "==" && a[1] != "!="))
      return CommandResult::Error("usage: expect text NAME == \"TEXT\"");
    GameObject* o = console.ResolveObject(a[0], true);
    if (!o) return CommandResult::Error("no object " + a[0]);
    Text* t = TextOf(o);
    if (!t) return CommandResult::Error(a[0] + " has no text");
    // Compares two truths, so one line serves both operators. With the text "Play", `!= Play`
    // gives true == false: the expectation fails and reports not "Play" as wanted.
    bool holds = (t->text == a[2]) == (a[1] == "==");
    if (holds) return CommandResult::Ok();
    return CommandResult::Fail(a[1] == "==" ? "\"" + a[2] + "\"" : "not \"" + a[2] + "\"", "\"" + t->text + "\"");
  });

  // Where a finger finds a widget: its rectangle in screen pixels, from the
  // top left as a page or a touch screen counts them.
  console.Register("screenrect", "NAME", "the screen rectangle of the widget of object NAME: LEFT TOP RIGHT BOTTOM",
                   [&console](const Console::Args& a) {
                     if (a.size() != 1) return CommandResult::Error("usage: screenrect NAME");
                     UiSystem* ui = UiSystem::Current();
                     if (!ui) return CommandResult::Error("no interface");
                     GameObject* o = console.ResolveObject(a[0]);
                     if (!o) return CommandResult::Error("no active object " + a[0]);
                     UiRect* rect = o->GetComponent<UiRect>();
                     if (!rect) return CommandResult::Error(a[0] + " has no rectangle");
                     // Brings the areas up to date first, since a widget may have moved since the
                     // last layout.
                     ui->Layout();
                     const float s = ui->scale();
                     const float h = static_cast<float>(ui->screenHeight());
                     // Areas are in canvas units with y up, so yMax gives the top edge. On a 960
                     // by 540 screen the scale is 0.5, and an area from y 100 to 200 has its top
                     // at 440 and its bottom at 490.
                     const UiRectArea& area = rect->area();
                     return CommandResult::Ok(Concat(FormatFloat(area.xMin * s), ' ', FormatFloat(h - area.yMax * s), ' ',
                                                     FormatFloat(area.xMax * s), ' ', FormatFloat(h - area.yMin * s)));
                   });

  using Action = std::string (*)(UiSystem&, GameObject&);
  // Builds the handler shared by click, press and release. `verb` and `action` are captured by
  // value because the handler outlives this call; an empty string from the action means success.
  auto onButton = [&console](const char* verb, Action action) {
    return [&console, verb, action](const Console::Args& a) {
      if (a.size() != 1) return CommandResult::Error(std::string("usage: ") + verb + " NAME");
      UiSystem* ui = UiSystem::Current();
      if (!ui) return CommandResult::Error("no interface");
      GameObject* o = console.ResolveObject(a[0], true);
      if (!o) return CommandResult::Error("no object " + a[0]);
      std::string why = action(*ui, *o);
      return why.empty() ? CommandResult::Ok() : CommandResult::Error(why);
    };
  };
  console.Register("click", "NAME", "a finger's click on the button of object NAME", onButton("click", [](UiSystem& ui, GameObject& o) { return ui.Click(o); }));
  console.Register("press", "NAME", "pointer down on the widget of object NAME", onButton("press", [](UiSystem& ui, GameObject& o) { return ui.Press(o); }));
  console.Register("release", "NAME", "pointer up on the widget of object NAME", onButton("release", [](UiSystem& ui, GameObject& o) { return ui.Release(o); }));

  console.Register("hold", "NAME SECONDS", "press, run frames for SECONDS, release", [&console](const Console::Args& a) {
    // A wrong argument count becomes an empty value, so it ends in the same usage error as a bad
    // number.
    auto seconds = a.size() == 2 ? ParseDouble(a[1]) : std::nullopt;
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 1e6)
      return CommandResult::Error("usage: hold NAME SECONDS");
    UiSystem* ui = UiSystem::Current();
    if (!ui) return CommandResult::Error("no interface");
    GameObject* o = console.ResolveObject(a[0], true);
    if (!o) return CommandResult::Error("no object " + a[0]);
    if (std::string why = ui->Press(*o); !why.empty()) return CommandResult::Error(why);
    // The frames run below may destroy the object, so it is held through a Ref and the raw pointer
    // is not used afterwards.
    Ref<GameObject> held(o);
    Console::Host& host = console.host();
    // Rounds up to whole frames: 100 ticks at 30 per frame run (100 + 29) / 30 = 4 frames, and
    // zero seconds run none. A host that cannot run frames gets the release right after the press.
    if (host.frameTicks > 0 && host.runFrames)
      host.runFrames((Time::SecondsToTicks(*seconds) + host.frameTicks - 1) / host.frameTicks);
    if (!held) return CommandResult::Error(a[0] + " was destroyed while held");
    std::string why = ui->Release(*held.Get());
    return why.empty() ? CommandResult::Ok() : CommandResult::Error(why);
  });
}

}  // namespace platform
