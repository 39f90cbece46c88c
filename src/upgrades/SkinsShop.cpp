/*
 * Runs the upgrade shop from the place in the hall down to the single row. SkinsShop opens and
 * closes the panel, sets its title and moves the upgrade tutorial along. When the list is enabled,
 * GUISkinsShop drops the old rows, copies the manager's records and creates one row per upgrade,
 * handing it a weapon and a skin index. The row, GUISkinsCollector, uses these indices to read its
 * texts from the live SkinManager and to apply the upgrade when its button is clicked.
 */
#include "upgrades/SkinsShop.h"

#include <cstdio>
#include <string>

#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/ShopPlace.h"
#include "localization/MultiLanguages.h"
#include "localization/Translate.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"

namespace game {

using platform::GameObject;

// --- the shop place ----------------------------------------------------------------------

void SkinsShop::OnStart() {
  // A manager wired in the scene is kept; the search only fills an empty reference.
  if (!gameManager) gameManager = platform::World::Current().FindObjectOfType<GameplayManager>();
  StartShopPlace(*this);
  translate = Translate::Current();
}

void SkinsShop::OnTriggerEnter(platform::Collider& other) { EnterShopPlace(*this, other); }

void SkinsShop::OnTriggerExit(platform::Collider& other) { LeaveShopPlace(*this, other); }

void SkinsShop::OpenShop() {
  if (guiManager) {
    guiManager->HideGUI(false);
    guiManager->EnablePanel(shopAnimator.Get(), false);
  }
  isShoping = true;
  platform::World& world = platform::World::Current();
  GameObject* title = world.Find("SkinsShopText");
  // The title may sit on an object that is still inactive when the panel opens, so a second search
  // includes those.
  if (!title) title = world.FindIncludingInactive("SkinsShopText");
  skinsShopText = title ? title->GetComponent<platform::Text>() : nullptr;
  // The tutorial branch below disables the title, so a later opening has to enable it again.
  if (skinsShopText && !skinsShopText->enabled()) skinsShopText->SetEnabled(true);
  if (!translate) translate = Translate::Current();
  if (Translate* t = translate.Get()) t->TranslateSkinsShop();
  else if (skinsShopText) skinsShopText->text = MultiLanguages::SKINS_SHOP();
  // Opening counts for the tutorial only at stage 1 and closing only at stage 2, so using the shop
  // at another stage leaves the tutorial where it is.
  if (gameManager && gameManager->startSkinTutorial && gameManager->skinTutorialStage == 1) {
    gameManager->NextSkinTutorialStage();
    if (skinsShopText) skinsShopText->SetEnabled(false);
  }
}

void SkinsShop::CloseShop() {
  if (guiManager) guiManager->DisablePanel(shopAnimator.Get());
  isShoping = false;
  if (gameManager && gameManager->startSkinTutorial && gameManager->skinTutorialStage == 2)
    StartSequence(gameManager->FinishSkinTutorial());
}

void SkinsShop::Reflect(platform::Reflector<SkinsShop>& r) {
  r.Field("shopButton", &SkinsShop::shopButton)
      .Field("shopObject", &SkinsShop::shopObject)
      .Field("isShoping", &SkinsShop::isShoping)
      .Field("guiManager", &SkinsShop::guiManager)
      .Field("gameManager", &SkinsShop::gameManager)
      .Op("OpenShop", &SkinsShop::OpenShop)
      .Op("CloseShop", &SkinsShop::CloseShop);
}

// --- the list ----------------------------------------------------------------------------

void GUISkinsShop::OnCreate() {
  skinManager = platform::World::Current().FindObjectOfType<SkinManager>();
  // This is a copy of the records, not a view of them; UpdateGUISkins takes a fresh one before it
  // builds rows.
  if (skinManager) weaponSkins = skinManager->weaponSkins;
}

void GUISkinsShop::OnEnable() {
  OpenAD::Instance().YSAD("OpenGameUI", false);
  UpdateGUISkins();
}

void GUISkinsShop::UpdateGUISkins() {
  // With no manager the rows already shown stay as they are.
  if (!skinManager) return;
  Clear();
  weaponSkins = skinManager->weaponSkins;
  for (size_t w = 0; w < weaponSkins.size(); ++w)
    for (size_t s = 0; s < weaponSkins[w].skins.size(); ++s) AddItemToRaw(static_cast<int>(w), static_cast<int>(s));
}

void GUISkinsShop::AddItemToRaw(int weaponIndex, int skinIndex) {
  if (!canvas || !skinItem) return;
  platform::World& world = platform::World::Current();
  GameObject& row = world.Instantiate(skinItem->gameObject(), platform::Vector3{}, platform::Quaternion::Identity());
  row.transform().SetParent(&canvas->gameObject().transform(), false);
  // The indices must be set before the row's OnStart runs, since that reads them to choose its
  // upgrade; otherwise the row would show upgrade 0 of weapon 0.
  if (auto* collector = row.GetComponent<GUISkinsCollector>()) {
    collector->weaponIndex = weaponIndex;
    collector->skinIndex = skinIndex;
  }
  row.transform().SetLocalRotation(platform::Quaternion::Identity());
  auto* rect = row.GetComponent<platform::UiRect>();
  const float h = rect ? rect->sizeDelta.y : 0;
  const float n = static_cast<float>(numItem);
  constexpr float TopGap = 15;
  // Y runs downwards as negative values and points at the row's middle. With rows 100 high, the
  // first lies at -(0 + 50 + 15) = -65 and the second at -165; two rows make the content 200 + 30
  // = 230 high.
  const platform::Vector2 at{403.25f, -(h * n + h * 0.5f + TopGap)};
  if (rect) rect->anchoredPosition = at;
  row.transform().SetLocalPosition({at.x, at.y, 0});
  row.transform().SetLocalScale({1, 1, 1});
  numItem += 1;
  // The rows' extent with the margin above and below: the list scrolls once they overflow it.
  canvas->sizeDelta = {canvas->sizeDelta.x, h * static_cast<float>(numItem) + 2 * TopGap};
}

void GUISkinsShop::Clear() {
  if (!canvas) return;
  // The counter sets the position of the next row, so it must go back to 0 for a rebuilt list to
  // start at the top.
  numItem = 0;
  for (platform::Transform* child : canvas->transform().children()) platform::World::Current().Destroy(child->gameObject());
}

void GUISkinsShop::Reflect(platform::Reflector<GUISkinsShop>& r) {
  r.Field("canvas", &GUISkinsShop::canvas)
      .Field("skinItem", &GUISkinsShop::skinItem)
      .Field("numItem", &GUISkinsShop::numItem)
      .Field("skinManager", &GUISkinsShop::skinManager)
      .Op("UpdateGUISkins", &GUISkinsShop::UpdateGUISkins)
      .Op("Clear", &GUISkinsShop::Clear);
}

// --- one row -----------------------------------------------------------------------------

std::string GUISkinsCollector::PriceLine(int collected, int price) {
  return std::to_string(collected) + " / " + std::to_string(price) + " " + MultiLanguages::SKIN_PARTS();
}

std::string GUISkinsCollector::DamageLine(float damageMultiplicator) {
  const float bonus = damageMultiplicator * 100 - 100;
  char number[32];
  // %.7g drops trailing zeros and hides small float errors: a factor of 1.5 prints 50 and 1.125
  // prints 12.5.
  std::snprintf(number, sizeof number, "%.7g", static_cast<double>(bonus));
  return std::string("+") + number + "% " + MultiLanguages::SKIN_DAMAGE();
}

void GUISkinsCollector::OnStart() {
  platform::World& world = platform::World::Current();
  skinManager = world.FindObjectOfType<SkinManager>();
  skinsShop = world.FindObjectOfType<SkinsShop>();
  const SkinManager::Skin* skin = skinManager ? skinManager->FindSkin(weaponIndex, skinIndex) : nullptr;
  // With no manager or no such upgrade, the row keeps its template's texts and its button gets no
  // listener.
  if (!skin) return;
  if (iconImage) iconImage->sprite = skin->image;
  if (nameText) nameText->text = MultiLanguages::TextOf(skin->nameKey, skin->name);
  // Texts are filled once, so a change in progress shows only after the list is rebuilt; the
  // button state, in contrast, follows every frame in OnLateUpdate.
  if (priceText) priceText->text = PriceLine(skin->collectDetails, skin->priceCollect);
  if (damageText) damageText->text = DamageLine(skin->damageMultiplicator);
  if (useButton) {
    // Clears listeners added earlier, so that a click runs just the one added below.
    useButton->onClick.RemoveAllListeners();
    platform::Ref<SkinManager> manager = skinManager;
    const int w = weaponIndex, s = skinIndex;
    // Captures the manager reference and the indices by value rather than the row itself, so the
    // listener does not depend on the row's lifetime.
    useButton->onClick.AddListener([manager, w, s] {
      if (SkinManager* m = manager.Get()) m->UseSkin(w, s);
    });
  }
}

void GUISkinsCollector::OnLateUpdate() {
  // Asks the live manager instead of the list's copy, so the button becomes usable as soon as the
  // last detail is collected. Without a manager it stays disabled.
  const bool collected = skinManager && skinManager->CheckSkinCollected(weaponIndex, skinIndex);
  if (useButton) useButton->interactable = collected;
  if (buttonText) buttonText->text = collected ? MultiLanguages::SKIN_USE() : MultiLanguages::SKIN_COLLECTING();
}

void GUISkinsCollector::Reflect(platform::Reflector<GUISkinsCollector>& r) {
  r.Field("iconImage", &GUISkinsCollector::iconImage)
      .Field("nameText", &GUISkinsCollector::nameText)
      .Field("useButton", &GUISkinsCollector::useButton)
      .Field("priceText", &GUISkinsCollector::priceText)
      .Field("damageText", &GUISkinsCollector::damageText)
      .Field("buttonText", &GUISkinsCollector::buttonText)
      .Field("weaponIndex", &GUISkinsCollector::weaponIndex)
      .Field("skinIndex", &GUISkinsCollector::skinIndex);
}

}  // namespace game
