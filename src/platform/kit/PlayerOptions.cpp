/*
 * Holds the player's settings, keeps them within their limits and moves them to and from the
 * preference store. The Fields table drives both Load and Save, so the two agree on each option's
 * key name and number format. Key bindings live in KeyMap rather than in the options object, and
 * are stored beside the options as text through BindingText and BindingFromText. LoudnessFor
 * combines the volume settings into the levels for music and effects.
 */
#include "platform/kit/PlayerOptions.h"

#include <algorithm>
#include <cmath>

#include "platform/store/PrefStore.h"

namespace platform {

namespace {

// std::clamp would let a NaN through, because its comparisons with NaN are false. Infinities take
// the fallback too, instead of ending at a limit.
float ClampOr(float value, float lo, float hi, float fallback) {
  return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

}  // namespace

PlayerOptions& PlayerOptions::Current() {
  static PlayerOptions options;
  return options;
}

// The key map is a separate process-wide table, so resetting the options object alone would leave
// rebindings in place for the next test.
void PlayerOptions::ResetForTest() {
  Current() = PlayerOptions{};
  KeyMap::ResetToDefaults();
}

std::string PlayerOptions::Key(std::string_view name) { return "engine." + std::string(name); }

void PlayerOptions::Clamp() {
  // A fresh object carries the default member values, which serve as the fallbacks below.
  const PlayerOptions d;
  lookSensitivityX = ClampOr(lookSensitivityX, MinSensitivity, MaxSensitivity, d.lookSensitivityX);
  lookSensitivityY = ClampOr(lookSensitivityY, MinSensitivity, MaxSensitivity, d.lookSensitivityY);
  aimSensitivity = ClampOr(aimSensitivity, MinAimSensitivity, MaxAimSensitivity, d.aimSensitivity);
  fieldOfView = ClampOr(fieldOfView, MinFieldOfView, MaxFieldOfView, d.fieldOfView);
  controllerSensitivity = ClampOr(controllerSensitivity, MinSensitivity, MaxSensitivity, d.controllerSensitivity);
  masterVolume = ClampOr(masterVolume, 0, 1, d.masterVolume);
  musicVolume = ClampOr(musicVolume, 0, 1, d.musicVolume);
  effectsVolume = ClampOr(effectsVolume, 0, 1, d.effectsVolume);
  // Integers have no NaN, so a plain clamp is enough: a stored width of 100 becomes 320.
  windowWidth = std::clamp(windowWidth, 320, 16384);
  windowHeight = std::clamp(windowHeight, 240, 16384);
  // The cap must be one of the listed values. Anything else goes back to the default, not to the
  // nearest entry.
  if (std::find(std::begin(FrameRateCaps), std::end(FrameRateCaps), frameRateCap) == std::end(FrameRateCaps))
    frameRateCap = d.frameRateCap;
}

namespace {

// Every stored option: its key name, its member and how it is stored.
struct Field {
  // A row sets one of the four member pointers and leaves the rest null. Load and Save test each
  // pointer to learn the format.
  const char* name;
  float PlayerOptions::*fraction = nullptr;  // hundredths
  bool PlayerOptions::*flag = nullptr;
  int PlayerOptions::*whole = nullptr;
  float PlayerOptions::*wholeFloat = nullptr;  // a float stored as a whole number
};
// The initialisers are positional, so a nullptr skips each earlier format: window_width skips two
// to reach whole. An option without a row here is neither saved nor loaded, and a renamed key no
// longer finds its old value.
constexpr Field Fields[] = {
    {"look_sensitivity_x", &PlayerOptions::lookSensitivityX},
    {"look_sensitivity_y", &PlayerOptions::lookSensitivityY},
    {"invert_y", nullptr, &PlayerOptions::invertY},
    {"mouse_smoothing", nullptr, &PlayerOptions::mouseSmoothing},
    {"aim_sensitivity", &PlayerOptions::aimSensitivity},
    {"hold_to_aim", nullptr, &PlayerOptions::holdToAim},
    {"field_of_view", nullptr, nullptr, nullptr, &PlayerOptions::fieldOfView},
    {"controller_sensitivity", &PlayerOptions::controllerSensitivity},
    {"controller_invert_y", nullptr, &PlayerOptions::controllerInvertY},
    {"rumble", nullptr, &PlayerOptions::rumble},
    {"master_volume", &PlayerOptions::masterVolume},
    {"music_volume", &PlayerOptions::musicVolume},
    {"effects_volume", &PlayerOptions::effectsVolume},
    {"mute", nullptr, &PlayerOptions::mute},
    {"fullscreen", nullptr, &PlayerOptions::fullscreen},
    {"window_width", nullptr, nullptr, &PlayerOptions::windowWidth},
    {"window_height", nullptr, nullptr, &PlayerOptions::windowHeight},
    {"vsync", nullptr, &PlayerOptions::vsync},
    {"frame_rate_cap", nullptr, nullptr, &PlayerOptions::frameRateCap},
    {"show_fps", nullptr, &PlayerOptions::showFps},
};

// For MoveForward this gives "engine.key.move_forward".
std::string ActionKeyName(InputAction action) {
  return PlayerOptions::Key("key." + std::string(KeyMap::ActionId(action)));
}

}  // namespace

// Everything starts from the defaults, so an option absent from the store gets its default and not
// the value it had before the call.
void PlayerOptions::Load(const PrefStore& store) {
  *this = PlayerOptions{};
  for (const Field& f : Fields) {
    const std::string key = Key(f.name);
    if (!store.Exists(key)) continue;
    const int32_t v = store.GetInt(key);
    // Undoes the scaling in Save: 0.25 is stored as 25 and read back as 0.25. Digits beyond
    // hundredths are lost.
    if (f.fraction) this->*f.fraction = static_cast<float>(v) / 100.0f;
    if (f.flag) this->*f.flag = v == 1;
    if (f.whole) this->*f.whole = v;
    if (f.wholeFloat) this->*f.wholeFloat = static_cast<float>(v);
  }
  // Stored numbers may lie outside the limits, so they are checked only after all fields are read.
  Clamp();
  KeyMap::ResetToDefaults();
  for (size_t i = 0; i < KeyMap::ActionCount; ++i) {
    const auto action = static_cast<InputAction>(i);
    if (!store.Exists(ActionKeyName(action))) continue;
    // Text that cannot be parsed leaves the default binding. The conflict returned by Set is
    // ignored, so two actions saved with the same input both keep it.
    if (auto binding = BindingFromText(store.GetString(ActionKeyName(action)))) KeyMap::Set(action, *binding);
  }
}

void PlayerOptions::Save(PrefStore& store) const {
  for (const Field& f : Fields) {
    int32_t v = 0;
    if (f.fraction) v = static_cast<int32_t>(std::lround(this->*f.fraction * 100));
    if (f.flag) v = this->*f.flag ? 1 : 0;
    if (f.whole) v = this->*f.whole;
    // Rounded to the nearest whole number, so 67.6 is stored as 68.
    if (f.wholeFloat) v = static_cast<int32_t>(std::lround(this->*f.wholeFloat));
    store.SetInt(Key(f.name), v);
  }
  for (size_t i = 0; i < KeyMap::ActionCount; ++i) {
    const auto action = static_cast<InputAction>(i);
    // An unbound action is written as "none" and not left out, because Load would give a missing
    // entry its default binding again.
    store.SetString(ActionKeyName(action), BindingText(KeyMap::Get(action)));
  }
}

std::string PlayerOptions::BindingText(InputBinding binding) {
  using Kind = InputBinding::Kind;
  switch (binding.kind) {
    case Kind::None: return "none";
    case Kind::Key: return "key:" + std::string(KeyMap::KeyLabel(binding.key));
    case Kind::Mouse:
      return binding.button == MouseButton::Left    ? "mouse:left"
             : binding.button == MouseButton::Right ? "mouse:right"
                                                    : "mouse:middle";
    case Kind::WheelUp: return "wheel:up";
    case Kind::WheelDown: return "wheel:down";
  }
  return "none";
}

// Must accept every form BindingText writes, so a new kind of binding needs a line in both.
std::optional<InputBinding> PlayerOptions::BindingFromText(std::string_view text) {
  if (text == "none") return InputBinding{};
  if (text == "mouse:left") return InputBinding::OfMouse(MouseButton::Left);
  if (text == "mouse:right") return InputBinding::OfMouse(MouseButton::Right);
  if (text == "mouse:middle") return InputBinding::OfMouse(MouseButton::Middle);
  if (text == "wheel:up") return InputBinding::Wheel(true);
  if (text == "wheel:down") return InputBinding::Wheel(false);
  if (text.starts_with("key:")) {
    const std::string_view name = text.substr(4);
    // Searches the labels for the key, so "key:R" finds Key::R. The enum is written platform::Key
    // because inside this class plain Key means the member function that builds store names.
    for (int k = static_cast<int>(platform::Key::A); k < static_cast<int>(platform::Key::Count); ++k)
      if (KeyMap::KeyLabel(static_cast<platform::Key>(k)) == name) return InputBinding::OfKey(static_cast<platform::Key>(k));
  }
  return std::nullopt;
}

// Master scales both levels: master 0.5 with music 0.8 gives 0.4. Quiet or mute silences both
// without touching the stored volumes, so they return unchanged afterwards.
Loudness LoudnessFor(const PlayerOptions& options, bool quiet) {
  if (quiet || options.mute) return {0, 0};
  return {options.masterVolume * options.musicVolume, options.masterVolume * options.effectsVolume};
}

}  // namespace platform
