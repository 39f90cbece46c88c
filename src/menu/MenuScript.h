#pragma once
// The main menu's panels and buttons. Both panels park off-screen at x = -600
// with their content invisible; the main menu then slides in and fades in.
// Settings and main menu swap by sliding. A new slide of a panel stops the
// slide that panel was still running, so tapping back mid-swap never leaves
// two slides fighting over one panel.
//
// Start loads "GameScene" through the scene loader (its loading bar and its
// wait); messages go to the settings component's message window.

#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"

namespace game {

class GameplaySettings;
class LoadingScene;
class Translate;
class PromoSDK;

class MenuScript : public platform::Component {
  SKORRIN_COMPONENT(MenuScript)
 public:
  static constexpr float ParkedX = -600;
  static constexpr float SlideStep = 10;
  static constexpr float FadeStep = 0.03f;
  static constexpr double StepSeconds = 0.005;

  float mainStartPosition = 0;
  float settingsStartPosition = 0;
  platform::Ref<LoadingScene> loadingScene;
  platform::Ref<platform::GameObject> mainMenu;
  platform::Ref<platform::GameObject> settingsMenu;
  platform::Ref<Translate> translate;
  platform::Ref<GameplaySettings> gameplaySettings;
  platform::Ref<PromoSDK> promoSDK;
  /// A settings screen that opens over the menu (true) and closes (false)
  /// instead of the sliding settings panel, when the scene has one.
  std::function<void(bool open)> settingsScreen;

  void OnCreate() override;
  void OnStart() override;

  void StartGame();
  void ExitGame();
  void ShowSettings();
  void HideSettings();
  void OpenURL();
  void ShowMessage(std::string message);

  /// Parks the panel at x = -600 with its content invisible; returns its x before.
  float GetStartPosition(platform::GameObject& panel);
  /// Starts a slide of `panel` in (to `startPosition`, then fading in) or out,
  /// stopping the slide that panel was running.
  void StartShowPanel(platform::GameObject& panel, float startPosition, bool alpha);
  void StartHidePanel(platform::GameObject& panel, bool alpha);
  platform::Sequence ShowPanel(platform::Ref<platform::GameObject> panel, float startPosition, bool alpha);
  platform::Sequence HidePanel(platform::Ref<platform::GameObject> panel, bool alpha);

  static void Reflect(platform::Reflector<MenuScript>& r);

 private:
  std::map<const platform::GameObject*, platform::SequenceId> slides_;
};

}  // namespace game
