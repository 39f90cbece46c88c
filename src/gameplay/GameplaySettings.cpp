/*
 * Sets up the one settings object, finds its widgets by name and runs the start-up step. The
 * static flag lets a single copy through, and `original_` remembers which copy set it. Opening and
 * closing the window only change its canvas group, so the object itself stays as it is.
 */
#include "gameplay/GameplaySettings.h"

#include "gameplay/StartUp.h"
#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

void GameplaySettings::OnCreate() {
  World& world = World::Current();
  if (_isInitialized) {
    world.Destroy(gameObject());
    return;
  }
  _isInitialized = true;
  // Reached only past the duplicate check, so a duplicate being destroyed leaves the static flag
  // set in OnDestroy.
  original_ = true;
  world.KeepAcrossLoads(gameObject());

  // The widgets are looked up before the start-up step because its failure path already writes to
  // them.
  if (GameObject* window = world.FindIncludingInactive("MessageWindow")) messageWindow = window->GetComponent<CanvasGroup>();
  if (GameObject* text = world.FindIncludingInactive("MessageWindowText")) messageWindowText = text->GetComponent<Text>();
  if (GameObject* start = world.FindIncludingInactive("ButtonStart")) startButton = start->GetComponent<Button>();

  if (!RunOncePerRunStartUp()) {
    OpenMessageWindow(MultiLanguages::Text(TextKey::ERROR_SERVER));
    if (Button* button = startButton.Get()) button->interactable = false;
  }
}

void GameplaySettings::OnDestroy() {
  if (original_) _isInitialized = false;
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
    // Raycasts and interaction go off along with the alpha, since a fully transparent group could
    // otherwise still take clicks.
    window->SetAlpha(0);
    window->blocksRaycasts = false;
    window->interactable = false;
  }
}

void GameplaySettings::Reflect(Reflector<GameplaySettings>& r) {
  r.Field("messageWindow", &GameplaySettings::messageWindow)
      .Field("startButton", &GameplaySettings::startButton)
      .Op("OpenMessageWindow", &GameplaySettings::OpenMessageWindow)
      .Op("CloseMessageWindow", &GameplaySettings::CloseMessageWindow);
}

}  // namespace game
