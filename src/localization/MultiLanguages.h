#pragma once
// The interface texts of the game in its eight languages, built into the
// program, and the process-wide current language. Every text the game's code
// shows comes from here, named by its key: MultiLanguages::START_GAME().
//
// Main thread only. Texts live for the whole process.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Every text key, in table order.
#define SKORRIN_TEXT_KEYS(X)                                                                          \
  X(START_GAME) X(SETTINGS) X(MORE_GAMES) X(EXIT) X(QUALITY) X(LANGUAGE) X(INVENTORY) X(SHOP)        \
  X(CLOSE) X(PAUSE) X(RESUME) X(MAIN_MENU) X(RESTART_GAME) X(START_MESSAGE) X(SPAWN_MESSAGE)         \
  X(SHOP_MESSAGE) X(GAME_OVER_MESSAGE) X(SKIP) X(TUTORIAL) X(INTERNET_MESSAGE) X(ERROR_MESSAGE)      \
  X(ERROR_SERVER) X(GAME_TUTORIAL_1) X(GAME_TUTORIAL_2) X(GAME_TUTORIAL_3) X(GAME_TUTORIAL_4)        \
  X(GAME_TUTORIAL_5) X(GAME_TUTORIAL_6) X(LEVEL_SHOP_MESSAGE) X(YES) X(NO) X(ZOMBIES)                \
  X(ZOMBIE_COUNT) X(SCORE) X(CURRENT_WAVE) X(RECOVERY) X(SCORE_TABLE) X(RATE_US) X(RATE_YES)         \
  X(RATE_LATER) X(PLANK_SHOP) X(PLANK_0) X(PLANK_1) X(PLANK_2) X(PLANK_3) X(PLANK_4) X(SKINS_SHOP)   \
  X(SKIN_TUTORIAL_1) X(SKIN_TUTORIAL_2) X(WAVE_SURVIVED)                                            \
  X(CONTROLS) X(SOUND) X(DISPLAY) X(LOOK_SENSITIVITY_X) X(LOOK_SENSITIVITY_Y) X(INVERT_Y) X(MOUSE_SMOOTHING) X(AIM_SENSITIVITY) X(AIM_MODE) X(AIM_HOLD) X(AIM_TOGGLE) X(FIELD_OF_VIEW) X(KEY_BINDINGS) X(RESET_KEYS) X(PRESS_KEY) X(KEY_SWAPPED) X(CONTROLLER_SENSITIVITY) X(CONTROLLER_INVERT_Y) X(RUMBLE) X(MASTER_VOLUME) X(MUSIC_VOLUME) X(EFFECTS_VOLUME) X(MUTE) X(FULLSCREEN) X(VSYNC) X(FRAME_RATE_CAP) X(UNLIMITED) X(SHOW_FPS) X(ACTION_MOVE_FORWARD) X(ACTION_MOVE_BACK) X(ACTION_MOVE_LEFT) X(ACTION_MOVE_RIGHT) X(ACTION_JUMP) X(ACTION_RUN) X(ACTION_RELOAD) X(ACTION_AIM) X(ACTION_FIRE) X(ACTION_USE) X(ACTION_HEAL) X(ACTION_SLOT) X(ACTION_NEXT_WEAPON) X(ACTION_PREVIOUS_WEAPON) X(LANGUAGE_HINT) \
  X(SHOP_OWNED) X(SHOP_FULL) X(SHOP_EQUIP) X(SKIN_PARTS)          \
  X(SKIN_DAMAGE) X(SKIN_USE) X(SKIN_COLLECTING) X(ITEM_PISTOL) X(ITEM_KNIFE) X(ITEM_SHOTGUN)           \
  X(ITEM_ASSAULT_RIFLE) X(ITEM_SUBMACHINE_GUN) X(ITEM_HAND_GRENADES) X(ITEM_GRENADE_LAUNCHER)          \
  X(ITEM_FLAMETHROWER) X(ITEM_MINIGUN) X(ITEM_ROCKET_LAUNCHER) X(ITEM_SMOKE_GRENADES)                  \
  X(ITEM_FLASH_GRENADES) X(ITEM_FIRST_AID_KIT) X(SKIN_GOLD_PISTOL) X(SKIN_CARBON_PISTOL)               \
  X(SKIN_CAMO_SMG) X(SKIN_GOLD_SMG) X(SKIN_CAMO_SHOTGUN) X(SKIN_CARBON_SHOTGUN) X(SKIN_CAMO_RIFLE)     \
  X(SKIN_GOLD_RIFLE) X(SKIN_CARBON_RIFLE) X(QUALITY_LOW) X(QUALITY_MEDIUM) X(QUALITY_HIGH)             \
  X(QUALITY_ULTRA) X(PLANK_SELECT) X(KEY_WHEEL_UP) X(KEY_WHEEL_DOWN) \
  X(GAME_TUTORIAL_3_KEYS) X(HINT_MOVE) X(HINT_NAIL) X(HINT_SHOOT) X(HINT_SHOP) X(HINT_HEAL) X(PROGRESS_NOT_SAVED)

enum class TextKey {
#define SKORRIN_TEXT_ENUM(key) key,
  SKORRIN_TEXT_KEYS(SKORRIN_TEXT_ENUM)
#undef SKORRIN_TEXT_ENUM
      Count
};

class MultiLanguages {
 public:
  static constexpr int LanguageCount = 8;
  static constexpr int KeyCount = static_cast<int>(TextKey::Count);

  // Language codes in index order.
  static constexpr std::string_view English = "en";
  static constexpr std::string_view Russian = "ru";
  static constexpr std::string_view Spanish = "es";
  static constexpr std::string_view Deutsch = "de";
  static constexpr std::string_view Portugal = "pt";
  static constexpr std::string_view Korean = "kr";
  static constexpr std::string_view Japanese = "jp";
  static constexpr std::string_view Chinese = "cn";
  static constexpr std::array<std::string_view, LanguageCount> Codes = {English, Russian, Spanish,  Deutsch,
                                                                        Portugal, Korean, Japanese, Chinese};

  /// The current language code. "en" when the program starts.
  static inline std::string Language{English};

  /// The languages' display names, in index order.
  static std::array<std::string, LanguageCount> GetLanguages();
  /// The index of the current code; 0 when it is none of the eight.
  static int GetLanguage();
  /// The code of index 1 to 7; any other index gives "en".
  static void SetLanguage(int language);
  /// Goes up whenever the current language changes: labels on screen compare
  /// it with the one they were written with and write themselves again.
  static int version();

  /// The key's text in the current language (English for an unknown code).
  static const std::string& Text(TextKey key);
  /// The key's text in the language of this index (0..7).
  static const std::string& Text(TextKey key, int language);
  /// `text` as shown in language `from`, in language `to`: a whole text of the
  /// table, or one followed by a number or a price ("Wave: 3", "... for $300?").
  /// Nothing when the text does not come from the table.
  static std::optional<std::string> Retranslate(std::string_view text, int from, int to);
  /// The key's text with "{0}", "{1}", ... replaced by `args` in order (key
  /// names, numbers); a place without an argument stays as it is.
  static std::string Format(TextKey key, std::initializer_list<std::string_view> args);
  /// The key of this name ("START_GAME"), or nothing.
  static std::optional<TextKey> FindKey(std::string_view name);
  static std::string_view KeyName(TextKey key);
  /// The text of the key named `keyName` in the current language, or
  /// `fallback` when no key has that name.
  static std::string TextOf(std::string_view keyName, std::string_view fallback);

#define SKORRIN_TEXT_PROPERTY(key) \
  static const std::string& key() { return Text(TextKey::key); }
  SKORRIN_TEXT_KEYS(SKORRIN_TEXT_PROPERTY)
#undef SKORRIN_TEXT_PROPERTY
};

}  // namespace game
