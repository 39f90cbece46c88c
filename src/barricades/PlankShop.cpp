#include "barricades/PlankShop.h"

#include "gameplay/GUIManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

void PlankShop::OnStart() {
  guiManager = World::Current().FindObjectOfType<GUIManager>();
  if (GameObject* panel = shopObject.Get()) shopAnimator = panel->GetComponent<Animator>();
  if (GUIManager* gui = guiManager.Get()) {
    gui->DisablePanel(shopAnimator.Get());
    gui->showShopButton = false;
  }
}

void PlankShop::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GUIManager* gui = guiManager.Get();
  if (!gui) return;
  gui->showShopButton = true;
  if (Button* button = shopButton.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = Ref<PlankShop>(this)] {
      if (PlankShop* shop = self.Get()) shop->OpenShop();
    });
  }
  if (!isShoping) gui->ShowGUI();
}

void PlankShop::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GUIManager* gui = guiManager.Get();
  if (!gui) return;
  gui->showShopButton = false;
  if (!isShoping) gui->ShowGUI();
}

void PlankShop::OpenShop() {
  if (GUIManager* gui = guiManager.Get()) {
    gui->HideGUI(false);
    gui->EnablePanel(shopAnimator.Get(), false);
  }
  isShoping = true;
}

void PlankShop::CloseShop() {
  if (GUIManager* gui = guiManager.Get()) gui->DisablePanel(shopAnimator.Get());
  isShoping = false;
}

void PlankShop::Reflect(Reflector<PlankShop>& r) {
  r.Field("isShoping", &PlankShop::isShoping)
      .Field("shopObject", &PlankShop::shopObject)
      .Op("OpenShop", &PlankShop::OpenShop)
      .Op("CloseShop", &PlankShop::CloseShop);
}

}  // namespace game
