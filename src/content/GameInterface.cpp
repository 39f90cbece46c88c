#include "content/GameInterface.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/Crosshair.h"
#include "content/HudLabel.h"
#include "content/PanelTexts.h"
#include "content/PanelAnimation.h"
#include "content/PlayerRig.h"
#include "content/SettingsScreen.h"
#include "content/Weapons.h"
#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/TutorialHint.h"
#include "gameplay/ZombieMarkers.h"
#include "localization/FPSDisplay.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/Indicators.h"
#include "platform/kit/KeyboardButtons.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace content {

using namespace platform;

namespace {

// The palette: white and amber on translucent charcoal.
const Color White = Color::White();
const Color Amber{1, 0.78f, 0.35f, 1};
const Color Charcoal{0.1f, 0.1f, 0.12f, 0.88f};
const Color Dim{0, 0, 0, 0.55f};
const Color ButtonFace{0.22f, 0.2f, 0.18f, 0.95f};
const Color ControlFace{0.1f, 0.1f, 0.12f, 0.35f};

// --- sprites -----------------------------------------------------------------------------

// Icons drawn by code: white shapes whose alpha is the coverage, tinted by the image colour.
template <class Inside>
void RegisterIcon(const char* name, int size, Inside inside) {
  if (SpriteLibrary::Find(name)) return;
  SpriteImage image;
  image.width = image.height = size;
  image.rgba.assign(static_cast<size_t>(size * size * 4), 255);
  constexpr int Samples = 4;  // per axis, for smooth edges
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
          // -1..1, y up
          const float u = ((x + (sx + 0.5f) / Samples) / size) * 2 - 1;
          const float v = 1 - ((y + (sy + 0.5f) / Samples) / size) * 2;
          hits += inside(u, v) ? 1 : 0;
        }
      image.rgba[static_cast<size_t>((y * size + x) * 4 + 3)] =
          static_cast<uint8_t>(255 * hits / (Samples * Samples));
    }
  SpriteLibrary::Register(name, std::move(image));
}

bool InStar(float u, float v) {
  // A five-pointed star: the point is inside when it lies within the radius
  // that swings between the outer and inner corners with the angle.
  const float pi = 3.14159265f;
  const float r = std::sqrt(u * u + v * v);
  float a = std::atan2(u, v);  // 0 straight up
  const float sector = 2 * pi / 5;
  a = std::fmod(std::fabs(a), sector);
  const float t = std::fabs(a / (sector / 2) - 1);  // 1 at a point, 0 between two
  const float outer = 0.95f, inner = 0.4f;
  // Straight edges from point to notch, in polar form.
  const float edge = inner + (outer - inner) * t * t * 0.6f + (outer - inner) * t * 0.4f;
  return r <= edge;
}

void RegisterIcons() {
  RegisterIcon("hud_pause", 64, [](float u, float v) {
    return std::fabs(v) < 0.7f && ((u > -0.55f && u < -0.15f) || (u > 0.15f && u < 0.55f));
  });
  RegisterIcon("hud_star", 64, InStar);
  RegisterIcon("hud_star_hollow", 64, [](float u, float v) { return InStar(u, v) && !InStar(u * 1.35f, v * 1.35f); });
  // Two crossed planks with nail heads: the nail button.
  RegisterIcon("hud_planks", 64, [](float u, float v) {
    const float s = 0.7071f;
    const float a = std::fabs((u - v) * s), b = std::fabs((u + v) * s);
    const float along1 = std::fabs((u + v) * s), along2 = std::fabs((u - v) * s);
    return (a < 0.17f && along1 < 0.85f) || (b < 0.17f && along2 < 0.85f);
  });
  // A cart: the shop button.
  RegisterIcon("hud_cart", 64, [](float u, float v) {
    const bool basket = v > -0.25f && v < 0.45f && u > -0.55f + (0.45f - v) * 0.25f && u < 0.7f;
    const bool handle = v > 0.35f && v < 0.5f && u > -0.85f && u < -0.45f;
    const bool wheel1 = (u + 0.3f) * (u + 0.3f) + (v + 0.55f) * (v + 0.55f) < 0.03f;
    const bool wheel2 = (u - 0.45f) * (u - 0.45f) + (v + 0.55f) * (v + 0.55f) < 0.03f;
    return basket || handle || wheel1 || wheel2;
  });
  // A keyhole: the secret button.
  RegisterIcon("hud_keyhole", 64, [](float u, float v) {
    const bool ring = u * u + (v - 0.25f) * (v - 0.25f) < 0.16f;
    const bool slot = v < 0.2f && v > -0.7f && std::fabs(u) < 0.12f + (0.2f - v) * 0.18f;
    return ring || slot;
  });
  // A cross: the first-aid arrow's mark.
  RegisterIcon("hud_cross", 64, [](float u, float v) {
    return (std::fabs(u) < 0.25f && std::fabs(v) < 0.75f) || (std::fabs(v) < 0.25f && std::fabs(u) < 0.75f);
  });
  // The kit's buttons: a crosshair (shoot), a scope (aim), a turning arrow
  // (reload), a chevron (jump); no words, so they read in every language.
  RegisterIcon("hud_shoot", 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const bool ring = r > 0.5f && r < 0.64f;
    const bool cross = (std::fabs(u) < 0.07f || std::fabs(v) < 0.07f) && r < 0.92f && r > 0.22f;
    return ring || cross || r < 0.1f;
  });
  RegisterIcon("hud_aim", 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    return (r > 0.72f && r < 0.86f) || ((std::fabs(u) < 0.05f || std::fabs(v) < 0.05f) && r < 0.72f);
  });
  RegisterIcon("hud_reload", 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float a = std::atan2(v, u);  // the arc leaves a gap at the upper right
    const bool arc = r > 0.5f && r < 0.68f && !(a > 0.15f && a < 1.2f);
    const bool head = u > 0.25f && u < 0.95f && v > 0.0f && v < 0.55f - std::fabs(u - 0.6f) * 1.3f;
    return arc || head;
  });
  RegisterIcon("hud_jump", 64, [](float u, float v) {
    const float d = v - (0.55f - std::fabs(u));  // a chevron pointing up
    return std::fabs(u) < 0.75f && d < 0 && d > -0.32f;
  });
  // The crosshair: four ticks round a gap and a dot; the hit marker: four
  // diagonal strokes round the same gap.
  RegisterIcon("hud_crosshair", 64, [](float u, float v) {
    const float au = std::fabs(u), av = std::fabs(v);
    const bool ticks = (au < 0.06f && av > 0.3f && av < 0.9f) || (av < 0.06f && au > 0.3f && au < 0.9f);
    return ticks || u * u + v * v < 0.01f;
  });
  RegisterIcon("hud_hitmarker", 64, [](float u, float v) {
    const float along = (std::fabs(u) + std::fabs(v)) * 0.7071f;
    const float across = std::fabs(std::fabs(u) - std::fabs(v)) * 0.7071f;
    return across < 0.07f && along > 0.3f && along < 0.9f;
  });
  // An arrowhead pointing right.
  RegisterIcon("hud_arrow", 64, [](float u, float v) { return u > -0.7f && std::fabs(v) < (0.8f - u) * 0.55f && u < 0.8f; });
  // The same arrowhead pointing down (the low-health hint at the kit's slot).
  RegisterIcon("hud_arrow_down", 64, [](float u, float v) { return v < 0.7f && std::fabs(u) < (0.8f + v) * 0.55f && v > -0.8f; });
}

// --- widgets -----------------------------------------------------------------------------

GameObject& Rect(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                 Vector2 size) {
  GameObject& o = world.CreateObject(name, &parent);
  UiRect& rect = o.AddComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

GameObject& Stretched(World& world, GameObject& parent, const std::string& name) {
  GameObject& o = world.CreateObject(name, &parent);
  o.AddComponent<UiRect>().Stretch();
  return o;
}

Image& Fill(GameObject& o, Color color, bool catchesPointer = false) {
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = catchesPointer;
  return image;
}

Text& Line(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
           float fontSize, TextAnchor alignment, Color color) {
  GameObject& o = Rect(world, parent, name, anchor, position, size);
  Text& text = o.AddComponent<Text>();
  text.fontSize = fontSize;
  text.alignment = alignment;
  text.color = color;
  return text;
}

// A text from the text table, written whenever it becomes enabled.
Text& Label(World& world, GameObject& parent, const std::string& name, const char* key, Vector2 anchor,
            Vector2 position, Vector2 size, float fontSize, Color color = White,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
  Text& text = Line(world, parent, name, anchor, position, size, fontSize, alignment, color);
  text.gameObject().AddComponent<HudLabel>().key = key;
  return text;
}

Image& Icon(World& world, GameObject& parent, const char* sprite, Vector2 size, Color color) {
  GameObject& o = Rect(world, parent, "Icon", {0.5f, 0.5f}, {0, 0}, size);
  Image& image = Fill(o, color);
  image.sprite = sprite;
  return image;
}

// A panel button with a label from the text table.
Button& TextButton(World& world, GameObject& parent, const std::string& name, const char* key, Vector2 anchor,
                   Vector2 position, Vector2 size) {
  GameObject& o = Rect(world, parent, name, anchor, position, size);
  Fill(o, ButtonFace, true);
  Button& button = o.AddComponent<Button>();
  Label(world, o, "Label", key, {0.5f, 0.5f}, {0, 0}, size - Vector2{20, 10}, 44, Amber);
  return button;
}

// Gives a text button's label the name the text binder looks for.
void NameLabel(Button& button, const char* name) {
  if (Transform* label = button.transform().Find("Label")) label->gameObject().SetName(name);
}

// A control of the kit or a context button: shown and hidden as a whole
// through its object, its canvas group read by the interface manager.
CanvasGroup& AsControl(GameObject& o) {
  CanvasGroup* group = o.GetComponent<CanvasGroup>();
  return group ? *group : o.AddComponent<CanvasGroup>();
}

Button& IconButton(World& world, GameObject& parent, const std::string& name, const char* sprite, Vector2 anchor,
                   Vector2 position, float size) {
  GameObject& o = Rect(world, parent, name, anchor, position, {size, size});
  Fill(o, ControlFace, true);
  Button& button = o.AddComponent<Button>();
  Icon(world, o, sprite, {size * 0.6f, size * 0.6f}, Amber);
  return button;
}

// A button shown by the scene's own rules through its canvas group's alpha:
// hidden, it neither draws nor takes the pointer.
void HiddenByAlpha(GameObject& o) {
  CanvasGroup& group = AsControl(o);
  group.SetAlpha(0);
  group.interactable = false;
  group.blocksRaycasts = false;
}

// A full-screen overlay that never takes the pointer, transparent until a
// component raises its canvas group's alpha.
GameObject& Overlay(World& world, GameObject& canvas, const char* name, Color color) {
  GameObject& o = Stretched(world, canvas, name);
  Fill(o, color);
  CanvasGroup& group = o.AddComponent<CanvasGroup>();
  group.SetAlpha(0);
  group.blocksRaycasts = false;
  return o;
}

// A panel: a dimmed full screen that catches the pointer, with a window in
// the middle; built closed (inactive), opened by the interface manager.
struct Panel {
  GameObject* root = nullptr;
  GameObject* window = nullptr;
  Animator* animator = nullptr;
};

Panel MakePanel(World& world, GameObject& canvas, const char* name, Vector2 windowSize) {
  Panel panel;
  GameObject& root = Stretched(world, canvas, name);
  Fill(root, Dim, true);
  GameObject& window = Rect(world, root, "Window", {0.5f, 0.5f}, {0, 0}, windowSize);
  Fill(window, Charcoal, true);
  GameObject& rim = Rect(world, window, "Rim", {0.5f, 1}, {0, 0}, {windowSize.x, 8});
  Fill(rim, Amber);
  MakeAnimatedPanel(root);
  panel.root = &root;
  panel.window = &window;
  panel.animator = root.GetComponent<Animator>();
  root.SetActive(false);
  return panel;
}

// The wave banners: a strip at the top, under the wave and countdown lines,
// with one title and nothing to press; clear of the centre where the fight is
// aimed. The banner's component hides it after a few seconds.
GameObject& WaveBanner(World& world, GameObject& canvas, const char* name, const char* titleKey, Color accent,
                       Text*& title) {
  const Vector2 size{760, 88};
  GameObject& banner = Rect(world, canvas, name, {0.5f, 1}, {0, -268}, size);
  Fill(banner, Charcoal);
  GameObject& rim = Rect(world, banner, "Rim", {0.5f, 0}, {0, 0}, {size.x, 6});
  Fill(rim, accent);
  // Without a key the banner's component writes the title when it shows.
  title = titleKey ? &Label(world, banner, "Title", titleKey, {0.5f, 0.5f}, {0, 3}, size - Vector2{30, 10}, 50, accent)
                   : &Line(world, banner, "Title", {0.5f, 0.5f}, {0, 3}, size - Vector2{30, 10}, 50,
                           TextAnchor::MiddleCenter, accent);
  CanvasGroup& group = banner.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  group.interactable = false;
  banner.SetActive(false);
  return banner;
}

// The loading bar: a track with a fill that runs across while its state
// machine plays; image and machine stay disabled until a scene load starts.
class LoadingBarMotion : public Component {
  SKORRIN_COMPONENT(LoadingBarMotion)
 public:
  void OnLateUpdate() override {
    Animator* animator = GetComponent<Animator>();
    Image* image = GetComponent<Image>();
    const auto& children = gameObject().transform().children();
    if (children.empty()) return;
    const bool running = animator && animator->enabled() && image && image->enabled();
    if (Image* bar = children.front()->gameObject().GetComponent<Image>()) {
      if (bar->enabled() != running) bar->SetEnabled(running);
      bar->fillAmount = running ? std::fmod(animator->GetNormalizedTime(0), 1.0f) : 0;
    }
  }
  static void Reflect(Reflector<LoadingBarMotion>&) {}
};

std::shared_ptr<const AnimatorController> LoadingController() {
  static const std::shared_ptr<const AnimatorController> shared = [] {
    AnimatorController bar;
    bar.name = "LoadingBar";
    AnimatorLayer& base = bar.layers.emplace_back();
    base.states.push_back({.name = "Loading", .length = 1.5f, .loop = true});
    return BuildController(std::move(bar));
  }();
  return shared;
}

}  // namespace

GameObject& BuildLoadingBar(World& world, GameObject& canvas, Vector2 position, Vector2 size) {
  GameObject& loading = Rect(world, canvas, "LoadingBar", {0.5f, 0}, position, size);
  Fill(loading, Color{0.1f, 0.1f, 0.12f, 0.8f}).SetEnabled(false);
  GameObject& loadingFill = Rect(world, loading, "Fill", {0, 0.5f}, {0, 0}, size);
  Fill(loadingFill, Amber).SetEnabled(false);
  Animator& loadingAnimator = loading.AddComponent<Animator>();
  loadingAnimator.SetController(LoadingController());
  loadingAnimator.SetEnabled(false);
  loading.AddComponent<LoadingBarMotion>();
  return loading;
}

GameInterface BuildGameInterface(World& world, GameObject& canvas, FirstPersonInput& input) {
  RegisterIcons();
  GameInterface hud;
  hud.canvas = &canvas;
  canvas.AddComponent<game::FPSDisplay>();  // shown when the player asks for it

  // --- controls: the kit's, then the context buttons and the pause button ---
  BuildTouchControls(world, canvas, input);
  struct KitIcon {
    const char* button;
    const char* sprite;
    float size;
  };
  for (const KitIcon& k : {KitIcon{"ShootButton", "hud_shoot", 150}, KitIcon{"ZoomButton", "hud_aim", 100},
                           KitIcon{"ReloadButton", "hud_reload", 100}, KitIcon{"JumpButton", "hud_jump", 100}}) {
    GameObject* button = world.FindIncludingInactive(k.button);
    if (!button) continue;
    for (Transform* child : button->transform().children())
      if (child->gameObject().name() == "Label") child->gameObject().SetActive(false);
    Icon(world, *button, k.sprite, {k.size, k.size}, Color{1, 0.85f, 0.55f, 0.9f});
  }
  std::vector<Ref<CanvasGroup>> controls;
  for (const char* name : {"LookPad", "Joystick", "ShootButton", "ZoomButton", "ReloadButton", "JumpButton"}) {
    if (GameObject* o = world.FindIncludingInactive(name)) controls.emplace_back(&AsControl(*o));
  }
  // Context buttons at the centre right, where they appear.
  Button& nail = IconButton(world, canvas, "NailButton", "hud_planks", {1, 0.5f}, {-560, 250}, 180);
  HiddenByAlpha(nail.gameObject());
  Button& shopButton = IconButton(world, canvas, "ShopButton", "hud_cart", {1, 0.5f}, {-560, 50}, 180);
  Button& secret = IconButton(world, canvas, "SecretButton", "hud_keyhole", {1, 0.5f}, {-760, 50}, 180);
  HiddenByAlpha(secret.gameObject());
  Button& pause = IconButton(world, canvas, "PauseButton", "hud_pause", {1, 1}, {-30, -30}, 110);
  for (Button* b : {&nail, &shopButton, &secret, &pause}) controls.emplace_back(&AsControl(b->gameObject()));
  // On a desktop each names its key in its top-left corner.
  for (auto [button, action] : {std::pair{&nail, platform::InputAction::Use}, {&shopButton, platform::InputAction::Use},
                                {&secret, platform::InputAction::Use}, {&pause, platform::InputAction::Pause}}) {
    Text& cap = Line(world, button->gameObject(), "KeyCap", {0, 1}, {8, -4}, {90, 44}, 32, TextAnchor::UpperLeft, White);
    cap.gameObject().AddComponent<KeyCap>().action = action;
  }
  // The shop button shows only at a shop.
  shopButton.gameObject().SetActive(false);

  // --- HUD ---
  GameObject& hudRoot = Stretched(world, canvas, "PlayerHUD");
  CanvasGroup& hudGroup = hudRoot.AddComponent<CanvasGroup>();
  hudGroup.blocksRaycasts = false;
  GameObject& barBack = Rect(world, hudRoot, "HealthBarBG", {0, 1}, {40, -45}, {480, 40});
  Fill(barBack, Color{0.08f, 0.08f, 0.09f, 0.75f});
  GameObject& bar = Rect(world, barBack, "HealthBar", {0, 0.5f}, {0, 0}, {480, 40});
  Fill(bar, Color{0.72f, 0.1f, 0.08f, 0.95f});
  GameObject& cross = Rect(world, hudRoot, "HealthIcon", {0, 1}, {530, -40}, {50, 50});
  Fill(cross, Color{0.9f, 0.9f, 0.88f, 0.9f}).sprite = "hud_cross";
  hud.healthBarBackground = barBack.GetComponent<UiRect>();
  hud.healthBar = bar.GetComponent<UiRect>();

  hud.timer = &Line(world, hudRoot, "TimerText", {0.5f, 1}, {0, -30}, {900, 70}, 56, TextAnchor::UpperCenter, White);
  hud.score = &Line(world, hudRoot, "ScoreText", {0.5f, 1}, {0, -100}, {900, 60}, 44, TextAnchor::UpperCenter, White);
  // What the HUD draws over the view gives way to an open panel: one group,
  // under the panels, that the interface manager fades out while one is open.
  GameObject& overlays = Stretched(world, canvas, "HudOverlays");
  CanvasGroup& overlaysGroup = overlays.AddComponent<CanvasGroup>();
  hud.overlays = &overlays;
  // The zombies left at the end of a wave, marked through walls.
  Stretched(world, overlays, "ZombieMarkers").AddComponent<game::ZombieMarkers>();
  // The markers toward the zombies that hit the player, around the screen's centre.
  Stretched(world, overlays, "DamageIndicator").AddComponent<DamageIndicator>();
  hud.tutorial = &Line(world, overlays, "TutorialMessage", {0.5f, 1}, {0, -180}, {1500, 110}, 42,
                       TextAnchor::UpperCenter, Amber);
  // Under it, the keys of what the tutorial asks (on a desktop).
  Text& hint = Line(world, overlays, "TutorialHint", {0.5f, 1}, {0, -258}, {1500, 60}, 34, TextAnchor::UpperCenter,
                    Color{0.92f, 0.9f, 0.85f, 1});
  game::TutorialHint& hintLine = hint.gameObject().AddComponent<game::TutorialHint>();
  hintLine.kitSlot = MedicKitSlot;
  hud.money = &Line(world, hudRoot, "MoneyText", {1, 1}, {-170, -35}, {460, 70}, 56, TextAnchor::UpperRight, Amber);
  hud.money->text = "0";
  Text& magazine = Line(world, hudRoot, "AmmoLeftText", {1, 1}, {-330, -120}, {300, 80}, 64, TextAnchor::MiddleRight,
                        White);
  Text& reserve = Line(world, hudRoot, "TotalAmmoText", {1, 1}, {-90, -126}, {210, 70}, 44, TextAnchor::MiddleLeft,
                       Color{0.8f, 0.8f, 0.8f, 1});
  hud.message = &Line(world, overlays, "MessageText", {0.5f, 0.5f}, {0, 160}, {1500, 130}, 64,
                      TextAnchor::MiddleCenter, White);
  hud.message->gameObject().AddComponent<CanvasGroup>().SetAlpha(0);
  Rect(world, hudRoot, "MessagePosition", {0.5f, 0.5f}, {0, 60}, {10, 10});
  Rect(world, hudRoot, "AddPosition", {0.5f, 0.5f}, {160, 60}, {10, 10});
  Rect(world, hudRoot, "AddLootPosition", {0.5f, 0.5f}, {-160, 60}, {10, 10});
  // The crosshair and the hit marker at the centre.
  GameObject& crosshair = Rect(world, hudRoot, "Crosshair", {0.5f, 0.5f}, {0, 0}, {44, 44});
  Fill(crosshair, Color{1, 1, 1, 0.85f}).sprite = "hud_crosshair";
  GameObject& hitMarker = Rect(world, hudRoot, "HitMarker", {0.5f, 0.5f}, {0, 0}, {64, 64});
  Fill(hitMarker, Color{1, 0.35f, 0.25f, 0.95f}).sprite = "hud_hitmarker";
  hitMarker.SetActive(false);
  CrosshairView& aimMarks = hudRoot.AddComponent<CrosshairView>();
  aimMarks.input = Ref<FirstPersonInput>(&input);
  aimMarks.controller = Ref<FirstPersonController>(input.GetComponent<FirstPersonController>());
  aimMarks.crosshair = Ref<GameObject>(&crosshair);
  aimMarks.hitMarker = Ref<GameObject>(&hitMarker);
  // The tutorial's arrow at the shop button, and the one at the first-aid kit's slot.
  GameObject& arrowShop = Rect(world, overlays, "ArrowShop", {1, 0.5f}, {-420, 50}, {100, 100});
  Fill(arrowShop, Amber).sprite = "hud_arrow";
  arrowShop.AddComponent<CanvasGroup>().SetAlpha(0);

  // --- the shops' group: their panels go here ---
  GameObject& shopRoot = Stretched(world, canvas, "ShopGroup");
  CanvasGroup& shopGroup = shopRoot.AddComponent<CanvasGroup>();
  hud.shopGroup = &shopRoot;

  // --- the wave banners, with the HUD over the view ---
  Text* startTitle = nullptr;
  Text* completeTitle = nullptr;
  hud.startPanel = &WaveBanner(world, overlays, "StartPanel", nullptr, Color{0.95f, 0.35f, 0.25f, 1}, startTitle);
  hud.completePanel = &WaveBanner(world, overlays, "CompletePanel", "WAVE_SURVIVED", Amber, completeTitle);
  // The key line shares the banners' place under the tutorial line and gives way to them.
  hintLine.givesWayTo = {Ref<GameObject>(hud.startPanel), Ref<GameObject>(hud.completePanel)};
  hud.startTitle = startTitle;

  // --- the panels ---
  GameObject& managerObject = world.CreateObject("GUIManager");
  game::GUIManager& gui = managerObject.AddComponent<game::GUIManager>();
  hud.gui = &gui;
  const Ref<game::GUIManager> self(&gui);

  Panel menu = MakePanel(world, canvas, "GameMenu", {980, 980});
  Label(world, *menu.window, "PauseText", "PAUSE", {0.5f, 1}, {0, -40}, {900, 90}, 64, Amber);
  Button& resume = TextButton(world, *menu.window, "ResumeButton", "RESUME", {0.5f, 1}, {0, -150}, {600, 96});
  Button& settingsButton =
      TextButton(world, *menu.window, "SettingsButton", "SETTINGS", {0.5f, 1}, {0, -258}, {600, 96});
  RegisterGlobeIcon();
  GameObject& globe = Rect(world, settingsButton.gameObject(), "Globe", {0, 0.5f}, {24, 0}, {60, 60});
  Fill(globe, Amber).sprite = "ui_globe";
  Button& toMenu = TextButton(world, *menu.window, "MainMenuButton", "MAIN_MENU", {0.5f, 1}, {0, -366}, {600, 96});
  Button& quit = TextButton(world, *menu.window, "QuitButton", "EXIT", {0.5f, 1}, {0, -474}, {600, 96});
  resume.onClick.AddListener([self] { if (auto* g = self.Get()) g->CloseMenu(); });
  toMenu.onClick.AddListener([self] { if (auto* g = self.Get()) g->ExitToMainMenu(); });
  quit.onClick.AddListener([] { Device::Instance().RequestQuit(); });
  menu.root->AddComponent<NavigationScope>().onCancel.AddListener([self] {
    if (auto* g = self.Get()) g->CloseMenu();
  });
  // The names the text binder fills when the menu opens.
  NameLabel(resume, "ResumeText");
  NameLabel(toMenu, "MainMenuText");
  // The rating window in the menu: five stars, then the confirm button that
  // opens the store page and "later", which puts the rating away until the
  // menu opens again. The binder fills its texts each time it shows.
  GameObject& rateWindow = Rect(world, *menu.window, "RateWindow", {0.5f, 0}, {0, 0}, {980, 380});
  rateWindow.AddComponent<PanelTextBinding>().binding = "TranslateRateWindow";
  Label(world, rateWindow, "RateText", "RATE_US", {0.5f, 1}, {0, -50}, {900, 70}, 36, White);
  std::vector<Ref<Button>> stars;
  for (int i = 1; i <= 5; ++i) {
    GameObject& star = Rect(world, rateWindow, "Star" + std::to_string(i), {0.5f, 1},
                            {static_cast<float>((i - 3) * 110), -135}, {96, 96});
    Image& hollow = Fill(star, Amber, true);
    hollow.sprite = "hud_star_hollow";
    Button& button = star.AddComponent<Button>();
    GameObject& lit = Rect(world, star, "Lit", {0.5f, 0.5f}, {0, 0}, {96, 96});
    Fill(lit, Amber).sprite = "hud_star";
    lit.SetActive(false);
    button.onClick.AddListener([self, i] { if (auto* g = self.Get()) g->ClickStart(i); });
    stars.emplace_back(&button);
  }
  Button& rate = TextButton(world, rateWindow, "RateButton", "RATE_YES", {0.5f, 0}, {-210, 30}, {400, 90});
  rate.transform().Find("Label")->gameObject().SetName("RateYesText");
  Button& later = TextButton(world, rateWindow, "LaterButton", "RATE_LATER", {0.5f, 0}, {210, 30}, {400, 90});
  later.transform().Find("Label")->gameObject().SetName("LaterText");
  later.onClick.AddListener([window = Ref<GameObject>(&rateWindow)] {
    if (GameObject* w = window.Get()) w->SetActive(false);
  });
  rate.interactable = false;
  rate.onClick.AddListener([self] {
    if (auto* g = self.Get(); g && Device::Instance().HasAppStore()) g->OpenLink(Device::Instance().AppStorePage());
  });
  // A rating goes to the app store: where there is none (the desktop, the web
  // build) the menu shows no rating.
  rateWindow.SetActive(Device::Instance().HasAppStore());

  Panel message = MakePanel(world, canvas, "MessageWindow", {1000, 480});
  Text& messageText = Line(world, *message.window, "MessageWindowText", {0.5f, 1}, {0, -50}, {900, 250}, 48,
                           TextAnchor::MiddleCenter, White);
  Button& closeMessage = TextButton(world, *message.window, "CloseButton", "CLOSE", {0.5f, 0}, {0, 40}, {400, 100});
  closeMessage.onClick.AddListener([self] { if (auto* g = self.Get()) g->CloseMessageWindow(); });
  message.root->AddComponent<NavigationScope>().onCancel.AddListener([self] {
    if (auto* g = self.Get()) g->CloseMessageWindow();
  });

  Panel door = MakePanel(world, canvas, "LevelShopWindow", {1000, 500});
  Text& doorText = Line(world, *door.window, "LevelShopWindowText", {0.5f, 1}, {0, -50}, {900, 260}, 52,
                        TextAnchor::MiddleCenter, White);
  Button& yes = TextButton(world, *door.window, "YesButton", "YES", {0.5f, 0}, {-220, 40}, {360, 100});
  Button& no = TextButton(world, *door.window, "NoButton", "NO", {0.5f, 0}, {220, 40}, {360, 100});
  no.onClick.AddListener([self] { if (auto* g = self.Get()) g->CloseLevelShopWindow(); });
  NameLabel(yes, "YesText");
  NameLabel(no, "NoText");
  door.root->AddComponent<NavigationScope>().onCancel.AddListener([self] {
    if (auto* g = self.Get()) g->CloseLevelShopWindow();
  });

  // The settings screen opens over the pause menu, which stays open below it.
  SettingsScreen& settingsScreen = BuildSettingsScreen(world, canvas);
  settingsButton.onClick.AddListener([screen = Ref<SettingsScreen>(&settingsScreen)] {
    if (SettingsScreen* s = screen.Get()) s->Open();
  });

  // The modal window last: a game over shows over any other panel.
  Panel modal = MakePanel(world, canvas, "ModalWindow", {1100, 560});
  Text& modalText = Line(world, *modal.window, "ModalWindowText", {0.5f, 1}, {0, -50}, {1000, 260}, 56,
                         TextAnchor::MiddleCenter, White);
  Button& restart = TextButton(world, *modal.window, "RestartButton", "RESTART_GAME", {0.5f, 0}, {0, 50}, {860, 110});
  modal.root->AddComponent<NavigationScope>();
  restart.onClick.AddListener([self] { if (auto* g = self.Get()) g->RestartGame(true); });
  NameLabel(restart, "RestartText");

  // --- the fade and the loading bar over everything ---
  Overlay(world, canvas, "BlackScreen", Color{0, 0, 0, 1});
  BuildLoadingBar(world, canvas, {0, 60}, {900, 28});

  // --- the manager's scene values ---
  gui.panels = {Ref<GameObject>(menu.root), Ref<GameObject>(modal.root), Ref<GameObject>(message.root),
                Ref<GameObject>(door.root)};
  gui.playerControls = controls;
  gui.playerHUD = Ref<CanvasGroup>(&hudGroup);
  gui.hudOverlays = Ref<CanvasGroup>(&overlaysGroup);
  gui.shop = Ref<CanvasGroup>(&shopGroup);
  gui.gameMenu = Ref<Animator>(menu.animator);
  gui.modalWindow = Ref<Animator>(modal.animator);
  gui.messageWindow = Ref<Animator>(message.animator);
  gui.levelShopWindow = Ref<Animator>(door.animator);
  gui.modalWindowText = Ref<Text>(&modalText);
  gui.messageWindowText = Ref<Text>(&messageText);
  gui.levelShopWindowText = Ref<Text>(&doorText);
  gui.yesButton = Ref<Button>(&yes);
  gui.totalAmmoText = Ref<Text>(&reserve);
  gui.ammoLeftText = Ref<Text>(&magazine);
  gui.buttonRate = Ref<Button>(&rate);
  gui.starButton = stars;

  // --- desktop keys: E for the context button shown, Esc to pause and resume.
  // The shortcut slots take their keys 1-6 themselves.
  KeyboardButtons& keys = managerObject.AddComponent<KeyboardButtons>();
  keys.Bind(InputAction::Use, {"NailButton", "ShopButton", "SecretButton"});
  keys.Bind(InputAction::Pause, {"PauseButton", "ResumeButton"});
  // The pad: Y uses (nails, opens), B heals with the kit's slot, Start pauses
  // and resumes (the shoulders switch weapons in the weapon switcher).
  keys.BindPad(ControllerButton::North, {"NailButton", "ShopButton", "SecretButton"});
  keys.BindPad(ControllerButton::East, {"ShortcutButton5"});
  keys.BindPad(ControllerButton::Start, {"PauseButton", "ResumeButton"});
  pause.onClick.AddListener([self, rating = Ref<GameObject>(&rateWindow)] {
    if (GameObject* r = rating.Get()) r->SetActive(Device::Instance().HasAppStore());  // back after a "later"
    if (auto* g = self.Get()) g->OpenMenu();
  });
  return hud;
}

void ConnectGameInterface(const GameInterface& hud, game::GameplayManager& manager) {
  manager.moneyText = Ref<Text>(hud.money);
  manager.timerForPlayer = Ref<Text>(hud.timer);
  manager.scoreForPlayer = Ref<Text>(hud.score);
  manager.messageForPlayer = Ref<Text>(hud.message);
  manager.startPanel = Ref<GameObject>(hud.startPanel);
  manager.completePanel = Ref<GameObject>(hud.completePanel);
  if (hud.gui) {
    // The shortcut bar comes with the player's items, before or after the interface.
    if (GameObject* bar = World::Current().FindIncludingInactive("ItemsShortcuts"))
      if (auto* group = bar->GetComponent<CanvasGroup>()) hud.gui->itemsShortcuts = Ref<CanvasGroup>(group);
    manager.guiManager = Ref<game::GUIManager>(hud.gui);
    hud.gui->gameManager = Ref<game::GameplayManager>(&manager);
  }
}

}  // namespace content
