#pragma once
// The one text binder of a run: chooses the interface language at the first
// start and writes localized texts into the named text widgets of the open
// panel. The first copy survives scene loads; later copies remove themselves.
// Each binding operation belongs to one panel and is called right after the
// panel is shown, because names are found only among active objects. When one
// of a panel's names is missing none of its texts is set.

#include <string_view>
#include <utility>

#include "localization/MultiLanguages.h"
#include "platform/core/Component.h"

namespace game {

class Translate : public platform::Component {
  SKORRIN_COMPONENT(Translate)
 public:
  /// True once a copy has taken the role of the single binder.
  static inline bool _isInitialized = false;
  /// The binder that took the role (null once it is gone).
  static Translate* Current();

  void OnCreate() override;
  void OnDestroy() override;

  /// The stored "Language", or Chinese (stored as 7) on a new installation.
  void InitializeLanguage();

  void TranslateMenu();
  void TranslateShop();
  void TranslateInGameMenu();
  void TranslateModalWindow();
  void TranslateTutorial();
  void TranslateLevelShopWindow();
  void TranslateRateWindow();
  void TranslatePlankShop();
  void TranslateSkinsShop();

  /// Binds scene object names to keys; false (and nothing set) when a name is
  /// not found among the active objects.
  static bool Bind(std::initializer_list<std::pair<std::string_view, TextKey>> bindings);

  /// Switches the language and writes every text of the current scene that
  /// came from the table again in it (shown or not): panels, the HUD's
  /// numbered lines, the tutorial line, messages. Labels bound to a key
  /// rewrite themselves as well. Stores the choice as "Language".
  static void ChangeLanguage(int language);

  /// Tests only: forgets the binder of an earlier world.
  static void ResetForTest();

  static void Reflect(platform::Reflector<Translate>& r);

 private:
  static inline platform::Ref<Translate> current_;
};

}  // namespace game
