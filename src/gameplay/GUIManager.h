#pragma once
// The interface manager of the game scene. It shows and hides the on-screen
// controls, opens and closes every panel (game menu, modal window, message
// window, level-door window and the shops' panels) through their animation
// state machines, pauses the game while a panel that asks for it is open,
// keeps the ammunition texts current, offers the level-door purchase,
// restarts the game scene or returns to the menu, and serves the rating
// stars and link buttons.
//
// Panel contract: each panel's state machine has the bool parameter "Open";
// layer 0 plays the state "Opening" while the panel opens and reaches
// "Closing" when it has closed. Opening a panel takes control away from the
// player; closing one gives it back.
//
// Lives as long as the game scene; every reference is a Ref to a scene object
// and each use is guarded. Main thread only.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class Animator;
class Button;
class CanvasGroup;
class FirstPersonController;
class Text;
}  // namespace platform

namespace game {

class GameplayManager;
class LoadingScene;
class Translate;

class GUIManager : public platform::Component {
  SKORRIN_COMPONENT(GUIManager)
 public:
  /// Names of controls that are shown only under a flag.
  static constexpr const char* ZoomButtonName = "ZoomButton";
  static constexpr const char* ReloadButtonName = "ReloadButton";
  static constexpr const char* ShopButtonName = "ShopButton";

  /// The panels; while any of them is active the controls stay hidden.
  std::vector<platform::Ref<platform::GameObject>> panels;
  /// The on-screen controls; their objects are switched on and off.
  std::vector<platform::Ref<platform::CanvasGroup>> playerControls;
  platform::Ref<platform::CanvasGroup> itemsShortcuts;  // the shortcut bar
  platform::Ref<platform::CanvasGroup> playerHUD;       // the head-up display
  platform::Ref<platform::CanvasGroup> shop;            // the shops' interface group
  /// The HUD drawn over the view (tutorial line, central message, arrows,
  /// damage markers, floating texts): one group under the panels, faded out
  /// and transparent to the pointer while a panel is open. Floating texts and
  /// indicators later put on the canvas are moved into it.
  platform::Ref<platform::CanvasGroup> hudOverlays;
  platform::Ref<platform::Animator> gameMenu;
  platform::Ref<platform::Animator> modalWindow;  // game over and restart
  platform::Ref<platform::Animator> messageWindow;
  platform::Ref<platform::Animator> levelShopWindow;  // the level-door purchase
  platform::Ref<platform::Text> modalWindowText;
  platform::Ref<platform::Text> messageWindowText;
  platform::Ref<platform::Text> levelShopWindowText;
  /// The level-door window's yes button; its one click handler buys the door
  /// whose trigger opened the window.
  platform::Ref<platform::Button> yesButton;
  platform::Ref<platform::Text> totalAmmoText;  // reserve rounds of the held weapon
  platform::Ref<platform::Text> ammoLeftText;   // rounds in the magazine
  platform::Ref<platform::Button> buttonRate;   // the rating window's confirm button
  std::vector<platform::Ref<platform::Button>> starButton;  // the rating stars, in order
  /// Values last shown; -1 after the texts were cleared.
  int tempAmmoInPack = 0;
  int tempAmmoInMag = 0;
  /// The held weapon shows ammunition texts (set by the weapon switcher).
  bool showAmmoText = false;
  /// The held weapon uses the zoom and reload buttons (set by the weapon switcher).
  bool showButtons = false;
  /// The player stands at a shop (set by the shops' triggers).
  bool showShopButton = false;
  /// The shop place whose trigger last showed the shop button; only its leave hides it.
  platform::Ref<platform::Component> shopButtonOwner;
  /// The scene loader that runs the scene changes (kept across loads), found when created.
  platform::Ref<LoadingScene> loadingScene;
  /// The text binder, found when created; each panel's texts are bound when it opens.
  platform::Ref<Translate> translate;
  /// Found when created (the live manager is taken again if this one is gone).
  platform::Ref<GameplayManager> gameManager;
  /// The kit's controller on the object tagged "Player", found when created.
  platform::Ref<platform::FirstPersonController> playerController;

  void OnCreate() override;
  void OnLateUpdate() override;
  /// Losing the focus opens the pause menu, or, with a panel already open,
  /// stops the game's time until the focus comes back (no second panel).
  void OnApplicationFocus(bool focused) override;

  // --- controls and texts ----------------------------------------------------------
  /// Shows the magazine and reserve when the held weapon uses them; a text is
  /// rewritten only when its value changed.
  void ShowAmmo(int currentAmmoInPack, int currentAmmoInMag);
  /// Unless a panel is open, shows the controls, hiding zoom and reload
  /// without `showButtons` and the shop button without `showShopButton`.
  void ShowGUI();
  /// Hides the controls; with `items` also the shortcut bar, the HUD and the
  /// shop group (the player's death: nothing shows those again in this scene).
  void HideGUI(bool items);
  bool IsPanelOpened() const;

  // --- panels --------------------------------------------------------------------------
  /// Opens a panel: activates it, sets "Open" and, with `needPause`, pauses
  /// one step after its "Opening" state is left (only if it is still open).
  /// Control is taken away from the player in every case. Panels never stack:
  /// one already open is put aside (hidden) and comes back when this one has
  /// closed; the modal window puts every other away for good, and nothing
  /// opens over it.
  void EnablePanel(platform::Animator* animation, bool needPause);
  /// Closes a panel: clears "Open", deactivates it once "Closing" is reached
  /// and shows the controls. Control is given back in every case; the time
  /// scale is left to the caller.
  void DisablePanel(platform::Animator* animation);
  void OpenMenu();
  void CloseMenu();
  void OpenModalWindow(bool needPause, std::string text);
  void CloseModalWindow();
  void OpenMessageWindow(bool needPause, std::string text);
  void CloseMessageWindow();
  void OpenLevelShopWindow(std::string text);
  void CloseLevelShopWindow();
  /// Points the yes button at buying `levelIndex`'s door, interactable only
  /// when the money suffices now. An index that names no level leaves it
  /// disabled with no handler.
  void SetButtonListener(int levelIndex);

  // --- scene changes -----------------------------------------------------------------
  void ExitToMainMenu();
  /// With `needClear`: reloads the game scene at level 0 from the stored progress.
  void RestartGame(bool needClear);
  void RestartGameScene();

  // --- rating and links ----------------------------------------------------------------
  /// Lights the first `rate` stars (at most as many as exist) and dims the rest.
  void ClickStart(int rate);
  /// Opens an http or https address in the system browser; anything else opens nothing.
  bool OpenLink(std::string link);

  /// The game's time scale (0 while a pausing panel is open), for the console.
  float timeScale() const;

  /// The manager of the scene: `gameManager`, else the live instance.
  GameplayManager* manager();

  static void Reflect(platform::Reflector<GUIManager>& r);

 private:
  bool focusPaused_ = false;    // the time scale was stopped by a focus loss
  float focusTimeScale_ = 1;    // and was this before
  platform::Sequence OpenSequence(platform::Ref<platform::Animator> animation, bool needPause);
  platform::Sequence CloseSequence(platform::Ref<platform::Animator> animation);
  void Closed(platform::GameObject& panel);
  void AdoptOverlays();
  /// Panels hidden under the one open, the last put aside last.
  std::vector<platform::Ref<platform::GameObject>> setAside_;
  void SetControl(bool on);
  // Loads through the scene loader (its bar and its wait), at time scale 1.
  void LoadScene(const char* scene, bool needAd);
  Translate* binder();
  // Console wrappers for animators given by object name.
  void EnablePanelNamed(std::string panel, bool needPause);
  void DisablePanelNamed(std::string panel);
};

}  // namespace game
