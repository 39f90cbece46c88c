#pragma once
// The interface of the game scene, laid out for a 16:9 landscape phone at the
// reference 1920x1080 and readable in a desktop window: the HUD (health bar
// top left, wave and countdown top centre, money and ammunition top right,
// central message, tutorial line), the kit's on-screen controls with the
// context buttons (nail, shop, secret) and the pause button, the panels (game
// menu with the rating stars, modal window, message window, level-door
// window), the wave panels, the black fade and the loading bar, with the
// interface manager that runs them and the desktop keys that press their
// buttons. The health overlays ("RedScreen", "DirtScreen", "ArrowMedic") come
// with the player's health, the shortcut bar with the player's items.
//
// Every text comes from the text table; the buttons carry the names the
// scripts and the console use ("PauseButton", "ResumeButton", "YesButton"...).

#include "platform/core/Math.h"

namespace platform {
class World;
class GameObject;
class FirstPersonInput;
class Text;
class UiRect;
}  // namespace platform

namespace game {
class GUIManager;
class GameplayManager;
}  // namespace game

namespace content {

struct GameInterface {
  platform::GameObject* canvas = nullptr;
  game::GUIManager* gui = nullptr;
  // The gameplay manager's lines.
  platform::Text* money = nullptr;     // "MoneyText"
  platform::Text* timer = nullptr;     // "TimerText"
  platform::Text* score = nullptr;     // "ScoreText"
  platform::Text* message = nullptr;   // "MessageText" (with a canvas group for its fade)
  platform::Text* tutorial = nullptr;  // "TutorialMessage"
  platform::GameObject* startPanel = nullptr;     // "StartPanel"
  platform::GameObject* completePanel = nullptr;  // "CompletePanel"
  platform::Text* startTitle = nullptr;           // the start banner's title, written as it shows
  /// The player's health bar: background at full width, and its fill.
  platform::UiRect* healthBarBackground = nullptr;  // "HealthBarBG"
  platform::UiRect* healthBar = nullptr;            // "HealthBar"
  /// Where the shops' panels go (hidden with the HUD at the player's death).
  platform::GameObject* shopGroup = nullptr;  // "ShopGroup"
  /// The HUD over the view that hides while a panel is open.
  platform::GameObject* overlays = nullptr;  // "HudOverlays"
};

/// Builds the whole interface on `canvas` (inside a scene build), wiring the
/// touch controls into the player's kit input.
GameInterface BuildGameInterface(platform::World& world, platform::GameObject& canvas,
                                 platform::FirstPersonInput& input);

/// Hands the manager its interface: its lines, the wave panels and the
/// interface manager; and the interface manager its gameplay manager and the
/// shortcut bar "ItemsShortcuts" (built with the player's items). Call once
/// the rest of the scene's interface exists.
void ConnectGameInterface(const GameInterface& hud, game::GameplayManager& manager);

/// The loading bar "LoadingBar" at the bottom centre of `canvas`: its image and
/// state machine stay disabled until the scene loader switches them on, then
/// its fill runs across in a loop while the load waits.
platform::GameObject& BuildLoadingBar(platform::World& world, platform::GameObject& canvas,
                                      platform::Vector2 position, platform::Vector2 size);

}  // namespace content
