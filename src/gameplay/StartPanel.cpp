/*
 * Closes a banner by deactivating its whole object, then puts time back to normal speed.
 */
#include "gameplay/StartPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

void startPanel::Ok() {
  gameObject().SetActive(false);
  platform::Time::SetTimeScale(1);
}

void startPanel::Reflect(platform::Reflector<startPanel>& r) { r.Op("Ok", &startPanel::Ok); }

}  // namespace game
