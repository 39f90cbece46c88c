/*
 * Builds the plank shop's rows and keeps their buttons current. The shop copies the row template
 * once per entry in PlayerPlanks::planks and gives each copy its index as plankID; the row's
 * collector then fills in the texts and click handlers in OnStart and refreshes its buttons in
 * OnLateUpdate. A click goes straight to PlayerPlanks, and the rows pick up the result by reading
 * it again each frame.
 */
#include "barricades/GUIPlanksShop.h"

#include <string>

#include "barricades/PlayerPlanks.h"
#include "gameplay/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"

namespace game {

using namespace platform;

void GUIPlanksShop::OnCreate() { playerPlanks = World::Current().FindObjectOfType<PlayerPlanks>(); }

void GUIPlanksShop::OnEnable() {
  OpenAD::Instance().YSAD("OpenGameUI", false);
  UpdateGUIPlanks();
}

void GUIPlanksShop::UpdateGUIPlanks() {
  // Looks again when OnCreate found none or the object has since gone. Without one the method
  // returns before Clear, so existing rows stay.
  if (!playerPlanks) playerPlanks = World::Current().FindObjectOfType<PlayerPlanks>();
  PlayerPlanks* kinds = playerPlanks.Get();
  if (!kinds) return;
  Clear();
  for (size_t id = 0; id < kinds->planks.size(); ++id) AddItemToRaw(static_cast<int>(id));
}

void GUIPlanksShop::Clear() {
  UiRect* area = canvas.Get();
  if (!area) return;
  // Rows are placed by this count, so it must restart at 0 before the list is refilled.
  numItem = 0;
  World& world = World::Current();
  for (Transform* child : area->transform().children()) world.Destroy(child->gameObject());
}

void GUIPlanksShop::AddItemToRaw(int id) {
  UiRect* area = canvas.Get();
  UiRect* row = plankItem.Get();
  if (!area || !row) return;
  GameObject& copy = Instantiate(row->gameObject(), &area->gameObject());
  if (GUIPlanksCollector* collector = copy.GetComponent<GUIPlanksCollector>()) collector->plankID = id;
  const float h = row->sizeDelta.y;
  copy.transform().SetLocalRotation(Quaternion::Identity());
  // Rows stack downwards with y at the row's centre. With h = 100, the first two rows sit at -65
  // and -165, and the content height after them is 230.
  copy.transform().SetLocalPosition({RowX, -(h * static_cast<float>(numItem) + h * 0.5f + TopGap), 0});
  copy.transform().SetLocalScale({1, 1, 1});
  ++numItem;
  area->sizeDelta = {area->sizeDelta.x, h * static_cast<float>(numItem) + 2 * TopGap};
}

void GUIPlanksShop::Reflect(Reflector<GUIPlanksShop>& r) {
  r.Field("numItem", &GUIPlanksShop::numItem).Op("UpdateGUIPlanks", &GUIPlanksShop::UpdateGUIPlanks);
}

void GUIPlanksCollector::OnStart() {
  World& world = World::Current();
  gameManager = GameplayManager::instantiate.Get() ? GameplayManager::instantiate.Get()
                                                   : world.FindObjectOfType<GameplayManager>();
  playerPlanks = world.FindObjectOfType<PlayerPlanks>();
  plankShop = GetComponentInParent<GUIPlanksShop>();
  PlayerPlanks* kinds = playerPlanks.Get();
  if (!kinds || plankID < 0 || static_cast<size_t>(plankID) >= kinds->planks.size()) return;
  const Planks& kind = kinds->planks[static_cast<size_t>(plankID)];
  if (Image* icon = iconImage.Get()) icon->sprite = kind.image;
  if (Text* name = nameText.Get()) name->text = kind.name;
  if (Text* price = priceText.Get()) price->text = std::to_string(kind.price) + "$";
  // The handlers capture a Ref and a copy of the id instead of the row, so a click does nothing
  // once PlayerPlanks is gone.
  const Ref<PlayerPlanks> owner(kinds);
  const int id = plankID;
  if (Button* buy = upgradeButton.Get()) {
    buy->onClick.RemoveAllListeners();
    buy->onClick.AddListener([owner, id] { if (PlayerPlanks* p = owner.Get()) p->BuyPlank(id); });
  }
  if (Button* select = useButton.Get()) {
    select->onClick.RemoveAllListeners();
    select->onClick.AddListener([owner, id] { if (PlayerPlanks* p = owner.Get()) p->SetCurrentPlank(id); });
  }
}

void GUIPlanksCollector::OnLateUpdate() {
  PlayerPlanks* kinds = playerPlanks.Get();
  GameplayManager* manager = gameManager.Get();
  if (!kinds || !manager || plankID < 0 || static_cast<size_t>(plankID) >= kinds->planks.size()) return;
  const Planks& kind = kinds->planks[static_cast<size_t>(plankID)];
  Button* buy = upgradeButton.Get();
  Button* select = useButton.Get();
  if (buy) {
    // Money, ownership and selection can change while the shop is open, so they are read each
    // frame. The two buttons take turns: buy is active until the kind is owned, select afterwards.
    buy->interactable = manager->playerMoney >= kind.price;
    buy->gameObject().SetActive(!kind.isBuying);
  }
  if (select) {
    select->interactable = kinds->currentPlankID != plankID;
    select->gameObject().SetActive(kind.isBuying);
  }
}

void GUIPlanksCollector::Reflect(Reflector<GUIPlanksCollector>& r) {
  r.Field("plankID", &GUIPlanksCollector::plankID);
}

}  // namespace game
