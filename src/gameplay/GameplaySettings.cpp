/*
 * Runs the start-up for the application and keeps one settings component alive across scene loads,
 * with `live` pointing at it. OnCreate decides whether a copy is the kept one; a later copy passes
 * its menu on through TakeUpMenu and destroys itself. What RunOncePerRunStartUp returns decides
 * whether the menu opens normally or with the error window and a disabled start button.
 */
#include "gameplay/GameplaySettings.h"

#include "gameplay/StartUp.h"
#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

namespace {
Ref<GameplaySettings> live;
}

void GameplaySettings::OnCreate() {
  World& world = World::Current();
  if (_isInitialized) {
    // The start-up ran with the first copy; the kept copy serves this menu too.
    if (GameplaySettings* kept = live.Get(); kept && kept != this) kept->TakeUpMenu();
    world.Destroy(gameObject());
    return;
  }
  _isInitialized = true;
  // Only the kept copy carries this mark, so the OnDestroy of a later copy leaves `_isInitialized`
  // and `live` as they are.
  original_ = true;
  live = this;
  world.KeepAcrossLoads(gameObject());
  RunOncePerRunStartUp();
}

// The start-up's result shows once the menu has chosen its language.
void GameplaySettings::OnStart() { TakeUpMenu(); }

// Looks the widgets up by name on each call, because the kept copy outlives the menu it first
// belonged to. A name that is not found leaves that reference unchanged.
void GameplaySettings::TakeUpMenu() {
  World& world = World::Current();
  if (GameObject* window = world.FindIncludingInactive("MessageWindow")) messageWindow = window->GetComponent<CanvasGroup>();
  if (GameObject* text = world.FindIncludingInactive("MessageWindowText")) messageWindowText = text->GetComponent<Text>();
  if (GameObject* start = world.FindIncludingInactive("ButtonStart")) startButton = start->GetComponent<Button>();

  if (!RunOncePerRunStartUp()) {
    OpenMessageWindow(MultiLanguages::Text(TextKey::ERROR_SERVER));
    if (Button* button = startButton.Get()) button->interactable = false;
  }
}

void GameplaySettings::OnDestroy() {
  if (original_) {
    _isInitialized = false;
    live = nullptr;
  }
}

GameplaySettings* GameplaySettings::Instance() { return live.Get(); }

void GameplaySettings::ResetForTest() {
  _isInitialized = false;
  live = nullptr;
}

void GameplaySettings::OpenMessageWindow(std::string text) {
  if (Text* line = messageWindowText.Get()) line->text = std::move(text);
  if (CanvasGroup* window = messageWindow.Get()) {
    window->SetAlpha(1);
    window->blocksRaycasts = true;
    window->interactable = true;
  }
}

void GameplaySettings::CloseMessageWindow() {
  if (CanvasGroup* window = messageWindow.Get()) {
    window->SetAlpha(0);
    // Alpha 0 only hides the window; while it blocked raycasts it would still take clicks meant
    // for the buttons behind it.
    window->blocksRaycasts = false;
    window->interactable = false;
  }
}

void GameplaySettings::Reflect(Reflector<GameplaySettings>& r) {
  r.Field("messageWindow", &GameplaySettings::messageWindow)
      .Field("messageWindowText", &GameplaySettings::messageWindowText)
      .Field("startButton", &GameplaySettings::startButton)
      .Op("OpenMessageWindow", &GameplaySettings::OpenMessageWindow)
      .Op("CloseMessageWindow", &GameplaySettings::CloseMessageWindow);
}

}  // namespace game
