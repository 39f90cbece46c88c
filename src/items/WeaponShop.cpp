/*
 * Passes start and trigger events to the shared shop-place functions, and opens or closes the shop
 * panel through the GUI manager. isShoping records which of the two was asked for last. The money
 * operations end in an error message and change no balance.
 */
#include "items/WeaponShop.h"

#include "gameplay/ShopPlace.h"

#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "localization/MultiLanguages.h"
#include "localization/Translate.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

namespace {
// Prefers the published instance and searches the world only when that reference is empty.
GameplayManager* FindGameplay() {
  if (GameplayManager* m = GameplayManager::instantiate.Get()) return m;
  return World::Current().FindObjectOfType<GameplayManager>();
}
}  // namespace

void WeaponShop::OnStart() {
  StartShopPlace(*this);
  gameManager = FindGameplay();
  translate = Translate::Current();
}

void WeaponShop::OnTriggerEnter(Collider& other) { EnterShopPlace(*this, other); }

void WeaponShop::OnTriggerExit(Collider& other) { LeaveShopPlace(*this, other); }

void WeaponShop::OpenShop() {
  if (GUIManager* gui = guiManager.Get()) {
    gui->HideGUI(false);
    gui->EnablePanel(shopAnimator.Get(), false);
  }
  // Set even when no GUI manager is present, so the flag tells that the shop was opened, not that
  // a panel is visible.
  isShoping = true;
  if (Translate* t = translate.Get()) t->TranslateShop();
}

void WeaponShop::CloseShop() {
  if (GUIManager* gui = guiManager.Get()) gui->DisablePanel(shopAnimator.Get());
  isShoping = false;
}

void WeaponShop::AdvertismentForMoney() {
  // Looked up again on each call, so the message does not depend on a reference set earlier.
  guiManager = World::Current().FindObjectOfType<GUIManager>();
  gameManager = FindGameplay();
  if (GUIManager* gui = guiManager.Get()) gui->OpenMessageWindow(true, MultiLanguages::Text(TextKey::ERROR_MESSAGE));
}

// The count is ignored: any amount leads to the same message.
void WeaponShop::BuyMoneyShop(int /*count*/) {
  guiManager = World::Current().FindObjectOfType<GUIManager>();
  if (GUIManager* gui = guiManager.Get()) gui->OpenMessageWindow(true, MultiLanguages::Text(TextKey::ERROR_MESSAGE));
}

void WeaponShop::Reflect(Reflector<WeaponShop>& r) {
  r.Field("isShoping", &WeaponShop::isShoping)
      .Field("shopObject", &WeaponShop::shopObject)
      .Op("OpenShop", &WeaponShop::OpenShop)
      .Op("CloseShop", &WeaponShop::CloseShop)
      .Op("AdvertismentForMoney", &WeaponShop::AdvertismentForMoney)
      .Op("BuyMoneyShop", &WeaponShop::BuyMoneyShop);
}

}  // namespace game
