// Playing the game scene with a mouse and a keyboard: every event goes through
// SDL's own queue (the offscreen video driver) and the window backend's
// translation, as in a real window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>
#include <string>

#include "balance/BalanceSettings.h"
#include "content/Arsenal.h"
#include "content/GameScene.h"
#include "content/Weapons.h"
#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/StartUp.h"
#include "items/GUIItemCollector.h"
#include "items/GUIShortcut.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "items/WeaponShop.h"
#include "barricades/PlankShop.h"
#include "localization/MultiLanguages.h"
#include "upgrades/SkinsShop.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/backend/SdlInput.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/KeyMap.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/ConsoleOverlay.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "weapons/FP_SwitchWeapon.h"
#include "weapons/FlyText.h"
#include "weapons/WeaponConsole.h"

namespace {

using namespace platform;

constexpr int Width = 1280, Height = 720;

class DesktopPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::Reset();
    KeyMap::ResetToDefaults();
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    world_.AddSystem(std::make_unique<InputSystem>());
    auto ui = std::make_unique<UiSystem>();
    ui->SetScreenSize(Width, Height);
    ui_ = ui.get();
    world_.AddSystem(std::move(ui));
    world_.AddSystem(std::make_unique<KitSystem>());
    world_.AddSystem(std::make_unique<AnimationSystem>(world_));
    content::RegisterGameScene(world_);
    ASSERT_TRUE(world_.LoadScene("GameScene"));
    world_.ApplyPendingLoad();
    Frames(3);
    FindPlayer();
  }
  void FindPlayer() {
    input_ = world_.FindObjectOfType<FirstPersonInput>();
    switcher_ = world_.FindObjectOfType<game::FP_SwitchWeapon>();
    inventory_ = world_.FindObjectOfType<game::PlayerInventory>();
    ASSERT_TRUE(input_ && switcher_ && inventory_);
    for (game::DamageManager* d : world_.FindObjectsOfType<game::DamageManager>())
      if (d->isPlayer) health_ = d;
    ASSERT_NE(health_, nullptr);
  }
  void TearDown() override {
    world_.Clear();
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    Input::Reset();
    KeyMap::ResetToDefaults();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // One frame: SDL's queue through the backend into the input state, then the world.
  void Frame() {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) FeedSdlEvent(&e, Width, Height);
    world_.RunFrame(1.0 / 60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    Push(e);
  }
  void Tap(SDL_Scancode code) {
    Key(code, true);
    Frame();
    Key(code, false);
    Frame();
  }
  static void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    Push(e);
  }
  // Pixels with the origin at the top left, as SDL gives them.
  static void MoveTo(Vector2 at, Vector2 by = {0, 0}) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = static_cast<int>(at.y);
    e.motion.xrel = static_cast<int>(by.x);
    e.motion.yrel = static_cast<int>(by.y);
    Push(e);
  }
  static void Button(Vector2 at, bool down, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    Push(e);
  }
  void Click(Vector2 at) {
    MoveTo(at);
    Button(at, true);
    Frame();
    Button(at, false);
    Frame();
  }
  void Wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    Push(e);
    Frame();
  }
  static void Finger(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = at.x / Width;
    e.tfinger.y = at.y / Height;
    Push(e);
  }
  // The centre of a widget, in SDL's pixels.
  Vector2 CentreOf(GameObject& o) {
    ui_->Layout();
    const UiRectArea a = o.GetComponent<UiRect>()->area();
    const float s = ui_->scale();
    return {a.center().x * s, Height - a.center().y * s};
  }
  GameObject& Named(const std::string& name) {
    GameObject* o = world_.FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  template <class T>
  T& Only() {
    std::vector<T*> found = world_.FindObjectsOfTypeIncludingInactive<T>();
    if (found.empty()) throw std::runtime_error("none in the scene");
    return *found.front();
  }
  game::ItemCollector& Kit() { return *inventory_->GetItemByItemID(content::MedicKitItemID); }
  void Hurt() {
    health_->ApplyDamage(60);
    Frame();
  }

  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  World world_;
  UiSystem* ui_ = nullptr;
  FirstPersonInput* input_ = nullptr;
  game::FP_SwitchWeapon* switcher_ = nullptr;
  game::PlayerInventory* inventory_ = nullptr;
  game::DamageManager* health_ = nullptr;
};

TEST_F(DesktopPlayTest, TheKitHealsFromItsKeyTheHealKeyAndAClickOnItsSlot) {
  Kit().count = 3;
  const float full = health_->currentHP;
  struct Case {
    const char* how;
    std::function<void()> use;
  };
  const Case cases[] = {
      {"the slot's key 5", [&] { Tap(SDL_SCANCODE_5); }},
      {"the heal key H", [&] { Tap(SDL_SCANCODE_H); }},
      {"a click on the slot", [&] { Click(CentreOf(Named("ShortcutButton5"))); }},
  };
  int kits = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Hurt();
    const float hurt = health_->currentHP;
    ASSERT_LT(hurt, full);
    const int held = switcher_->currentGun;
    c.use();
    EXPECT_GT(health_->currentHP, hurt);
    EXPECT_EQ(Kit().count, --kits);
    EXPECT_EQ(switcher_->currentGun, held);  // healing holds no kit
    EXPECT_FALSE(Input::pointerLocked());     // a click on a button keeps the pointer free
  }
  // At full health the key spends nothing.
  health_->currentHP = full;
  Tap(SDL_SCANCODE_5);
  EXPECT_EQ(Kit().count, kits);
}

TEST_F(DesktopPlayTest, TouchControlsShowOnlyAfterATouchAndAClickInTheViewLocksThePointer) {
  const char* controls[] = {"LookPad", "Joystick", "ShootButton", "ZoomButton", "ReloadButton", "JumpButton"};
  auto shown = [&](const char* name) {
    const CanvasGroup* g = Named(name).GetComponent<CanvasGroup>();
    return g && g->alpha() > 0 && g->blocksRaycasts && g->interactable;
  };
  // A desktop starts with the mouse and the keyboard: no touch control shows or takes the pointer.
  for (const char* name : controls) EXPECT_FALSE(shown(name)) << name;

  // A click on the right half, where the look pad lies, locks the pointer;
  // the click that locks fires no shot while it is held.
  const Vector2 rightHalf{Width * 0.75f, Height * 0.45f};
  MoveTo(rightHalf);
  Button(rightHalf, true);
  Frames(3);
  EXPECT_TRUE(Input::pointerLocked());
  EXPECT_FALSE(input_->shoot());
  Button(rightHalf, false);
  Frame();
  // Locked, the mouse turns the view.
  MoveTo(rightHalf, {40, 0});
  Frame();
  EXPECT_GT(input_->lookInput().x, 0);
  // Esc frees the pointer and pauses; Esc again resumes.
  Tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Input::pointerLocked());
  Tap(SDL_SCANCODE_ESCAPE);
  Frames(30);
  EXPECT_FALSE(Named("GameMenu").activeSelf());

  // A touch brings the controls, and they answer it at once.
  const Vector2 shoot = CentreOf(Named("ShootButton"));
  Finger(SDL_FINGERDOWN, shoot);
  Frame();
  for (const char* name : controls) EXPECT_TRUE(shown(name)) << name;
  EXPECT_TRUE(input_->shoot());
  Finger(SDL_FINGERUP, shoot);
  Frame();
  EXPECT_FALSE(input_->shoot());
  // The next mouse motion puts them away again.
  MoveTo({300, 300}, {5, 5});
  Frame();
  for (const char* name : controls) EXPECT_FALSE(shown(name)) << name;
}

TEST_F(DesktopPlayTest, TheCrosshairShowsFromTheHipAndAHitOnAZombieShowsTheHitMarkerBriefly) {
  GameObject& crosshair = Named("Crosshair");
  GameObject& marker = Named("HitMarker");
  EXPECT_TRUE(crosshair.activeInHierarchy());
  EXPECT_FALSE(marker.activeSelf());

  // A zombie from a spawner's pool, a few metres ahead of the player, who faces its chest.
  game::DamageManager* zombie = nullptr;
  for (game::DamageManager* d : world_.FindObjectsOfTypeIncludingInactive<game::DamageManager>())
    if (!d->isPlayer && !zombie) zombie = d;
  ASSERT_NE(zombie, nullptr);
  Transform& body = input_->transform();
  const Vector3 ahead = body.position() + body.forward() * 3.0f;
  zombie->gameObject().SetActive(true);
  zombie->transform().SetPosition(ahead);
  Frame();
  auto* look = world_.FindObjectOfType<FirstPersonCameraLook>();
  ASSERT_NE(look, nullptr);
  look->LookAt(zombie->transform().position() + Vector3{0, 1.3f, 0} - look->transform().position());
  Frames(2);

  // Lock the pointer, then one shot from the pistol.
  const Vector2 centre{Width / 2.0f, Height / 2.0f};
  Click(centre);
  ASSERT_TRUE(Input::pointerLocked());
  ASSERT_EQ(switcher_->currentGun, content::PistolItemID);
  Frames(40);  // the draw
  const float before = zombie->currentHP;
  Button(centre, true);
  bool shown = false;
  for (int i = 0; i < 6 && !shown; ++i) {
    Frame();
    shown = marker.activeSelf();
  }
  Button(centre, false);
  EXPECT_LT(zombie->currentHP, before);
  EXPECT_TRUE(shown);
  Frames(30);  // half a second
  EXPECT_FALSE(marker.activeSelf());

  // Aimed down the sights (the right button), no crosshair; from the hip again, it is back.
  Button(centre, true, SDL_BUTTON_RIGHT);
  Frame();
  Button(centre, false, SDL_BUTTON_RIGHT);
  Frame();
  ASSERT_TRUE(input_->aim());
  EXPECT_FALSE(crosshair.activeSelf());
  Button(centre, true, SDL_BUTTON_RIGHT);
  Frame();
  Button(centre, false, SDL_BUTTON_RIGHT);
  Frame();
  EXPECT_TRUE(crosshair.activeSelf());
}

TEST_F(DesktopPlayTest, TheWheelGoesThroughEveryOwnedWeaponSlottedOrNotAndTheHeldSlotIsLit) {
  // The submachine gun loses slot 6 to the grenades bought after it.
  ASSERT_TRUE(game::GiveItem(content::SmgItemID));
  ASSERT_TRUE(game::GiveItem(content::HandGrenadeItemID));
  Frames(2);
  ASSERT_NE(inventory_->GetItemByShortCutIndex(6), nullptr);
  ASSERT_EQ(inventory_->GetItemByShortCutIndex(6)->item->itemID, content::HandGrenadeItemID);
  ASSERT_EQ(inventory_->GetItemByItemID(content::SmgItemID)->shortcutIndex, 0);

  const std::set<int> owned = {content::KnifeItemID, content::PistolItemID, content::SmgItemID,
                               content::HandGrenadeItemID};
  for (int direction : {-1, 1}) {
    SCOPED_TRACE(direction < 0 ? "wheel down" : "wheel up");
    std::set<int> held;
    for (int i = 0; i < 4; ++i) {
      const int before = switcher_->currentGun;
      Wheel(direction);
      EXPECT_NE(switcher_->currentGun, before);
      held.insert(switcher_->currentGun);
    }
    EXPECT_EQ(held, owned);
  }

  // The held weapon's slot is lit, and only that one.
  // Lit: the slot's face is not the colour the bar's faces are built with.
  const Color face = Named("ShortcutButton3").GetComponent<Image>()->color;
  auto lit = [&](int slot) {
    const Color c = Named("ShortcutButton" + std::to_string(slot)).GetComponent<Image>()->color;
    return c.r != face.r || c.g != face.g || c.b != face.b;
  };
  Tap(SDL_SCANCODE_1);
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(lit(slot), slot == 1) << slot;
  for (int i = 0; i < 4 && switcher_->currentGun != content::SmgItemID; ++i) Wheel(-1);
  ASSERT_EQ(switcher_->currentGun, content::SmgItemID);
  for (int slot = 1; slot <= 6; ++slot) EXPECT_FALSE(lit(slot)) << slot;  // the gun is on no slot
}

TEST_F(DesktopPlayTest, TheInventoryListScrollsByWheelDragAndTouchAndItsUsePutsAWeaponBackOnItsSlot) {
  for (int id : {content::ShotgunItemID, content::RifleItemID, content::SmgItemID, content::GrenadeLauncherItemID,
                 content::FlamethrowerItemID, content::MinigunItemID, content::RocketLauncherItemID,
                 content::SmokeGrenadeItemID, content::FlashGrenadeItemID, content::HandGrenadeItemID})
    ASSERT_TRUE(game::GiveItem(id));
  game::WeaponShop* shop = world_.FindObjectOfType<game::WeaponShop>();
  ASSERT_NE(shop, nullptr);
  shop->OpenShop();
  Frames(40);  // the panel's opening

  GameObject& list = Named("InventoryList");
  ScrollList& scroll = *list.GetComponent<ScrollList>();
  UiRect& content = *scroll.content.Get();
  const int rows = content.transform().childCount();
  ASSERT_GE(rows, 13);
  // The content is as high as its rows reach.
  const float rowHeight = content.transform().GetChild(0)->gameObject().GetComponent<UiRect>()->sizeDelta.y;
  EXPECT_FLOAT_EQ(content.sizeDelta.y, rowHeight * static_cast<float>(rows) + 10);

  const Vector2 middle = CentreOf(list);
  MoveTo(middle);
  const int held = switcher_->currentGun;
  Wheel(-1);
  const float wheeled = scroll.scrollPosition;
  EXPECT_GT(wheeled, 0);
  EXPECT_EQ(switcher_->currentGun, held);  // the wheel over an open panel scrolls, it changes no weapon

  // A drag with the mouse: pulling the rows up shows the ones below.
  Button(middle, true);
  Frame();
  MoveTo(middle - Vector2{0, 120});
  Frame();
  Button(middle - Vector2{0, 120}, false);
  Frame();
  const float dragged = scroll.scrollPosition;
  EXPECT_GT(dragged, wheeled);

  // And with a finger.
  Finger(SDL_FINGERDOWN, middle);
  Frame();
  Finger(SDL_FINGERMOTION, middle - Vector2{0, 150});
  Frame();
  Finger(SDL_FINGERUP, middle - Vector2{0, 150});
  Frame();
  EXPECT_GT(scroll.scrollPosition, dragged);

  // The last row comes into view.
  for (int i = 0; i < 40; ++i) Wheel(-1);
  EXPECT_FLOAT_EQ(scroll.scrollPosition, 1);
  auto inView = [&](GameObject& o) {
    ui_->Layout();
    const UiRectArea row = o.GetComponent<UiRect>()->area(), view = list.GetComponent<UiRect>()->area();
    return row.yMin >= view.yMin - 0.5f && row.yMax <= view.yMax + 0.5f;
  };
  EXPECT_TRUE(inView(content.transform().GetChild(rows - 1)->gameObject()));

  // The submachine gun's row, wheeled back into view: its Use puts the gun back on slot 6.
  GameObject* use = nullptr;
  for (game::GUIItemCollector* row : world_.FindObjectsOfType<game::GUIItemCollector>())
    if (row->_item && row->_item->item && row->_item->item->itemID == content::SmgItemID && row->_use)
      if (row->transform().IsChildOf(content.transform())) use = row->_use.Get();
  ASSERT_NE(use, nullptr);
  for (int i = 0; i < 40 && !inView(*use); ++i) Wheel(1);
  ASSERT_TRUE(inView(*use));
  ASSERT_EQ(inventory_->GetItemByShortCutIndex(6)->item->itemID, content::HandGrenadeItemID);
  Click(CentreOf(*use));
  EXPECT_EQ(inventory_->GetItemByShortCutIndex(6)->item->itemID, content::SmgItemID);
  EXPECT_EQ(switcher_->currentGun, content::SmgItemID);
}

// The other shops' lists: each scrolls by the wheel exactly when its rows overflow it.
TEST_F(DesktopPlayTest, ThePlankAndSkinListsScrollWhenTheirRowsOverflow) {
  struct Case {
    const char* list;
    std::function<void(bool)> show;
  };
  const Case cases[] = {
      {"List",
       [&](bool open) { open ? Only<game::PlankShop>().OpenShop() : Only<game::PlankShop>().CloseShop(); }},
      {"SkinsView",
       [&](bool open) { open ? Only<game::SkinsShop>().OpenShop() : Only<game::SkinsShop>().CloseShop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    c.show(true);
    Frames(40);
    GameObject& list = Named(c.list);
    ASSERT_TRUE(list.activeInHierarchy());
    ScrollList* scroll = list.GetComponent<ScrollList>();
    ASSERT_NE(scroll, nullptr);
    const UiRect& content = *scroll->content.Get();
    ASSERT_GT(content.transform().childCount(), 0);
    const float overflow = content.size().y - list.GetComponent<UiRect>()->size().y;
    MoveTo(CentreOf(list));
    for (int i = 0; i < 40; ++i) Wheel(-1);
    EXPECT_EQ(scroll->scrollPosition > 0, overflow > 0) << overflow;
    if (overflow > 0) {
      EXPECT_FLOAT_EQ(scroll->scrollPosition, 1);
    }
    // The last row shows whole at the bottom.
    ui_->Layout();
    const UiRectArea last = content.transform().GetChild(content.transform().childCount() - 1)
                                ->gameObject().GetComponent<UiRect>()->area();
    EXPECT_GE(last.yMin, list.GetComponent<UiRect>()->area().yMin - 0.5f);
    c.show(false);
    Frames(40);
  }
}

TEST_F(DesktopPlayTest, WhileTheConsoleIsOpenNoTypedKeyReachesTheGame) {
  Console::Host host;
  host.world = &world_;
  Console console(host);
  // The console comes before the scene, as in the game, so it reads the keys first.
  GameObject& overlayObject = world_.CreateObject("InGameConsole");
  ConsoleOverlay& overlay = overlayObject.AddComponent<ConsoleOverlay>();
  overlay.console = &console;
  world_.KeepAcrossLoads(overlayObject);
  ASSERT_TRUE(world_.LoadScene("GameScene"));
  world_.ApplyPendingLoad();
  Frames(3);
  FindPlayer();
  const int held = switcher_->currentGun;
  Kit().count = 2;
  Hurt();
  const float hurt = health_->currentHP;

  Tap(SDL_SCANCODE_GRAVE);
  ASSERT_TRUE(overlay.isOpen());
  for (SDL_Scancode code : {SDL_SCANCODE_1, SDL_SCANCODE_5, SDL_SCANCODE_H, SDL_SCANCODE_2, SDL_SCANCODE_3}) {
    Key(code, true);
    Type(SDL_GetScancodeName(code));
    Frame();
    Key(code, false);
    Frame();
  }
  Key(SDL_SCANCODE_W, true);
  Frames(3);
  EXPECT_EQ(input_->move(), Vector2(0, 0));
  Key(SDL_SCANCODE_W, false);
  Frame();
  EXPECT_EQ(overlay.line(), "15H23");
  EXPECT_EQ(switcher_->currentGun, held);
  EXPECT_EQ(health_->currentHP, hurt);
  EXPECT_EQ(Kit().count, 2);

  // The Esc that closes the console opens no pause menu.
  Tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(overlay.isOpen());
  EXPECT_FALSE(Named("GameMenu").activeSelf());
  // Closed, the keys play again.
  Tap(SDL_SCANCODE_5);
  EXPECT_GT(health_->currentHP, hurt);
}

// The text of the floating tutorial message made last, "" without one.
std::string LastTutorialMessage(World& world) {
  std::string last;
  for (game::FlyText* fly : world.FindObjectsOfType<game::FlyText>())
    if (auto* text = fly->gameObject().GetComponent<Text>()) last = text->text;
  return last;
}

TEST_F(DesktopPlayTest, TheTutorialNamesTheKeysOfTheKeyMapAndATouchBringsBackThePhoneWording) {
  game::MultiLanguages::SetLanguage(0);
  game::GameplayManager& manager = *game::GameplayManager::instantiate.Get();
  ASSERT_TRUE(manager.isTutorial);
  Text* hint = Named("TutorialHint").GetComponent<Text>();
  ASSERT_NE(hint, nullptr);
  auto shown = [&] { return hint->enabled() ? hint->text : std::string(); };
  auto enter = [&](int stage) {
    manager.tutorialStage = stage;
    manager.tutorialStageSwitch = true;
    Frames(3);
  };
  Tap(SDL_SCANCODE_W);
  Frames(60 * 4);  // the first message
  EXPECT_EQ(shown(), "W A S D: walk    Mouse: look around") << "stage " << manager.tutorialStage;
  struct Case {
    int stage;
    const char* hint;
  };
  const Case cases[] = {{3, "Hold E: nail a plank"},
                        {4, "LMB: shoot    RMB: aim    R: reload"},
                        {5, "E: open the shop"},
                        {7, ""}};
  for (const Case& c : cases) {
    enter(c.stage);
    EXPECT_EQ(shown(), c.hint) << "stage " << c.stage;
  }
  enter(3);
  EXPECT_EQ(LastTutorialMessage(world_), "Hold E to block the passage from the zombies.");

  // A finger on the screen: the phone's own wording, no key names; the mouse brings them back.
  Finger(SDL_FINGERDOWN, {600, 300});
  Frame();
  Finger(SDL_FINGERUP, {600, 300});
  Frame();
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(Named("NailButton/KeyCap").GetComponent<Text>()->enabled());
  enter(3);
  EXPECT_EQ(LastTutorialMessage(world_), "Hold the button to block the passage from the zombies.");
  MoveTo({600, 300}, {4, 0});
  Frame();
  EXPECT_EQ(shown(), "Hold E: nail a plank");

  // A rebinding renames the keys at once: the line, the prompt, the buttons' caps.
  KeyMap::Set(InputAction::Use, InputBinding::OfKey(platform::Key::F));
  Frame();
  EXPECT_EQ(shown(), "Hold F: nail a plank");
  enter(3);
  EXPECT_EQ(LastTutorialMessage(world_), "Hold F to block the passage from the zombies.");
  Named("ShopButton").SetActive(true);
  Frame();
  for (const char* cap : {"NailButton/KeyCap", "ShopButton/KeyCap", "SecretButton/KeyCap"})
    EXPECT_EQ(Named(cap).GetComponent<Text>()->text, "F") << cap;
  EXPECT_EQ(Named("PauseButton/KeyCap").GetComponent<Text>()->text, "Esc");
}

}  // namespace
