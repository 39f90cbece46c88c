/*
 * Adds the weapon upgrades, their shop and the loot of the secret rooms to a scene under
 * construction. BuildLootAndUpgrades drives it all: the catalogue becomes the records of one
 * SkinManager, the shop's panel is built under the interface's canvas, and one set of loot
 * templates is shared by all the secret rooms. Rooms, doors, zones and the shop's place are found
 * by name, so the house has to be built first. Objects refer to each other through Ref handles,
 * filled in here while the parts are made.
 */
#include "content/LootContent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/GameInterface.h"
#include "content/HudLabel.h"
#include "content/PanelAnimation.h"
#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "items/ItemData.h"
#include "localization/MultiLanguages.h"
#include "loot/LootZone.h"
#include "loot/MedicBagLoot.h"
#include "loot/Pickups.h"
#include "loot/SecretsOpen.h"
#include "content/PanelWidgets.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/kit/Indicators.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "upgrades/SkinManager.h"
#include "upgrades/SkinsShop.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FlyText.h"

namespace content {

using namespace platform;

namespace {

const Color Amber{1, 0.78f, 0.35f, 1};
const Color White{1, 1, 1, 1};
const Color Charcoal{0.12f, 0.12f, 0.13f, 0.94f};
const Color RowFace{0.2f, 0.2f, 0.22f, 0.95f};
constexpr int TriggerLayer = 2;

// --- the upgrade catalogue -----------------------------------------------------------------

struct SkinLook {
  // Both names are kept: `name` also goes into the material's name, while `nameKey` is passed on
  // for the text table.
  const char* name;
  const char* nameKey;
  TexturePattern pattern;
  Color tint;
  // A factor, not an added amount: it becomes the skin's damageMultiplicator, so 1 would change
  // nothing.
  float damage;
  int price;
};

// The upgrades of one weapon, matched to the scene by item ID. The order of the entries is kept in
// the SkinManager's list, so moving one changes which weapon is number 0.
struct WeaponUpgrades {
  int itemID;
  std::vector<SkinLook> skins;
};

// Weapon 0 takes a player's first six details, so it is the starter pistol
// and its first upgrade is complete by the fifth.
const std::vector<WeaponUpgrades>& Catalogue() {
  // Built once, at the first call, and handed out by reference; a new entry here reaches both the
  // SkinManager and the swatches with no other change.
  static const std::vector<WeaponUpgrades> catalogue = {
      {2, {{"Gold Pistol", "SKIN_GOLD_PISTOL", TexturePattern::Gold, {1, 0.84f, 0.4f, 1}, 1.5f, 5},
           {"Carbon Pistol", "SKIN_CARBON_PISTOL", TexturePattern::Carbon, {0.35f, 0.35f, 0.38f, 1}, 1.75f, 8}}},
      {5, {{"Camo SMG", "SKIN_CAMO_SMG", TexturePattern::Camouflage, {0.55f, 0.62f, 0.45f, 1}, 1.4f, 6},
           {"Gold SMG", "SKIN_GOLD_SMG", TexturePattern::Gold, {1, 0.84f, 0.4f, 1}, 1.8f, 10}}},
      {7, {{"Camo Shotgun", "SKIN_CAMO_SHOTGUN", TexturePattern::Camouflage, {0.6f, 0.55f, 0.42f, 1}, 1.35f, 6},
           {"Carbon Shotgun", "SKIN_CARBON_SHOTGUN", TexturePattern::Carbon, {0.35f, 0.35f, 0.38f, 1}, 1.7f, 10}}},
      {13, {{"Camo Rifle", "SKIN_CAMO_RIFLE", TexturePattern::Camouflage, {0.5f, 0.58f, 0.44f, 1}, 1.3f, 8},
            {"Gold Rifle", "SKIN_GOLD_RIFLE", TexturePattern::Gold, {1, 0.84f, 0.4f, 1}, 1.5f, 10},
            {"Carbon Rifle", "SKIN_CARBON_RIFLE", TexturePattern::Carbon, {0.35f, 0.35f, 0.38f, 1}, 2.0f, 12}}},
  };
  return catalogue;
}

// A swatch of the upgrade's look for the shop row: its pattern's colours
// inside a rounded frame.
std::string SwatchSprite(const SkinLook& look) {
  // The name comes from the pattern alone, so Gold Pistol, Gold SMG and Gold Rifle share one
  // picture, drawn for whichever is met first. The tint is therefore left out of the image; a
  // swatch that used it would need the tint in its name too.
  const std::string name = "skin_" + std::to_string(static_cast<int>(look.pattern));
  if (SpriteLibrary::Find(name)) return name;
  constexpr int size = 64;
  PixelImage pattern = GenerateTexture(look.pattern, size, 7);
  SpriteImage image;
  image.width = image.height = size;
  image.rgba.assign(static_cast<size_t>(size * size * 4), 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t at = static_cast<size_t>((y * size + x) * 4);
      // Only red, green and blue are copied; the alpha is decided below. A pattern image with
      // fewer bytes than expected gives light grey instead of a read past its end.
      for (int c = 0; c < 3; ++c)
        image.rgba[at + static_cast<size_t>(c)] =
            at + 3 < pattern.pixels.size() ? pattern.pixels[at + static_cast<size_t>(c)] : 200;
      const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
      // Only the part beyond 0.7 from the centre counts, and the two axes are added, which cuts
      // the corners diagonally. Halfway up the side, x = 0 gives 0.984 - 0.7 = 0.284 and x = 1
      // gives 0.253, both over 0.25 and so clear, while x = 2 gives 0.222 and stays. The swatch
      // thus has a clear border two pixels wide.
      const float corner = std::max(0.0f, std::fabs(u) - 0.7f) + std::max(0.0f, std::fabs(v) - 0.7f);
      image.rgba[at + 3] = corner > 0.25f ? 0 : 255;
    }
  SpriteLibrary::Register(name, std::move(image));
  return name;
}

// The item of the catalogue's weapon in the scene, or a holder carrying only
// its item ID while the weapon itself is not in the scene.
game::ItemData& ItemFor(World& world, int itemID) {
  // The visitor returns false as soon as an item matches, so the first one found is the one used.
  game::ItemData* found = nullptr;
  world.VisitScene([&](GameObject& object) {
    game::ItemData* item = object.GetComponent<game::ItemData>();
    if (item && item->itemID == itemID) found = item;
    return found == nullptr;
  });
  if (found) return *found;
  GameObject& holder = world.CreateObject("UpgradeItem_" + std::to_string(itemID));
  game::ItemData& item = holder.AddComponent<game::ItemData>();
  item.itemID = itemID;
  // The holder stays inactive: it only lends its item ID to the record. It has no
  // ArmControllerScript either, so the record's weapon reference ends up empty.
  holder.SetActive(false);
  return item;
}

// Turns each catalogue entry into one WeaponSkins record, in the same order. Weapons that are to
// be linked must already be in the scene, because ItemFor puts a holder in the place of one it
// can't find and the record keeps pointing at that holder.
game::SkinManager& BuildSkinManager(World& world) {
  game::SkinManager& manager = world.CreateObject("SkinManager").AddComponent<game::SkinManager>();
  for (const WeaponUpgrades& weapon : Catalogue()) {
    game::SkinManager::WeaponSkins record;
    game::ItemData& item = ItemFor(world, weapon.itemID);
    record.weaponData = Ref<game::ItemData>(&item);
    record.weapon = Ref<game::ArmControllerScript>(item.GetComponent<game::ArmControllerScript>());
    for (const SkinLook& look : weapon.skins) {
      game::SkinManager::Skin skin;
      skin.name = look.name;
      skin.nameKey = look.nameKey;
      skin.damageMultiplicator = look.damage;
      skin.priceCollect = look.price;
      // Each skin gets a material of its own, since skins with the same pattern can differ in
      // tint: the Camo SMG and the Camo Rifle share a pattern but not a colour.
      skin.material = Material::Make(std::string("Skin ") + look.name, look.tint, look.pattern);
      skin.image = SwatchSprite(look);
      record.skins.push_back(std::move(skin));
    }
    manager.weaponSkins.push_back(std::move(record));
  }
  return manager;
}

// --- the upgrade shop's panel --------------------------------------------------------------

using panel::Rect;

// Pointer catching is off unless asked for, so decorative images don't take clicks meant for a
// button or panel behind them.
Image& Fill(GameObject& o, Color color, bool catchesPointer = false) {
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = catchesPointer;
  return image;
}

// The anchor is passed twice, as anchor and as pivot, so the position is the gap from that point
// of the parent to the same point of the text. With {0, 0.5} and x = 96 the text's left edge lies
// 96 from the parent's left edge.
Text& Line(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
           float fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleLeft) {
  GameObject& o = Rect(world, parent, name, anchor, anchor, position, size);
  Text& text = o.AddComponent<Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.alignment = alignment;
  return text;
}

// One row: picture, name (up to two lines), details out of the price over
// the damage bonus, and the Use button.
GameObject& RowTemplate(World& world) {
  constexpr float width = 806.5f, height = 96;
  GameObject& row = world.CreateTemplate("SkinRow");
  UiRect& rect = row.AddComponent<UiRect>();
  // Anchored to the top left corner of the list but placed by its centre, so whoever positions a
  // row has to add half of its width and height.
  rect.anchorMin = rect.anchorMax = {0, 1};
  rect.pivot = {0.5f, 0.5f};
  rect.sizeDelta = {width, height};
  Fill(row, RowFace);
  game::GUISkinsCollector& collector = row.AddComponent<game::GUISkinsCollector>();
  // The columns share a width of 806.5 without touching: icon from 12 to 80, name from 96 to 366,
  // price and damage from 380 to 570, button from 594.5 to 794.5. Widening one means moving its
  // neighbours.
  GameObject& icon = Rect(world, row, "Icon", {0, 0.5f}, {0, 0.5f}, {12, 0}, {68, 68});
  collector.iconImage = Ref<Image>(&Fill(icon, White));
  collector.nameText = Ref<Text>(&Line(world, row, "Name", {0, 0.5f}, {96, 0}, {270, 84}, 26, White));
  collector.priceText = Ref<Text>(&Line(world, row, "Price", {0, 0.5f}, {380, 18}, {190, 36}, 26, Amber));
  collector.damageText = Ref<Text>(&Line(world, row, "Damage", {0, 0.5f}, {380, -18}, {190, 36}, 24, White));
  // Each of these has a box just one line high, and the two boxes meet at the row's middle; a
  // wrapped line would run into the other.
  for (Text* line : {collector.priceText.Get(), collector.damageText.Get()}) line->wrap = false;
  GameObject& use = Rect(world, row, "UseButton", {1, 0.5f}, {1, 0.5f}, {-12, 0}, {200, 70});
  Fill(use, Color{0.3f, 0.27f, 0.2f, 1}, true);
  collector.useButton = Ref<Button>(&use.AddComponent<Button>());
  collector.buttonText = Ref<Text>(&Line(world, use, "Label", {0.5f, 0.5f}, {0, 0}, {190, 62}, 26, Amber,
                                         TextAnchor::MiddleCenter));
  return row;
}

// Builds the panel, hidden, and the SkinsShop that opens it. Without a shopGroup the panel goes
// straight under the canvas, which is dereferenced unchecked, so the caller must make sure that
// there is one.
game::SkinsShop& BuildSkinsShop(World& world, const GameInterface& hud) {
  GameObject& parent = hud.shopGroup ? *hud.shopGroup : *hud.canvas;
  GameObject& panel = world.CreateObject("SkinsShopPanel", &parent);
  panel.AddComponent<UiRect>().Stretch();
  // The dimmed backdrop covers the whole parent and catches the pointer, so clicks beside the
  // window don't reach the interface behind it.
  Fill(panel, Color{0, 0, 0, 0.55f}, true);
  const Vector2 windowSize{1000, 1000};
  GameObject& window = Rect(world, panel, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, windowSize);
  Fill(window, Charcoal, true);
  Fill(Rect(world, window, "Rim", {0.5f, 1}, {0.5f, 1}, {0, 0}, {windowSize.x, 8}), Amber);
  // The title shrinks to fit: the Chinese one explains where the parts hide.
  Line(world, window, "SkinsShopText", {0.5f, 1}, {0, -14}, {940, 84}, 52, Amber, TextAnchor::MiddleCenter)
      .gameObject()
      .AddComponent<FitText>()
      .minSize = 22;
  // The rows go into "SkinsList", the content of a scrolling view.
  GameObject& view = Rect(world, window, "SkinsView", {0.5f, 1}, {0, 1}, {-403.25f, -100}, {806.5f, 800});
  ScrollList& scroll = view.AddComponent<ScrollList>();
  Fill(view, Color{0, 0, 0, 0}, true);  // clear, but it takes the wheel and drags between the rows
  GameObject& list = Rect(world, view, "SkinsList", {0, 1}, {0, 1}, {0, 0}, {806.5f, 800});
  scroll.content = Ref<UiRect>(list.GetComponent<UiRect>());
  MakeAnimatedPanel(panel);

  game::GUISkinsShop& builder = panel.AddComponent<game::GUISkinsShop>();
  builder.canvas = Ref<UiRect>(list.GetComponent<UiRect>());
  builder.skinItem = Ref<UiRect>(RowTemplate(world).GetComponent<UiRect>());

  GameObject& close = Rect(world, window, "CloseButton", {0.5f, 0}, {0.5f, 0}, {0, 12}, {320, 72});
  Fill(close, Color{0.3f, 0.27f, 0.2f, 1}, true);
  Button& closeButton = close.AddComponent<Button>();
  // Bound by the text binder at each opening, with the title.
  Line(world, close, "CloseText", {0.5f, 0.5f}, {0, 0}, {300, 70}, 40, Amber, TextAnchor::MiddleCenter).text =
      game::MultiLanguages::Text(game::TextKey::CLOSE);
  // Hidden only after it is complete. The SkinsShop component sits on another object, so switching
  // the panel off doesn't switch off the shop that has to show it.
  panel.SetActive(false);

  // The house plan supplies this marker, and the shop then stands where the marker is. Without one
  // a new object takes its place, so the shop exists in either case.
  GameObject* place = world.FindIncludingInactive("SkinsShop");
  GameObject& shopObject = place ? *place : world.CreateObject("SkinsShop");
  game::SkinsShop& shop = shopObject.AddComponent<game::SkinsShop>();
  shop.shopObject = Ref<GameObject>(&panel);
  if (GameObject* button = world.FindIncludingInactive("ShopButton"))
    shop.shopButton = Ref<Button>(button->GetComponent<Button>());
  if (hud.gui) shop.guiManager = Ref<game::GUIManager>(hud.gui);
  // The listener captures a handle rather than the local reference and resolves it at each click,
  // so a click after the shop is gone does nothing.
  const Ref<game::SkinsShop> self(&shop);
  closeButton.onClick.AddListener([self] {
    if (game::SkinsShop* s = self.Get()) s->CloseShop();
  });
  return shop;
}

// --- secret rooms ------------------------------------------------------------------------

// Turns its object from its rest pose to the open pose as the one state of
// its Animator plays; the Animator stays disabled until the room opens.
class HingeMotion : public Component {
  SKORRIN_COMPONENT(HingeMotion)
 public:
  Quaternion rest = Quaternion::Identity();
  Quaternion open = Quaternion::Identity();
  void OnLateUpdate() override {
    const Animator* animator = GetComponent<Animator>();
    // With the Animator missing or disabled the rotation is left as it is, so the object keeps its
    // rest pose until the swing plays.
    if (!animator || !animator->enabled()) return;
    // The clamp holds the object at `open` should the time run past the end of the state.
    const float t = std::clamp(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1.0f);
    // Eases in and out: a quarter of the time gives 0.25 * 0.25 * 2.5 = 0.156 of the turn, half of
    // it gives exactly 0.5.
    const float eased = t * t * (3 - 2 * t);
    transform().SetLocalRotation(Quaternion::Slerp(rest, open, eased));
  }
  static void Reflect(Reflector<HingeMotion>& r) { r.Field("rest", &HingeMotion::rest).Field("open", &HingeMotion::open); }
};

// The single state has a length but no motion of its own. It serves as a clock that HingeMotion
// reads, so `seconds` is how long the swing takes.
std::shared_ptr<const AnimatorController> SwingController(const char* name, float seconds) {
  AnimatorController swing;
  swing.name = name;
  AnimatorLayer& base = swing.layers.emplace_back();
  base.defaultState = "Swing";
  base.states.push_back({.name = "Swing", .length = seconds});
  return BuildController(std::move(swing));
}

Animator& AddSwing(GameObject& object, const char* name, float seconds, Quaternion turn) {
  Animator& animator = object.AddComponent<Animator>();
  animator.SetController(SwingController(name, seconds));
  HingeMotion& motion = object.AddComponent<HingeMotion>();
  // The rest pose is read now, so the object must already stand closed when this is called.
  // Multiplying the turn on the right applies it about the object's own axes, whichever way the
  // object faces.
  motion.rest = object.transform().localRotation();
  motion.open = motion.rest * turn;
  return animator;
}

// --- loot --------------------------------------------------------------------------------

GameObject& FloatingTextTemplate(World& world, const char* name, const char* target, Color color) {
  GameObject& text = world.CreateTemplate(name);
  text.AddComponent<UiRect>().sizeDelta = {420, 130};
  Text& line = text.AddComponent<Text>();
  line.fontSize = 44;
  line.color = color;
  line.alignment = TextAnchor::MiddleCenter;
  text.AddComponent<CanvasGroup>();
  // Only the target's name is stored, so the template needs no pointer into the interface and can
  // be built without a canvas.
  text.AddComponent<game::FlyText>().objectName = target;
  return text;
}

// A loot object: a small lit model on the floor with a trigger the player walks into.
GameObject& LootTemplate(World& world, const char* name) {
  GameObject& loot = world.CreateTemplate(name);
  loot.SetLayer(TriggerLayer);
  // The sphere is centred on the loot's origin at floor level and is wider than the models, so the
  // player needn't touch the model itself.
  SphereCollider& trigger = loot.AddComponent<SphereCollider>();
  trigger.radius = 0.6f;
  trigger.isTrigger = true;
  loot.AddComponent<game::LootLastTime>();
  Light& glow = world.CreateObject("Glow", &loot).AddComponent<Light>();
  glow.color = Amber;
  glow.intensity = 0.6f;
  glow.range = 1.5f;
  glow.shadows = false;
  glow.transform().SetLocalPosition({0, 0.4f, 0});
  return loot;
}

// Positions are relative to the loot's origin on the floor, so a part rests on the floor when its
// y is half of its height, as with the bag: 0.22 high, placed at 0.11.
void Model(World& world, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
           Vector3 at, Quaternion turn = Quaternion::Identity()) {
  GameObject& part = world.CreateObject(name, &parent);
  part.transform().SetLocalPosition(at);
  part.transform().SetLocalRotation(turn);
  AddMesh(part, std::move(mesh), std::move(material));
}

std::vector<Ref<GameObject>> BuildLootTemplates(World& world) {
  auto gold = Material::Make("LootGold", {1, 0.82f, 0.35f, 1}, TexturePattern::Gold);
  auto paper = Material::Make("LootBanknote", {0.45f, 0.7f, 0.45f, 1});
  auto red = Material::Make("LootKit", {0.8f, 0.1f, 0.1f, 1});
  auto white = Material::Make("LootCross", {0.95f, 0.95f, 0.92f, 1});
  auto steel = Material::Make("LootDetail", {0.62f, 0.64f, 0.7f, 1}, TexturePattern::Metal);

  GameObject& moneyText = FloatingTextTemplate(world, "AddMoneyLootText", "MoneyText", Amber);
  GameObject& detailText = FloatingTextTemplate(world, "AddLootText", "AddLootPosition", White);

  GameObject& money = LootTemplate(world, "LootMoney");
  Model(world, money, "Notes", MeshBuilder::Box({0.32f, 0.08f, 0.16f}), paper, {0, 0.04f, 0});
  // The three stacks are 0.04, 0.07 and 0.10 high. The y of each grows by half as much, 0.02,
  // 0.035 and 0.05, which keeps all of them standing on the floor.
  for (int i = 0; i < 3; ++i)
    Model(world, money, "Coins", MeshBuilder::Cylinder(0.06f, 0.04f + 0.03f * i, 10), gold,
          {0.22f, 0.02f + 0.015f * i, -0.05f + 0.08f * i});
  money.AddComponent<game::MoneyLoot>().addMoneyText = Ref<GameObject>(&moneyText);

  GameObject& kit = LootTemplate(world, "LootMedicBag");
  Model(world, kit, "Bag", MeshBuilder::Box({0.36f, 0.22f, 0.24f}), red, {0, 0.11f, 0});
  // The cross bars are 0.25 deep against the bag's 0.24, so they stand out by 0.005 at front and
  // back; at equal depth the faces would coincide and flicker.
  Model(world, kit, "CrossA", MeshBuilder::Box({0.14f, 0.04f, 0.25f}), white, {0, 0.11f, 0});
  Model(world, kit, "CrossB", MeshBuilder::Box({0.04f, 0.14f, 0.25f}), white, {0, 0.11f, 0});
  kit.AddComponent<game::MedicBagLoot>().itemID = game::MedicBagItemID;

  GameObject& detail = LootTemplate(world, "LootDetail");
  Model(world, detail, "Hub", MeshBuilder::Cylinder(0.1f, 0.05f, 8), steel, {0, 0.03f, 0});
  // Each tooth is both moved and turned by the same multiple of 60 degrees, so it points outwards.
  // Reaching from 0.09 to 0.15 from the centre, it overlaps the hub's radius of 0.1 and leaves no
  // gap.
  for (int i = 0; i < 6; ++i)
    Model(world, detail, "Tooth", MeshBuilder::Box({0.05f, 0.05f, 0.06f}), steel,
          Quaternion::Euler(0, 60.0f * i, 0) * Vector3{0, 0.03f, 0.12f}, Quaternion::Euler(0, 60.0f * i, 0));
  Model(world, detail, "Spring", MeshBuilder::Cylinder(0.025f, 0.2f, 6), gold, {0.12f, 0.02f, 0.14f},
        Quaternion::Euler(0, 0, 90));
  detail.AddComponent<game::WeaponLoot>().addLootText = Ref<GameObject>(&detailText);

  return {Ref<GameObject>(&money), Ref<GameObject>(&kit), Ref<GameObject>(&detail)};
}

GameObject& SpawnEffectTemplate(World& world) {
  GameObject& effect = world.CreateTemplate("LootSpawnEffect");
  ParticleSystem& sparks = effect.AddComponent<ParticleSystem>();
  sparks.looping = false;
  sparks.duration = 0.6f;
  // No steady emission: all 40 sparks come from the one burst at time 0.
  sparks.emissionRate = 0;
  sparks.bursts = {{0.0f, 40}};
  sparks.shape = ParticleShape::Sphere;
  sparks.shapeRadius = 0.1f;
  sparks.startSpeedMin = 0.5f;
  sparks.startSpeedMax = 2.0f;
  sparks.startLifetimeMin = 0.4f;
  sparks.startLifetimeMax = 0.8f;
  sparks.startSizeMin = 0.04f;
  sparks.startSizeMax = 0.09f;
  sparks.startColor = Amber;
  sparks.endColor = {1, 0.5f, 0.1f, 0};
  // Must outlast the sparks, which live 0.8 seconds at most after the burst. A later burst or a
  // longer lifetime needs a larger value here.
  effect.AddComponent<game::DestroyTimer>().time = 2;
  return effect;
}

// Makes a room of the plan work: lever, door, trigger and, if there is one, its loot zone. All are
// matched by the number in the room's name, and a missing lever, door or zone is skipped, leaving
// its reference unset.
void BuildSecretRoom(World& world, GameObject& room, const std::vector<Ref<GameObject>>& templates,
                     GameObject& spawnEffect) {
  const std::string name = room.name();
  // "Secret_3" gives 3. A name without a number after the underscore would make std::stoi throw;
  // the caller only passes names it has put together from a number.
  const int id = std::stoi(name.substr(name.find('_') + 1));
  room.AddComponent<AudioSource>();
  game::SecretsOpen& open = room.AddComponent<game::SecretsOpen>();
  open.secretID = id;
  open.leverSounds = {LoadClip("lever")};
  open.doorSounds = {LoadClip("door")};
  if (Transform* handle = room.transform().Find("Lever/Handle"))
    open.leverHandle = Ref<Animator>(&AddSwing(handle->gameObject(), "Lever", 0.5f, Quaternion::Euler(60, 0, 0)));
  if (GameObject* door = world.FindIncludingInactive("SecretDoor_" + std::to_string(id)))
    open.secretDoor = Ref<Animator>(&AddSwing(*door, "SecretDoor", 1.6f, Quaternion::Euler(0, -100, 0)));
  game::SecretsTrigger& trigger = room.AddComponent<game::SecretsTrigger>();
  trigger.secretOpen = Ref<game::SecretsOpen>(&open);

  GameObject* zoneObject = world.FindIncludingInactive("LootZone_" + std::to_string(id));
  // A room without a zone can still have its lever and door; only the loot, countdown and aura are
  // left out.
  if (!zoneObject) return;
  game::LootZone& zone = zoneObject->AddComponent<game::LootZone>();
  zone.secret = Ref<game::SecretsOpen>(&open);
  zone.lootTemplates = templates;
  zone.countLoot = static_cast<int>(templates.size());
  zone.spawnEffect = Ref<GameObject>(&spawnEffect);
  // The countdown stands over the zone, the aura glows on its floor; both
  // are children of a unit box scaled to the room, so they undo its scale.
  const Vector3 scale = zoneObject->transform().localScale();
  // For a zone scaled to {4, 2.5, 5} this is {0.25, 0.4, 0.2}, and the product is 1 on each axis.
  // No side of the zone may be zero.
  const Vector3 unscale{1 / scale.x, 1 / scale.y, 1 / scale.z};
  GameObject& timer = world.CreateObject("LootTimer", zoneObject);
  // Scale is undone but position is not: offsets still count in box heights. In a zone 2.5 high,
  // 0.9 means 2.25 above the centre, and the aura's -0.5 is the floor whatever the height.
  timer.transform().SetLocalPosition({0, 0.9f, 0});
  timer.transform().SetLocalScale(unscale);
  TextMesh& text = timer.AddComponent<TextMesh>();
  text.color = Amber;
  text.characterSize = 0.12f;
  zone.timerText = Ref<TextMesh>(&text);
  GameObject& aura = world.CreateObject("LootAura", zoneObject);
  aura.transform().SetLocalPosition({0, -0.5f, 0});
  aura.transform().SetLocalScale(unscale);
  Light& light = aura.AddComponent<Light>();
  light.color = {1, 0.7f, 0.3f, 1};
  light.intensity = 1.2f;
  light.range = 3;
  light.shadows = false;
  ParticleSystem& motes = aura.AddComponent<ParticleSystem>();
  motes.emissionRate = 14;
  motes.shape = ParticleShape::Sphere;
  motes.shapeRadius = 0.8f;
  motes.startSpeedMin = 0.05f;
  motes.startSpeedMax = 0.25f;
  motes.startLifetimeMin = 1.2f;
  motes.startLifetimeMax = 2.0f;
  motes.startSizeMin = 0.03f;
  motes.startSizeMax = 0.06f;
  motes.startColor = {1, 0.8f, 0.4f, 0.9f};
  motes.endColor = {1, 0.6f, 0.2f, 0};
  // Negative, so the motes drift slowly upwards instead of falling.
  motes.gravityModifier = -0.02f;
  zone.auraLootSpawn = Ref<GameObject>(&aura);
  // Light and motes both sit on this object, so activating it through auraLootSpawn shows them
  // together.
  aura.SetActive(false);
}

}  // namespace

// Call it once per scene build, after the house and the interface. Without a canvas the arrow and
// the shop are left out, but the upgrades, the pickup sound and the loot are still built.
void BuildLootAndUpgrades(World& world, const GameInterface& hud, game::GameplayManager& manager) {
  // The tutorial's arrow at the screen edge.
  if (hud.canvas) {
    GameObject& arrows = world.CreateObject("TutorialArrows", hud.canvas);
    arrows.AddComponent<UiRect>().Stretch();
    manager.offScreenArrow = Ref<OffScreenIndicator>(&arrows.AddComponent<OffScreenIndicator>());
  }
  // The one pickup sound every pickup plays.
  GameObject& pickUp = world.CreateObject("PickUpItem");
  AudioSource& sound = pickUp.AddComponent<AudioSource>();
  sound.clip = LoadClip("pickup");
  // Otherwise the pickup sound would be heard as soon as the scene starts.
  sound.playOnAwake = false;

  BuildSkinManager(world);
  if (hud.canvas) BuildSkinsShop(world, hud);

  const std::vector<Ref<GameObject>> templates = BuildLootTemplates(world);
  GameObject& effect = SpawnEffectTemplate(world);
  // Numbers may have gaps, as a missing room is passed over, but a room numbered 10 or more would
  // need a higher limit here.
  for (int id = 1; id <= 9; ++id)
    if (GameObject* room = world.FindIncludingInactive("Secret_" + std::to_string(id)))
      BuildSecretRoom(world, *room, templates, effect);
}

}  // namespace content
