/*
 * Builds the plank kinds, the places where planks are nailed and the shop that sells them. Looks
 * drives the kinds: its row number is the plankID, the icon number and the position in
 * PlayerPlanks, so the three must stay in step. BuildBarricades attaches components to house
 * objects it finds by name, so the house and the interface must exist first; windows and benches
 * it cannot find are passed over. BuildRangeBarricade makes its own window frame instead. Both
 * create the PlayerPlanks object, so a scene needs one or the other, not both.
 */
#include "content/Barricades.h"

#include "content/HudLabel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "barricades/GUIPlanksShop.h"
#include "barricades/PlankManager.h"
#include "barricades/PlankPlace.h"
#include "barricades/PlankShop.h"
#include "barricades/PlayerPlanks.h"
#include "content/ButtonShade.h"
#include "content/GameInterface.h"
#include "content/PanelWidgets.h"
#include "content/House.h"
#include "content/Icons.h"
#include "content/PanelAnimation.h"
#include "enemies/PlankZombie.h"
#include "gameplay/GUIManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/kit/KeyboardButtons.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "localization/MultiLanguages.h"

namespace content {

using namespace platform;

namespace {

// Copies of an effect template remove themselves once their particles are gone.
class RemoveAfter : public Component {
  SKORRIN_COMPONENT(RemoveAfter)
 public:
  // Must outlast the longest particle, or the effect vanishes in mid-air.
  float seconds = 2;
  // The delay counts from the copy's own start, so each copy lives its full time whenever it is
  // spawned.
  void OnStart() override { World::Current().Destroy(gameObject(), seconds); }
  static void Reflect(Reflector<RemoveAfter>& r) { r.Field("seconds", &RemoveAfter::seconds); }
};

// One row of Looks, found by kind number. Reordering the rows changes which kind every plankID
// means.
struct KindLook {
  const char* name;
  Color board;
  TexturePattern pattern;
  Color trim;  // straps or rivets; alpha 0 for none
  float thickness;
};

// Rotten, strong and armoured wood, then metal and armoured metal.
constexpr KindLook Looks[PlankKindCount] = {
    {"Rotten", {0.42f, 0.36f, 0.28f, 1}, TexturePattern::WoodPlanks, {0, 0, 0, 0}, 0.04f},
    {"Strong", {0.62f, 0.43f, 0.24f, 1}, TexturePattern::WoodPlanks, {0, 0, 0, 0}, 0.06f},
    {"Armored", {0.55f, 0.38f, 0.2f, 1}, TexturePattern::WoodPlanks, {0.35f, 0.36f, 0.38f, 1}, 0.07f},
    {"Metal", {0.55f, 0.57f, 0.6f, 1}, TexturePattern::Metal, {0, 0, 0, 0}, 0.05f},
    {"MetalArmored", {0.32f, 0.34f, 0.37f, 1}, TexturePattern::Metal, {0.8f, 0.62f, 0.25f, 1}, 0.08f},
};

// Equals the distance between the centres of the range window's uprights, at -0.75 and 0.75, so a
// level plank ends in the middle of each.
constexpr float PlankLength = 1.5f;
constexpr float PlankWidth = 0.22f;

// Makes a template that throws all its particles at once and then removes itself. Speeds run from
// 0.4 of the given speed up to the whole: 3.5 gives 1.4 to 3.5. A negative gravity, as the nail
// smoke has, lets the particles drift upwards.
GameObject& BurstTemplate(World& world, const std::string& name, Color start, Color end, float speed, int count,
                          float gravity) {
  GameObject& effect = world.CreateTemplate(name);
  ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
  particles.looping = false;
  particles.duration = 0.3f;
  // No steady stream: everything comes from the single burst at time 0.
  particles.emissionRate = 0;
  particles.bursts = {{0, count}};
  particles.additiveBlend = false;
  particles.startLifetimeMin = 0.5f;
  particles.startLifetimeMax = 1.1f;
  particles.startSpeedMin = speed * 0.4f;
  particles.startSpeedMax = speed;
  particles.startSizeMin = 0.06f;
  particles.startSizeMax = 0.16f;
  particles.startColor = start;
  particles.endColor = end;
  particles.endSizeFactor = 2.5f;
  particles.gravityModifier = gravity;
  particles.drag = 1.5f;
  particles.shape = ParticleShape::Sphere;
  // The burst fires at once and a particle lives at most 1.1 seconds, so 1.5 leaves 0.4 to spare.
  // Raise this together with startLifetimeMax.
  effect.AddComponent<RemoveAfter>().seconds = 1.5f;
  return effect;
}

using panel::Line;
using panel::Rect;

const Color Charcoal{0.12f, 0.12f, 0.14f, 0.92f};
const Color Amber{1, 0.78f, 0.35f, 1};
const Color Face{0.3f, 0.3f, 0.34f, 1};

// Makes a button at the right edge of a row, with its text in a child that must keep the name
// "Label", since the select button's caption is looked up by it.
Button& RowButton(World& world, GameObject& parent, const std::string& name, Vector2 position, const std::string& label) {
  GameObject& o = Rect(world, parent, name, {1, 0.5f}, position, {180, 80});
  Image& face = o.AddComponent<Image>();
  face.color = Face;
  Button& button = o.AddComponent<Button>();
  Line(world, o, "Label", {0.5f, 0.5f}, {0, 0}, {170, 70}, 36, Amber).text = label;
  o.AddComponent<ButtonShade>();
  return button;
}

// The shop's icon of a kind: three boards in its colour, with its straps.
std::string RegisterKindIcon(int kind) {
  // The kind is used as an index without a check, so it must be 0 to 4.
  const KindLook& look = Looks[kind];
  // Shades a colour part and turns it into a byte, clamping first so that a bright part cannot
  // wrap round. A blue of 0.6 at shade 1.25 becomes 0.75, then 191 once the fraction is dropped.
  auto channel = [](float c, float shade) { return static_cast<uint8_t>(std::clamp(c * shade, 0.0f, 1.0f) * 255); };
  auto rect = [&](float x0, float y0, float x1, float y1, Color c, float shade) {
    return IconRect{x0, y0, x1, y1, channel(c.r, shade), channel(c.g, shade), channel(c.b, shade)};
  };
  const Color board = look.board;
  // Kinds without trim still get two straps in the icon, in a dark brown, though their plank model
  // has none.
  const Color trim = look.trim.a > 0 ? look.trim : Color{0.25f, 0.22f, 0.2f, 1};
  std::string name = std::string("plank_kind_") + std::to_string(kind);
  RegisterIcon(name, {
                         rect(0.04f, 0.70f, 0.96f, 0.94f, board, 1.25f),
                         rect(0.04f, 0.38f, 0.96f, 0.62f, board, 1.05f),
                         rect(0.04f, 0.06f, 0.96f, 0.30f, board, 0.85f),
                         rect(0.16f, 0.02f, 0.24f, 0.98f, trim, 1),
                         rect(0.76f, 0.02f, 0.84f, 0.98f, trim, 1),
                     });
  // The name is the only link between the icon and the shop row; the caller stores it as the
  // kind's image.
  return name;
}

}  // namespace

// Builds the board, its collider, optional straps, the PlankManager and a break effect of its own.
// The kind must be 0 to 4, as it picks the row of Looks directly.
GameObject& BuildPlankTemplate(World& world, int kind) {
  const KindLook& look = Looks[kind];
  GameObject& plank = world.CreateTemplate(std::string("Plank_") + look.name);
  plank.SetTag("Plank");
  const Vector3 size{PlankLength, PlankWidth, look.thickness};
  AddMesh(plank, MeshBuilder::Box(size), Material::Make(std::string("Plank") + look.name, look.board, look.pattern));
  BoxCollider& collider = plank.AddComponent<BoxCollider>();
  collider.size = size;
  collider.SetEnabled(false);  // switched on when the plank lands
  if (look.trim.a > 0) {
    auto trim = Material::Make(std::string("PlankTrim") + look.name, look.trim, TexturePattern::Metal);
    for (float x : {-0.55f, 0.55f}) {
      GameObject& strap = world.CreateObject("Strap", &plank);
      // Half the strap's 0.012 depth lies beyond the board's face, so its back touches the board.
      // For a thickness of 0.07 the face is at -0.035 and the strap's centre at -0.041. The straps
      // sit on the negative z side, which at the range window faces the player.
      strap.transform().SetLocalPosition({x, 0, -look.thickness / 2 - 0.006f});
      AddMesh(strap, MeshBuilder::Box({0.07f, PlankWidth + 0.02f, 0.012f}), trim);
    }
  }
  game::PlankManager& manager = plank.AddComponent<game::PlankManager>();
  manager.plankID = kind;
  // Kinds 0 to 2 are wood and break into brown bits, 3 and 4 are metal and break into grey ones. A
  // wooden kind added after them needs this test changed.
  const bool wood = kind < 3;
  GameObject& breakEffect = BurstTemplate(world, std::string("PlankBreak_") + look.name,
                                          wood ? Color{0.5f, 0.36f, 0.2f, 1} : Color{0.7f, 0.7f, 0.72f, 1},
                                          Color{0.3f, 0.25f, 0.2f, 0}, 3.5f, 24, 1);
  manager.destroyEffect = breakEffect;
  return plank;
}

GameObject& BuildNailSmoke(World& world) {
  return BurstTemplate(world, "NailSmoke", Color{0.75f, 0.72f, 0.68f, 0.8f}, Color{0.6f, 0.6f, 0.6f, 0}, 0.8f, 18,
                       -0.05f);
}

// The player's plank kinds, each with its template and icon.
static void BuildPlayerPlanks(World& world) {
  GameObject& kindsObject = world.CreateObject("PlayerPlanks");
  game::PlayerPlanks& kinds = kindsObject.AddComponent<game::PlayerPlanks>();
  // Added in rising order, because a kind is looked up by its position in the list. Name and price
  // stay at their defaults here, as PlayerPlanks fills them in at start.
  for (int kind = 0; kind < PlankKindCount; ++kind) {
    game::Planks entry;
    entry.plankTemplate = BuildPlankTemplate(world, kind);
    entry.image = RegisterKindIcon(kind);
    kinds.planks.push_back(entry);
  }
}

void BuildRangeBarricade(World& world, GameObject& root, GameObject& canvas) {
  BuildPlayerPlanks(world);

  // A window casing standing by the east wall, facing the room.
  const Vector3 at{5.6f, 0, -2.5f};
  // A quarter turn about y points the frame's z axis along the world's x axis, so negative z in
  // the frame is the room side.
  const Quaternion facing = Quaternion::Euler({0, 90, 0});
  auto casing = Material::Make("RangeCasing", Color{0.45f, 0.32f, 0.2f}, TexturePattern::WoodPlanks);
  GameObject& frame = world.CreateObject("RangeWindow", &root);
  frame.transform().SetLocalPosition(at);
  frame.transform().SetLocalRotation(facing);
  struct Piece { Vector3 centre, size; };
  const Piece pieces[] = {{{-0.75f, 1.4f, 0}, {0.12f, 1.4f, 0.2f}},
                          {{0.75f, 1.4f, 0}, {0.12f, 1.4f, 0.2f}},
                          {{0, 0.75f, 0}, {1.62f, 0.12f, 0.25f}},
                          {{0, 2.1f, 0}, {1.62f, 0.12f, 0.2f}},
                          {{0, 0.35f, 0}, {1.4f, 0.7f, 0.2f}}};
  // Each piece gets a solid collider of its own, which leaves the opening between them free.
  for (const Piece& piece : pieces) {
    GameObject& part = world.CreateObject("Casing", &frame);
    part.transform().SetLocalPosition(piece.centre);
    AddMesh(part, MeshBuilder::Box(piece.size), casing);
    part.AddComponent<BoxCollider>().size = piece.size;
  }

  GameObject& place = world.CreateObject("PlankPlace_Range", &root);
  // Set 0.75 back into the room: with the quarter turn, x goes from 5.6 to 4.85. The rotation must
  // match the frame's, as the slots below are placed in these turned axes.
  place.transform().SetLocalPosition(at + facing * Vector3{0, 0, -0.75f});
  place.transform().SetLocalRotation(facing);
  place.SetLayer(2);
  BoxCollider& volume = place.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.size = {1.8f, 2.2f, 1.5f};
  // Raised by half its height of 2.2, so the volume stands on the floor. Its depth of 1.5 reaches
  // from the frame's centre plane 1.5 into the room.
  volume.center = {0, 1.1f, 0};
  game::PlankPlace& plankPlace = place.AddComponent<game::PlankPlace>();
  plankPlace.smokeTemplate = BuildNailSmoke(world);
  const float heights[] = {1.2f, 1.5f, 1.8f};
  const float tilts[] = {7, -5, 4};
  for (int k = 0; k < 3; ++k) {
    GameObject& slot = world.CreateObject("PlankSlot_" + std::to_string(k), &place);
    // The place stands 0.75 in front of the frame, so 0.7 puts a plank 0.05 before the frame's
    // centre plane. Heights 0.3 apart leave about 0.08 between planks 0.22 wide, before the tilts.
    slot.transform().SetLocalPosition({0, heights[k], 0.7f});
    slot.transform().SetLocalRotation(Quaternion::Euler(0, 0, tilts[k]));
    game::PlankPlaces entry;
    entry.plankPlace = slot;
    plankPlace.plankPlaces.push_back(entry);
  }

  // The nail button, shown by the place while the player stands in it.
  GameObject& nail = Rect(world, canvas, game::PlankPlace::NailButtonName, {1, 0.5f}, {-560, 250}, {180, 180});
  nail.AddComponent<Image>().color = Face;
  nail.AddComponent<Button>();
  Line(world, nail, "Label", {0.5f, 0.5f}, {0, 0}, {170, 80}, 40, Amber).text = "E";
  // Hidden by alpha while the object itself stays active.
  nail.AddComponent<CanvasGroup>().SetAlpha(0);
  // Finds the button by name, so the name here and that of the object above must be the same
  // constant.
  canvas.AddComponent<KeyboardButtons>().Bind(InputAction::Use, {game::PlankPlace::NailButtonName});
}

void BuildBarricades(World& world, const House& house, const GameInterface& hud) {
  // The kinds, owned and selected by the player.
  BuildPlayerPlanks(world);

  // A place at every window, its slots in filling order.
  GameObject& smoke = BuildNailSmoke(world);
  // Counts only the places really found, so the indices run on without gaps through all levels.
  // They follow the order of the levels and of their names; changing that order renumbers the
  // windows.
  int placeIndex = 0;
  for (const HouseLevel& level : house.levels) {
    for (const std::string& name : level.plankPlaces) {
      GameObject* object = world.FindIncludingInactive(name);
      if (!object) continue;
      game::PlankPlace& place = object->AddComponent<game::PlankPlace>();
      place.placeIndex = placeIndex++;
      place.smokeTemplate = smoke;
      // Slots are numbered from 0 and the first missing number ends the search: with slots 0, 1
      // and 3, the last would not be used.
      for (int k = 0;; ++k) {
        GameObject* slot = world.FindIncludingInactive(name + "/PlankSlot_" + std::to_string(k));
        if (!slot) break;
        game::PlankPlaces entry;
        entry.plankPlace = slot;
        place.plankPlaces.push_back(entry);
      }
      // The volume outside tells the zombies that reach it which barricade to break.
      const std::string suffix = name.substr(name.find('_') + 1);
      // The suffix is all that follows the first underscore, so "PlankPlace_A_1" is paired with
      // "PlankZombie_A_1". A window without such a volume still gets its place.
      if (GameObject* volume = world.FindIncludingInactive("PlankZombie_" + suffix))
        volume->AddComponent<game::PlankZombie>().plankPlace = Ref<game::PlankPlace>(&place);
    }
  }

  // The plank shop's panel: a title, the scrolling list and a close button.
  GameObject& group = hud.shopGroup ? *hud.shopGroup : *hud.canvas;
  // One panel serves all benches. It goes under the shop group, or straight under the canvas when
  // the interface has no such group.
  GameObject& panel = world.CreateObject("PlankShopPanel", &group);
  panel.AddComponent<UiRect>().Stretch();
  panel.AddComponent<Image>().color = Color{0, 0, 0, 0.45f};
  GameObject& window = Rect(world, panel, "Window", {0.5f, 0.5f}, {0, 0}, {900, 860});
  window.AddComponent<Image>().color = Charcoal;
  // The title and the close label carry the names the text binder fills at each opening.
  Line(world, window, "PlankShopText", {0.5f, 1}, {0, -50}, {800, 80}, 56, Amber).text =
      game::MultiLanguages::Text(game::TextKey::PLANK_SHOP);
  GameObject& list = Rect(world, window, "List", {0.5f, 1}, {0, -110}, {806.5f, 600});
  ScrollList& scroll = list.AddComponent<ScrollList>();
  // Clear, but it takes the wheel and drags between the rows too.
  list.AddComponent<Image>().color = Color{0, 0, 0, 0};
  GameObject& content = Rect(world, list, "Content", {0, 1}, {0, 0}, {806.5f, 600});
  // The same rect is handed to the GUIPlanksShop below, so the rows are built into the part that
  // scrolls.
  scroll.content = content.GetComponent<UiRect>();

  // The row template: icon, name, price, and the buy and select buttons.
  // Placed from the content's top-left corner; five rows of 110 fit the
  // 600 of the list below its 15 of top margin.
  GameObject& row = world.CreateTemplate("PlankRow");
  UiRect& rowRect = row.AddComponent<UiRect>();
  // Both anchors in one point make sizeDelta the row's true size; stretched anchors would make it
  // an addition to the parent's size.
  rowRect.anchorMin = rowRect.anchorMax = {0, 1};
  rowRect.sizeDelta = {780, 110};
  // The row's face leaves a thin gap to the next row.
  GameObject& back = world.CreateObject("Back", &row);
  UiRect& backRect = back.AddComponent<UiRect>();
  backRect.Stretch();
  // Here the rect is stretched, so this is taken off the row's size: 110 less 8 gives a face 102
  // high at full width.
  backRect.sizeDelta = {0, -8};
  back.AddComponent<Image>().color = Color{0.2f, 0.2f, 0.23f, 1};
  game::GUIPlanksCollector& collector = row.AddComponent<game::GUIPlanksCollector>();
  GameObject& icon = Rect(world, row, "Icon", {0, 0.5f}, {10, 0}, {112, 56});
  Image& iconImage = icon.AddComponent<Image>();
  Text& name = Line(world, row, "Name", {0, 0.5f}, {140, 18}, {400, 56}, 34, Color::White(), TextAnchor::MiddleLeft);
  name.wrap = false;
  Text& price = Line(world, row, "Price", {0, 0.5f}, {140, -30}, {300, 48}, 36, Amber, TextAnchor::MiddleLeft);
  // The buy and select buttons share one position and size, so they would cover each other if both
  // were shown.
  Button& buy = RowButton(world, row, "BuyButton", {-20, 0}, "$");
  Button& use = RowButton(world, row, "UseButton", {-20, 0}, "");
  // The caption comes from a text key through HudLabel rather than from a fixed string. Find
  // relies on the child that RowButton has just made.
  use.transform().Find("Label")->gameObject().AddComponent<HudLabel>().key = "PLANK_SELECT";
  collector.iconImage = iconImage;
  collector.nameText = name;
  collector.priceText = price;
  collector.upgradeButton = buy;
  collector.useButton = use;

  GameObject& close = Rect(world, window, "CloseButton", {0.5f, 0}, {0, 30}, {360, 90});
  close.AddComponent<Image>().color = Face;
  Button& closeButton = close.AddComponent<Button>();
  Line(world, close, "CloseText", {0.5f, 0.5f}, {0, 0}, {340, 80}, 44, Amber).text =
      game::MultiLanguages::Text(game::TextKey::CLOSE);

  game::GUIPlanksShop& builder = list.AddComponent<game::GUIPlanksShop>();
  builder.canvas = content.GetComponent<UiRect>();
  builder.plankItem = rowRect;
  MakeAnimatedPanel(panel);
  // Switched off last, once the panel is fully built, so that it is not on screen when the scene
  // begins.
  panel.SetActive(false);

  // One shop component per bench; the panel's close button closes the shop that opened it.
  GameObject* shopButtonObject = world.FindIncludingInactive(game::GUIManager::ShopButtonName);
  // Null when the scene has no shop button; the shops are still created, with an empty reference.
  Button* shopButton = shopButtonObject ? shopButtonObject->GetComponent<Button>() : nullptr;
  std::vector<Ref<game::PlankShop>> shops;
  for (const HouseLevel& level : house.levels) {
    // Benches are matched by the level's own index, not its position in the list: index 2 looks
    // for "PlankShop_2". A level without a bench simply has no shop.
    GameObject* bench = world.FindIncludingInactive("PlankShop_" + std::to_string(level.index));
    if (!bench) continue;
    game::PlankShop& shop = bench->AddComponent<game::PlankShop>();
    shop.shopButton = shopButton;
    shop.shopObject = panel;
    shops.emplace_back(&shop);
  }
  // The list is captured by copy because the local one is gone when the click comes. Since all
  // shops share this panel, isShoping tells which one opened it, and references to shops that no
  // longer exist are skipped.
  closeButton.onClick.AddListener([shops] {
    for (const Ref<game::PlankShop>& shop : shops)
      if (game::PlankShop* s = shop.Get(); s && s->isShoping) s->CloseShop();
  });
  // Enters the panel in the GUIManager's own list, beside setting it on each shop.
  if (hud.gui) hud.gui->panels.emplace_back(&panel);
}

}  // namespace content
