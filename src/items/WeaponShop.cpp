#include "items/WeaponShop.h"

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
GameplayManager* FindGameplay() {
  if (GameplayManager* m = GameplayManager::instantiate.Get()) return m;
  return World::Current().FindObjectOfType<GameplayManager>();
}
}  // namespace

void WeaponShop::OnStart() {
  guiManager = World::Current().FindObjectOfType<GUIManager>();
  gameManager = FindGameplay();
  translate = Translate::Current();
  if (GameObject* panel = shopObject.Get()) shopAnimator = panel->GetComponent<Animator>();
  if (GUIManager* gui = guiManager.Get()) {
    gui->DisablePanel(shopAnimator.Get());
    gui->showShopButton = false;
  }
}

void WeaponShop::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GUIManager* gui = guiManager.Get();
  if (!gui) return;
  gui->showShopButton = true;
  if (Button* button = shopButton.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = Ref<WeaponShop>(this)] {
      if (WeaponShop* shop = self.Get()) shop->OpenShop();
    });
  }
  if (!isShoping) gui->ShowGUI();
}

void WeaponShop::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GUIManager* gui = guiManager.Get();
  if (!gui) return;
  gui->showShopButton = false;
  if (!isShoping) gui->ShowGUI();
}

void WeaponShop::OpenShop() {
  if (GUIManager* gui = guiManager.Get()) {
    gui->HideGUI(false);
    gui->EnablePanel(shopAnimator.Get(), false);
  }
  isShoping = true;
  if (Translate* t = translate.Get()) t->TranslateShop();
}

void WeaponShop::CloseShop() {
  if (GUIManager* gui = guiManager.Get()) gui->DisablePanel(shopAnimator.Get());
  isShoping = false;
}

void WeaponShop::AdvertismentForMoney() {
  guiManager = World::Current().FindObjectOfType<GUIManager>();
  gameManager = FindGameplay();
  if (GUIManager* gui = guiManager.Get()) gui->OpenMessageWindow(true, MultiLanguages::Text(TextKey::ERROR_MESSAGE));
}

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
