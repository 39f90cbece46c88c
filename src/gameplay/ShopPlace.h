#pragma once
// What every shop place (weapon shop, plank shop, upgrade shop) does with its
// trigger: the player walking in shows the shop button and points it at this
// shop; walking out hides it, unless another shop's trigger has taken the
// button since (stepping from one shop straight into the next, whose enter may
// come before this leave); the interface is refreshed unless the shop is open.
// `Shop` has the fields `guiManager`, `shopButton`, `shopAnimator`,
// `shopObject`, `isShoping` and the operation `OpenShop()`.

#include "gameplay/GUIManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

template <class Shop>
void StartShopPlace(Shop& shop) {
  shop.guiManager = platform::World::Current().FindObjectOfType<GUIManager>();
  if (platform::GameObject* panel = shop.shopObject.Get())
    shop.shopAnimator = panel->template GetComponent<platform::Animator>();
  if (GUIManager* gui = shop.guiManager.Get()) {
    gui->DisablePanel(shop.shopAnimator.Get());
    gui->showShopButton = false;
  }
}

template <class Shop>
void EnterShopPlace(Shop& shop, platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GUIManager* gui = shop.guiManager.Get();
  if (!gui) return;
  gui->showShopButton = true;
  gui->shopButtonOwner = platform::Ref<platform::Component>(&shop);
  if (platform::Button* button = shop.shopButton.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = platform::Ref<Shop>(&shop)] {
      if (Shop* s = self.Get()) s->OpenShop();
    });
  }
  if (!shop.isShoping) gui->ShowGUI();
}

template <class Shop>
void LeaveShopPlace(Shop& shop, platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GUIManager* gui = shop.guiManager.Get();
  if (!gui) return;
  const platform::Component* owner = gui->shopButtonOwner.Get();
  if (owner && owner != &shop) return;  // the button belongs to the shop walked into
  gui->showShopButton = false;
  gui->shopButtonOwner = nullptr;
  if (!shop.isShoping) gui->ShowGUI();
}

}  // namespace game
