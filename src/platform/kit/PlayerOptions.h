#pragma once
// The player's own settings of the engine: look, aim, sound and display, and
// the key table. One process-wide set; the settings screen changes it and
// calls Save, the kit, the audio system and the window read it every frame, so
// a change is felt at once.
//
// Stored in the preference store under keys of the engine's own ("engine." and
// a name), apart from the game's keys. Fractions are stored as hundredths.
// Load clamps every stored value into its range, so a hand-edited store cannot
// give a zero sensitivity or a field of view of 300 degrees.

#include <optional>
#include <string>
#include <string_view>

#include "platform/kit/KeyMap.h"

namespace platform {

class PrefStore;

struct PlayerOptions {
  // --- controls ---
  /// Multipliers of the kit's look speed, 0.1 to 5.
  float lookSensitivityX = 1.0f;
  float lookSensitivityY = 1.0f;
  bool invertY = false;
  /// Mouse smoothing: the view eases after the mouse instead of following each count.
  bool mouseSmoothing = false;
  /// Look speed while aimed, as a part of the normal speed (0.1 to 1.5).
  float aimSensitivity = 0.6f;
  /// Aim while the aim input is held (true) or toggle it with each press (false).
  bool holdToAim = false;
  /// The world camera's field of view, 60 to 100 degrees.
  float fieldOfView = 60;
  /// The controller's right-stick look speed multiplier and its own inversion.
  float controllerSensitivity = 1.0f;
  bool controllerInvertY = false;
  /// Controller rumble when the player is hurt (where the pad has a motor).
  bool rumble = true;

  // --- sound (0 to 1) ---
  float masterVolume = 1.0f;
  float musicVolume = 0.8f;
  float effectsVolume = 1.0f;
  bool mute = false;

  // --- display ---
  bool fullscreen = false;
  /// The window's size in screen points, kept while in a window.
  int windowWidth = 1280;
  int windowHeight = 720;
  bool vsync = true;
  /// Frames per second at most; 0 unlimited.
  int frameRateCap = 0;
  bool showFps = false;

  static constexpr float MinSensitivity = 0.1f, MaxSensitivity = 5.0f;
  static constexpr float MinAimSensitivity = 0.1f, MaxAimSensitivity = 1.5f;
  static constexpr float MinFieldOfView = 60, MaxFieldOfView = 100;
  /// The frame-rate caps offered, in order; 0 is unlimited.
  static constexpr int FrameRateCaps[] = {30, 60, 120, 0};

  /// The process-wide options the engine reads.
  static PlayerOptions& Current();
  /// Every value back to its default (the key table too).
  static void ResetForTest();

  /// Reads every stored value (missing ones keep their defaults) and the key
  /// table. Out-of-range values are clamped, unknown key names ignored.
  void Load(const PrefStore& store);
  void Save(PrefStore& store) const;
  /// Brings every value into its range (NaN gives the default).
  void Clamp();

  /// The store key of an option ("engine." + name).
  static std::string Key(std::string_view name);

  /// The key table's text form of one binding ("key:W", "mouse:right",
  /// "wheel:up", "none"), and back (nothing for an unknown text).
  static std::string BindingText(InputBinding binding);
  static std::optional<InputBinding> BindingFromText(std::string_view text);
};

/// Volume of the music and of everything else after the player's settings
/// and the focus: what the audio system multiplies each voice by.
struct Loudness {
  float music = 1, effects = 1;
};
/// The loudness from `options`; `quiet` (focus lost, hidden) silences both.
Loudness LoudnessFor(const PlayerOptions& options, bool quiet);

}  // namespace platform
