#pragma once
// The settings component of the application's start: one copy per run, kept
// across scene loads. When created it runs the first-run defaults of the
// store and the balance load (once per run); it owns the menu's message
// window, and when the balance could not be loaded it shows ERROR_SERVER
// there (once the menu has chosen its language) and disables the start
// button, so no game starts without balance tables.
// A later copy (the menu loaded again) removes itself and has the kept one
// take up the new menu's window and start button.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class CanvasGroup;
class Text;
}  // namespace platform

namespace game {

class GameplaySettings : public platform::Component {
  SKORRIN_COMPONENT(GameplaySettings)
 public:
  platform::Ref<platform::CanvasGroup> messageWindow;  // "MessageWindow"
  platform::Ref<platform::Text> messageWindowText;     // "MessageWindowText"
  platform::Ref<platform::Button> startButton;         // "ButtonStart"
  static inline bool _isInitialized = false;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  void OpenMessageWindow(std::string text);
  void CloseMessageWindow();

  /// The kept copy, or null.
  static GameplaySettings* Instance();

  /// Tests only: lets a new world make its own settings component.
  static void ResetForTest();

  static void Reflect(platform::Reflector<GameplaySettings>& r);

 private:
  // Finds the current scene's message window, its text and the start button;
  // after a failed balance load shows the error and disables the button.
  void TakeUpMenu();
  bool original_ = false;
};

}  // namespace game
