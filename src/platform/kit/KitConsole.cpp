/*
 * Adds console commands that drive the player from text. Each handler looks the player up anew
 * when it runs, so a replaced player is found without registering again. input, move and look act
 * through the player's FirstPersonInput, while teleport and goto write its transform directly. Bad
 * arguments and missing objects come back as error results. The handlers capture the console by
 * reference, so it must outlive them.
 */
#include "platform/kit/KitConsole.h"

#include <cmath>

#include "platform/console/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/kit/FirstPersonInput.h"

namespace platform {

namespace {

// Searches the player's own components first, then those of its direct children, but no deeper.
// Marked components are passed over, and null means that no input was found.
FirstPersonInput* PlayerInput(Console& console) {
  GameObject* player = console.ResolveObject("player");
  if (!player) return nullptr;
  for (const auto& c : player->components())
    if (auto* input = dynamic_cast<FirstPersonInput*>(c.get()); input && !c->IsMarked()) return input;
  for (Transform* child : player->transform().children())
    for (const auto& c : child->gameObject().components())
      if (auto* input = dynamic_cast<FirstPersonInput*>(c.get()); input && !c->IsMarked()) return input;
  return nullptr;
}

// Refuses text that does not parse, NaN, infinities and magnitudes above 1e6, so handlers never
// pass such values on to the input or a transform.
std::optional<float> Number(const std::string& text) {
  auto v = ParseDouble(text);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e6) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace

void RegisterKitCommands(Console& console) {
  console.Register("input", "shoot|aim|jump|run on|off | reload", "holds or releases a kit input",
                   [&console](const Console::Args& a) {
                     // The player is looked up before the arguments are checked, so without one
                     // even a mistyped command answers "no player input".
                     FirstPersonInput* input = PlayerInput(console);
                     if (!input) return CommandResult::Error("no player input");
                     // reload is a pulse with no on or off, so it has to be handled before the
                     // two-argument check below, which would reject it.
                     if (a.size() == 1 && a[0] == "reload") {
                       input->PulseReload();
                       return CommandResult::Ok();
                     }
                     if (a.size() != 2 || (a[1] != "on" && a[1] != "off"))
                       return CommandResult::Error("usage: input shoot|aim|jump|run on|off, or input reload");
                     bool on = a[1] == "on";
                     using Action = FirstPersonInput::Action;
                     if (a[0] == "shoot") input->SetScripted(Action::Shoot, on);
                     else if (a[0] == "aim") input->SetScripted(Action::Aim, on);
                     else if (a[0] == "jump") input->SetScripted(Action::Jump, on);
                     else if (a[0] == "run") input->SetScripted(Action::Run, on);
                     else return CommandResult::Error("no input " + a[0]);
                     return CommandResult::Ok();
                   });

  console.Register("move", "X Y", "joystick deflection in -1..1 until changed", [&console](const Console::Args& a) {
    // A wrong argument count leaves both values empty, so the single test below covers count,
    // parsing and range.
    auto x = a.size() == 2 ? Number(a[0]) : std::nullopt;
    auto y = a.size() == 2 ? Number(a[1]) : std::nullopt;
    // Each axis is limited by itself: "move 1 1" is accepted although its length is about 1.41.
    if (!x || !y || std::fabs(*x) > 1 || std::fabs(*y) > 1) return CommandResult::Error("usage: move X Y (-1..1)");
    FirstPersonInput* input = PlayerInput(console);
    if (!input) return CommandResult::Error("no player input");
    input->SetScriptedMove({*x, *y});
    return CommandResult::Ok();
  });

  console.Register("look", "DX DY", "one frame of look-pad drag (degrees)", [&console](const Console::Args& a) {
    auto x = a.size() == 2 ? Number(a[0]) : std::nullopt;
    auto y = a.size() == 2 ? Number(a[1]) : std::nullopt;
    if (!x || !y) return CommandResult::Error("usage: look DX DY");
    FirstPersonInput* input = PlayerInput(console);
    if (!input) return CommandResult::Error("no player input");
    input->AddScriptedLook({*x, *y});
    // Where the host can run frames, one passes before the command returns; otherwise the drag
    // waits for the next ordinary frame.
    if (console.host().runFrames) console.host().runFrames(1);
    return CommandResult::Ok();
  });

  console.Register("teleport", "X Y Z", "puts the player at a position", [&console](const Console::Args& a) {
    auto x = a.size() == 3 ? Number(a[0]) : std::nullopt;
    auto y = a.size() == 3 ? Number(a[1]) : std::nullopt;
    auto z = a.size() == 3 ? Number(a[2]) : std::nullopt;
    if (!x || !y || !z) return CommandResult::Error("usage: teleport X Y Z");
    GameObject* player = console.ResolveObject("player");
    if (!player) return CommandResult::Error("no player");
    // Only the position changes; the player keeps facing the same way.
    player->transform().SetPosition({*x, *y, *z});
    return CommandResult::Ok();
  });

  console.Register("goto", "NAME", "puts the player at the object's position and rotation", [&console](const Console::Args& a) {
    if (a.size() != 1) return CommandResult::Error("usage: goto NAME");
    GameObject* player = console.ResolveObject("player");
    if (!player) return CommandResult::Error("no player");
    GameObject* target = console.ResolveObject(a[0], true);
    if (!target) return CommandResult::Error("no object " + a[0]);
    // Only the turn about the vertical axis: the player stands upright.
    Vector3 facing = target->transform().eulerAngles();
    // A target with angles (20, 90, 5) leaves the player at (0, 90, 0).
    player->transform().SetPositionAndRotation(target->transform().position(), Quaternion::Euler({0, facing.y, 0}));
    return CommandResult::Ok();
  });
}

}  // namespace platform
