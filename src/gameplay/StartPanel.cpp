/*
 * Times a banner from the moment its object is enabled and switches the object off when the time
 * is up or a panel opens.
 */
#include "gameplay/StartPanel.h"

#include <string>

#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace game {

void startPanel::OnEnable() {
  shown_ = 0;
  // The found manager is kept between showings and looked up again only while the reference is
  // empty.
  if (!gui_) gui_ = platform::Ref<GUIManager>(platform::FindObjectOfType<GUIManager>());
  platform::Text* title = waveTitle.Get();
  // Without a title or a manager the text is left as it was.
  if (const GameplayManager* manager = GameplayManager::instantiate.Get(); title && manager)
    title->text = MultiLanguages::CURRENT_WAVE() + " " + std::to_string(manager->currentWave);
}

void startPanel::OnUpdate() {
  shown_ += platform::Time::deltaTime();
  // With no GUIManager found, the time alone ends the banner.
  const GUIManager* gui = gui_.Get();
  // A banner never lies over a shop, the menu or the death window.
  if (shown_ >= showSeconds || (gui && gui->IsPanelOpened())) gameObject().SetActive(false);
}

void startPanel::Ok() {
  gameObject().SetActive(false);
  platform::Time::SetTimeScale(1);
}

void startPanel::Reflect(platform::Reflector<startPanel>& r) {
  r.Field("showSeconds", &startPanel::showSeconds)
      .Field("waveTitle", &startPanel::waveTitle)
      .Property("shownSeconds", &startPanel::shownSeconds)
      .Op("Ok", &startPanel::Ok);
}

}  // namespace game
