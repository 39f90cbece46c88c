/*
 * Grants the starting money behind a stored flag, which is set only after the money.
 */
#include "services/FirstRunMoneyGrant.h"

#include "gameplay/PrefKeys.h"
#include "platform/store/PrefStore.h"

namespace game {

void FirstRunMoneyGrant::OnCreate() {
  if (PlayerInitialized()) return;
  platform::Prefs::SetInt(PrefKeys::PlayerMoney, FirstRunMoney);
  platform::Prefs::SetInt(PrefKeys::PlayerInitialize, 1);
}

}  // namespace game
