/*
 * Opens and closes the plank shop panel through the GUIManager, leaves the start and trigger
 * handling to the ShopPlace functions, and keeps isShoping true from OpenShop to CloseShop, even
 * when there is no GUIManager.
 */
#include "barricades/PlankShop.h"

#include "gameplay/ShopPlace.h"

#include "gameplay/GUIManager.h"
#include "localization/Translate.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

void PlankShop::OnStart() {
  StartShopPlace(*this);
  translate = Translate::Current();
}

void PlankShop::OnTriggerEnter(Collider& other) { EnterShopPlace(*this, other); }

void PlankShop::OnTriggerExit(Collider& other) { LeaveShopPlace(*this, other); }

void PlankShop::OpenShop() {
  if (GUIManager* gui = guiManager.Get()) {
    gui->HideGUI(false);
    gui->EnablePanel(shopAnimator.Get(), false);
  }
  isShoping = true;
  // Looked up again here because the reference taken in OnStart may be empty or gone by now; with
  // still no Translate, the panel opens with the texts it has.
  if (!translate) translate = Translate::Current();
  if (Translate* t = translate.Get()) t->TranslatePlankShop();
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
