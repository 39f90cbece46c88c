#include "content/WeaponShopPanel.h"

#include <string>
#include <vector>

#include "content/ButtonShade.h"
#include "content/GameInterface.h"
#include "content/HudLabel.h"
#include "content/PanelWidgets.h"
#include "content/PanelAnimation.h"
#include "gameplay/GUIManager.h"
#include "items/GUIItemCollector.h"
#include "items/GUIItemLoader.h"
#include "items/WeaponShop.h"
#include "localization/MultiLanguages.h"
#include "services/OpenAD.h"
#include "services/Test.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace content {

using namespace platform;

namespace {

const Color Charcoal{0.12f, 0.12f, 0.14f, 0.92f};
const Color Amber{1, 0.78f, 0.35f, 1};
const Color Face{0.22f, 0.22f, 0.25f, 1};
const Color RowColor{0.18f, 0.18f, 0.2f, 1};

using panel::Line;
using panel::Rect;

GameObject& LabelledButton(World& world, GameObject& parent, const std::string& name, Vector2 anchor,
                           Vector2 position, Vector2 size, const std::string& label,
                           const std::string& labelName = "Label") {
  GameObject& o = Rect(world, parent, name, anchor, position, size);
  o.AddComponent<Image>().color = Face;
  o.AddComponent<Button>();
  Line(world, o, labelName, {0.5f, 0.5f}, {0, 0}, {size.x - 10, size.y - 10}, 30, Amber).text = label;
  o.AddComponent<ButtonShade>();
  return o;
}

// A row template: icon and name, for weapons an ammunition line, for usable
// items the count, and the buy button. Inventory rows add the one-unit and
// Use buttons; a shop row offers only the purchase, since a magazine or the
// Use button of an item not owned would act on a weapon the player lacks.
UiRect& RowTemplate(World& world, const std::string& name, bool weapon, bool inventory) {
  GameObject& row = world.CreateTemplate(name);
  UiRect& rect = row.AddComponent<UiRect>();
  rect.sizeDelta = {400, 120};
  rect.anchorMin = rect.anchorMax = {0, 1};  // placed from the content's top-left corner
  row.AddComponent<Image>().color = RowColor;
  game::GUIItemCollector& collector = row.AddComponent<game::GUIItemCollector>();
  Image& icon = Rect(world, row, "Icon", {0, 0.5f}, {10, 0}, {100, 100}).AddComponent<Image>();
  collector._icon = icon;
  // The name over the ammunition line, in up to two lines beside the buy
  // button; the Use button sits under them, left of the one-unit button.
  Text& itemName = Line(world, row, "Name", {0, 0.5f}, {114, 34}, {164, 48}, 18, Color::White(), TextAnchor::MiddleLeft);
  collector._name = itemName;
  if (!weapon) collector._count = Line(world, row, "Count", {0, 0}, {80, 4}, {40, 34}, 26, Amber);
  if (weapon)
    collector._ammo = Line(world, row, "Ammo", {0, 0.5f}, {116, -2}, {150, 28}, 22, Amber, TextAnchor::MiddleLeft);
  GameObject& buy = LabelledButton(world, row, "BuyButton", {1, 1}, {-8, -6}, {112, 52}, "$", "BuyPrice");
  buy.GetComponentInChildren<Text>(true)->fontSize = 22;  // "Owned" in every language fits
  collector._price = buy;
  if (!inventory) return rect;
  GameObject& unit = LabelledButton(world, row, "UnitButton", {1, 0}, {-8, 6}, {112, 52}, "$", "UnitPrice");
  unit.GetComponentInChildren<Text>(true)->fontSize = 22;
  collector._oneUnit = unit;
  GameObject& use = LabelledButton(world, row, "UseButton", {1, 0}, {-126, 6}, {100, 40}, "");
  GameObject& useLabel = use.transform().Find("Label")->gameObject();
  useLabel.AddComponent<HudLabel>().key = "SHOP_EQUIP";
  useLabel.GetComponent<Text>()->fontSize = 22;
  collector._use = use;
  return rect;
}

template <class Loader>
Loader& ItemList(World& world, GameObject& window, const std::string& name, float x, UiRect& weaponRow,
                 UiRect& usableRow) {
  GameObject& list = Rect(world, window, name, {0.5f, 1}, {x, -110}, {406.5f, 600});
  ScrollList& scroll = list.AddComponent<ScrollList>();
  // Clear, but it takes the wheel and drags between the rows too.
  list.AddComponent<Image>().color = Color{0, 0, 0, 0};
  GameObject& content = Rect(world, list, "Content", {0, 1}, {0, 0}, {406.5f, 600});
  scroll.content = content.GetComponent<UiRect>();
  Loader& loader = list.AddComponent<Loader>();
  loader.canvas = content.GetComponent<UiRect>();
  loader.inventoryWeaponItem = weaponRow;
  loader.inventoryUsableItem = usableRow;
  return loader;
}

// The rewarded video (in the bottom row, between the money offer and the
// close button): the button asks the host for the video, and the
// scene's money grant adds its money (and rebuilds the shop list) when the
// host reports the video watched.
GameObject& AddVideoMoneyButton(World& world, GameObject& window) {
  std::vector<Ref<game::Test>> grants;
  for (game::Test* grant : world.FindObjectsOfType<game::Test>()) grants.emplace_back(grant);
  GameObject& button = LabelledButton(world, window, "VideoMoneyButton", {0, 0}, {190, 30}, {150, 90},
                                      "+" + std::to_string(game::Test::RewardMoney) + "$", "VideoMoneyText");
  button.GetComponent<Button>()->onClick.AddListener([grants] {
    for (const Ref<game::Test>& grant : grants)
      if (game::Test* g = grant.Get()) return g->AddMoney();
    if (platform::Log::Once("VideoMoneyButton")) platform::Log::Warn("video money button: no money grant in the scene");
  });
  return button;
}

// The money offers need the publisher's host application (its videos and
// purchases): with none (the desktop, the web build) they are not shown.
class MoneyOffers : public Component {
  SKORRIN_COMPONENT(MoneyOffers)
 public:
  std::vector<Ref<GameObject>> buttons;
  void OnEnable() override { Refresh(); }
  void OnUpdate() override { Refresh(); }
  void Refresh() {
    const bool show = game::OpenAD::Instance().bridge().HasHost();
    for (const Ref<GameObject>& button : buttons)
      if (GameObject* b = button.Get(); b && b->activeSelf() != show) b->SetActive(show);
  }
  static void Reflect(Reflector<MoneyOffers>& r) { r.Field("buttons", &MoneyOffers::buttons); }
};

}  // namespace

void BuildWeaponShop(World& world, const GameInterface& hud) {
  GameObject& group = hud.shopGroup ? *hud.shopGroup : *hud.canvas;
  GameObject& panel = world.CreateObject("WeaponShopPanel", &group);
  panel.AddComponent<UiRect>().Stretch();
  panel.AddComponent<Image>().color = Color{0, 0, 0, 0.45f};
  GameObject& window = Rect(world, panel, "Window", {0.5f, 0.5f}, {0, 0}, {900, 880});
  window.AddComponent<Image>().color = Charcoal;
  // The list titles and the close label carry the names the text binder fills.
  Line(world, window, "ShopText", {0.5f, 1}, {-215, -50}, {406.5f, 80}, 52, Amber).text =
      game::MultiLanguages::Text(game::TextKey::SHOP);
  Line(world, window, "InventoryText", {0.5f, 1}, {215, -50}, {406.5f, 80}, 52, Amber).text =
      game::MultiLanguages::Text(game::TextKey::INVENTORY);

  game::GUIShopItemLoader& shopList =
      ItemList<game::GUIShopItemLoader>(world, window, "ShopList", -215,
                                        RowTemplate(world, "WeaponShopWeaponRow", true, false),
                                        RowTemplate(world, "WeaponShopUsableRow", false, false));
  // Rewarded money rebuilds the shop list, so rows the money now covers come on.
  for (game::Test* reward : world.FindObjectsOfType<game::Test>()) reward->gUIShopItemLoader = shopList;
  ItemList<game::GUIPlayerItemLoader>(world, window, "InventoryList", 215,
                                      RowTemplate(world, "InventoryWeaponRow", true, true),
                                      RowTemplate(world, "InventoryUsableRow", false, true));

  GameObject& close = LabelledButton(world, window, "CloseButton", {0.5f, 0}, {0, 30}, {200, 90},
                                     game::MultiLanguages::Text(game::TextKey::CLOSE), "CloseText");
  GameObject& video = LabelledButton(world, window, "MoneyOfferButton", {0, 0}, {30, 30}, {150, 90}, "+$");
  GameObject& pack = LabelledButton(world, window, "MoneyPackButton", {1, 0}, {-30, 30}, {150, 90}, "$$$");
  MakeAnimatedPanel(panel);
  panel.SetActive(false);

  GameObject* shopButtonObject = world.FindIncludingInactive(game::GUIManager::ShopButtonName);
  Button* shopButton = shopButtonObject ? shopButtonObject->GetComponent<Button>() : nullptr;
  std::vector<Ref<game::WeaponShop>> shops;
  for (int n = 0; n < 10; ++n) {
    GameObject* place = world.FindIncludingInactive("WeaponShop_" + std::to_string(n));
    if (!place) continue;
    game::WeaponShop& shop = place->AddComponent<game::WeaponShop>();
    shop.shopButton = shopButton;
    shop.shopObject = panel;
    shops.emplace_back(&shop);
  }
  // The panel's buttons act through the shop that opened it.
  auto openShop = [shops]() -> game::WeaponShop* {
    for (const Ref<game::WeaponShop>& shop : shops)
      if (game::WeaponShop* s = shop.Get(); s && s->isShoping) return s;
    return shops.empty() ? nullptr : shops.front().Get();
  };
  close.GetComponent<Button>()->onClick.AddListener([openShop] {
    if (game::WeaponShop* s = openShop(); s && s->isShoping) s->CloseShop();
  });
  video.GetComponent<Button>()->onClick.AddListener([openShop] {
    if (game::WeaponShop* s = openShop()) s->AdvertismentForMoney();
  });
  pack.GetComponent<Button>()->onClick.AddListener([openShop] {
    if (game::WeaponShop* s = openShop()) s->BuyMoneyShop(1);
  });
  GameObject& videoMoney = AddVideoMoneyButton(world, window);
  window.AddComponent<MoneyOffers>().buttons = {Ref<GameObject>(&video), Ref<GameObject>(&pack),
                                                 Ref<GameObject>(&videoMoney)};
  if (hud.gui) hud.gui->panels.emplace_back(&panel);
}

}  // namespace content
