#pragma once
// The settings component of the menu scene: one copy per application run,
// kept across scene loads. When created it runs the first-run defaults of the
// store and the balance load (once per run); when the balance could not be
// loaded it shows ERROR_SERVER in the message window and disables the start
// button, so no game starts without balance tables.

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
  void OnDestroy() override;

  void OpenMessageWindow(std::string text);
  void CloseMessageWindow();

  /// Tests only: lets a new world make its own settings component.
  static void ResetForTest() { _isInitialized = false; }

  static void Reflect(platform::Reflector<GameplaySettings>& r);

 private:
  bool original_ = false;
};

}  // namespace game
