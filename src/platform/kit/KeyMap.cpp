/*
 * Keeps one process-wide array of input bindings, indexed by action, and answers every question
 * about it. Reads and writes go through Table(), which fills the array from the defaults on first
 * use. Held, Pressed and Released share Query, which looks up the action's binding and passes the
 * question to Input according to the binding's kind. The label and id functions supply the text
 * shown in prompts and the text under which the player options store the table.
 */
#include "platform/kit/KeyMap.h"

namespace platform {

namespace {

using Kind = InputBinding::Kind;

// Indexed by InputAction, so the order must match the enum: Slot1 has the value 12 and entry 12 is
// "slot_1". The ids also become part of the stored preference names, so after renaming one, a
// binding saved under the old id is no longer found.
constexpr std::array<std::string_view, KeyMap::ActionCount> Ids = {
    "move_forward", "move_back", "move_left", "move_right", "jump", "run", "reload", "aim",
    "fire", "use", "heal", "pause", "slot_1", "slot_2", "slot_3", "slot_4", "slot_5", "slot_6",
    "next_weapon", "previous_weapon"};

InputBinding DefaultFor(InputAction action) {
  switch (action) {
    case InputAction::MoveForward: return InputBinding::OfKey(Key::W);
    case InputAction::MoveBack: return InputBinding::OfKey(Key::S);
    case InputAction::MoveLeft: return InputBinding::OfKey(Key::A);
    case InputAction::MoveRight: return InputBinding::OfKey(Key::D);
    case InputAction::Jump: return InputBinding::OfKey(Key::Space);
    case InputAction::Run: return InputBinding::OfKey(Key::LeftShift);
    case InputAction::Reload: return InputBinding::OfKey(Key::R);
    case InputAction::Aim: return InputBinding::OfMouse(MouseButton::Right);
    case InputAction::Fire: return InputBinding::OfMouse(MouseButton::Left);
    case InputAction::Use: return InputBinding::OfKey(Key::E);
    case InputAction::Heal: return InputBinding::OfKey(Key::H);
    case InputAction::Pause: return InputBinding::OfKey(Key::Escape);
    case InputAction::Slot1: return InputBinding::OfKey(Key::Digit1);
    case InputAction::Slot2: return InputBinding::OfKey(Key::Digit2);
    case InputAction::Slot3: return InputBinding::OfKey(Key::Digit3);
    case InputAction::Slot4: return InputBinding::OfKey(Key::Digit4);
    case InputAction::Slot5: return InputBinding::OfKey(Key::Digit5);
    case InputAction::Slot6: return InputBinding::OfKey(Key::Digit6);
    case InputAction::NextWeapon: return InputBinding::Wheel(false);
    case InputAction::PreviousWeapon: return InputBinding::Wheel(true);
    // Count is not an action. It leaves the switch, like a value outside the enum, and gets the
    // unbound binding returned below.
    case InputAction::Count: break;
  }
  return {};
}

std::array<InputBinding, KeyMap::ActionCount> MakeDefaults() {
  std::array<InputBinding, KeyMap::ActionCount> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = DefaultFor(static_cast<InputAction>(i));
  return table;
}

// The local static is built at the first call, so even code running during static initialisation
// finds a filled table. Returning a reference is what lets Set and ResetToDefaults change the
// shared copy.
std::array<InputBinding, KeyMap::ActionCount>& Table() {
  static std::array<InputBinding, KeyMap::ActionCount> table = MakeDefaults();
  return table;
}

size_t IndexOf(InputAction action) { return static_cast<size_t>(action); }
// The enum's underlying type is unsigned, so one comparison is enough: -1 cast to InputAction
// becomes 255 and is rejected.
bool Valid(InputAction action) { return IndexOf(action) < KeyMap::ActionCount; }

}  // namespace

InputBinding KeyMap::Get(InputAction action) { return Valid(action) ? Table()[IndexOf(action)] : InputBinding{}; }
InputBinding KeyMap::Default(InputAction action) { return DefaultFor(action); }

// The new binding is stored even when another action already has it, and that action keeps its
// own. With the defaults, Set(Reload, E) returns Use and leaves both on E until the caller changes
// one. If several others share the input, the one latest in the enum is returned.
std::optional<InputAction> KeyMap::Set(InputAction action, InputBinding binding) {
  if (!Valid(action)) return std::nullopt;
  std::optional<InputAction> other;
  // Any number of actions may be unbound, so None is not treated as a conflict.
  if (binding.kind != Kind::None)
    for (size_t i = 0; i < ActionCount; ++i)
      if (i != IndexOf(action) && Table()[i] == binding) other = static_cast<InputAction>(i);
  Table()[IndexOf(action)] = binding;
  return other;
}

void KeyMap::ResetToDefaults() { Table() = MakeDefaults(); }

std::optional<InputAction> KeyMap::ActionFor(InputBinding binding) {
  // Unbound actions hold an equal None binding, so without this test the search would return the
  // first of them. For an input shared by several actions the earliest in the enum wins.
  if (binding.kind == Kind::None) return std::nullopt;
  for (size_t i = 0; i < ActionCount; ++i)
    if (Table()[i] == binding) return static_cast<InputAction>(i);
  return std::nullopt;
}

namespace {
enum class Phase { Held, Pressed, Released };

bool Query(InputAction action, Phase phase) {
  if (!Valid(action) || Input::keyboardCaptured()) return false;
  const InputBinding b = Table()[IndexOf(action)];
  switch (b.kind) {
    case Kind::None: return false;
    case Kind::Key:
      return phase == Phase::Held ? Input::GetKey(b.key)
             : phase == Phase::Pressed ? Input::GetKeyDown(b.key) : Input::GetKeyUp(b.key);
    case Kind::Mouse:
      return phase == Phase::Held ? Input::GetMouseButton(b.button)
             : phase == Phase::Pressed ? Input::GetMouseButtonDown(b.button) : Input::GetMouseButtonUp(b.button);
    // A scroll has no release, so an action that waits for Released does not fire while it is
    // bound to the wheel.
    case Kind::WheelUp: return phase != Phase::Released && Input::mouseScroll() > 0;
    case Kind::WheelDown: return phase != Phase::Released && Input::mouseScroll() < 0;
  }
  return false;
}
}  // namespace

bool KeyMap::Held(InputAction action) { return Query(action, Phase::Held); }
bool KeyMap::Pressed(InputAction action) { return Query(action, Phase::Pressed); }
bool KeyMap::Released(InputAction action) { return Query(action, Phase::Released); }

// The labels are also what PlayerOptions writes for a bound key and searches when loading, so
// changing one makes bindings stored with the old label unreadable.
std::string_view KeyMap::KeyLabel(Key key) {
  static constexpr std::string_view Named[] = {
      "Space", "Enter", "Esc", "Backspace", "Tab", "Shift", "Right Shift", "Ctrl", "Right Ctrl",
      "Alt", "Right Alt", "Up", "Down", "Left", "Right", "`", "Delete", "Home", "End",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  static constexpr std::string_view Letters[] = {
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static constexpr std::string_view Digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // Catches a key added to or removed from the enum without its label here. It compares only the
  // counts, so the order of Named still has to be kept in step with the enum by hand.
  static_assert(std::size(Named) == static_cast<size_t>(Key::Count) - static_cast<size_t>(Key::Space));
  // Each range is indexed by the distance from its first key: Key::C is 2 past Key::A and gives
  // Letters[2], "C". A key outside the three ranges gets an empty label.
  const int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return Letters[k - static_cast<int>(Key::A)];
  if (key >= Key::Digit0 && key <= Key::Digit9) return Digits[k - static_cast<int>(Key::Digit0)];
  if (key >= Key::Space && key < Key::Count) return Named[k - static_cast<int>(Key::Space)];
  return "";
}

std::string KeyMap::Name(InputBinding binding) {
  switch (binding.kind) {
    case Kind::None: return "";
    case Kind::Key: return std::string(KeyLabel(binding.key));
    case Kind::Mouse:
      return binding.button == MouseButton::Left ? "LMB" : binding.button == MouseButton::Right ? "RMB" : "MMB";
    case Kind::WheelUp: return "Wheel up";
    case Kind::WheelDown: return "Wheel down";
  }
  return "";
}

std::string KeyMap::Name(InputAction action) { return Name(Get(action)); }

std::string_view KeyMap::ActionId(InputAction action) { return Valid(action) ? Ids[IndexOf(action)] : ""; }

// The match is exact, including case. An unknown id gives nullopt, so a caller can tell it from a
// real action.
std::optional<InputAction> KeyMap::ActionFromId(std::string_view id) {
  for (size_t i = 0; i < ActionCount; ++i)
    if (Ids[i] == id) return static_cast<InputAction>(i);
  return std::nullopt;
}

}  // namespace platform
