#pragma once
// The desktop's action table: which key or mouse input does what. Every place
// that reads a desktop key for a player action, and every prompt that names
// one, asks this table, so a rebinding changes both at once.
//
// One process-wide table; it starts with the defaults. Settings write it, the
// kit reads it every frame.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

enum class InputAction : uint8_t {
  MoveForward, MoveBack, MoveLeft, MoveRight, Jump, Run, Reload, Aim, Fire, Use, Heal, Pause,
  Slot1, Slot2, Slot3, Slot4, Slot5, Slot6, NextWeapon, PreviousWeapon,
  Count
};

/// One physical input: a key, a mouse button or a wheel direction.
struct InputBinding {
  enum class Kind : uint8_t { None, Key, Mouse, WheelUp, WheelDown };
  Kind kind = Kind::None;
  Key key = Key::None;
  MouseButton button = MouseButton::Left;

  static InputBinding OfKey(Key k) { return {Kind::Key, k, MouseButton::Left}; }
  static InputBinding OfMouse(MouseButton b) { return {Kind::Mouse, Key::None, b}; }
  static InputBinding Wheel(bool up) { return {up ? Kind::WheelUp : Kind::WheelDown, Key::None, MouseButton::Left}; }
  bool operator==(const InputBinding&) const = default;
};

class KeyMap {
 public:
  static constexpr size_t ActionCount = static_cast<size_t>(InputAction::Count);

  static InputBinding Get(InputAction action);
  static InputBinding Default(InputAction action);
  /// Binds `action`; returns the other action that already had this input, if any
  /// (the caller decides whether to swap or refuse).
  static std::optional<InputAction> Set(InputAction action, InputBinding binding);
  static void ResetToDefaults();
  /// The action bound to `binding`, if any.
  static std::optional<InputAction> ActionFor(InputBinding binding);

  /// Held now / went down this frame / went up this frame (wheel: moved this frame,
  /// for both "held" and "pressed"). False while a text line has the keyboard.
  static bool Held(InputAction action);
  static bool Pressed(InputAction action);
  static bool Released(InputAction action);

  /// The short name a prompt shows for the input of `action` ("E", "Esc", "Space", "1",
  /// "LMB", "RMB", "Wheel up"); names of keys are the same in every language.
  static std::string Name(InputAction action);
  static std::string Name(InputBinding binding);
  static std::string_view KeyLabel(Key key);
  /// A stable identifier for storing the table ("move_forward", "slot_1", ...).
  static std::string_view ActionId(InputAction action);
  static std::optional<InputAction> ActionFromId(std::string_view id);
  /// The slot action for 0-based slot `index` (0..5).
  static InputAction SlotAction(int index) { return static_cast<InputAction>(static_cast<int>(InputAction::Slot1) + index); }
};

}  // namespace platform
