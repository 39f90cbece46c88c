/*
 * Builds the player's object tree with its two cameras, and the canvas whose touch controls feed
 * the first-person input. BuildPlayer and BuildCanvas come first, because BuildTouchControls needs
 * the input from the returned rig and a canvas to build on. Each control is an object with an
 * image and a touch component, handed to the input as a Ref.
 */
#include "content/PlayerRig.h"

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace content {

using namespace platform;

PlayerRig BuildPlayer(World& world, Vector3 position, float yawDegrees) {
  PlayerRig rig;
  GameObject& player = world.CreateObject("Player");
  player.SetTag("Player");
  player.transform().SetPositionAndRotation(position, Quaternion::Euler({0, yawDegrees, 0}));
  CharacterController& capsule = player.AddComponent<CharacterController>();
  capsule.height = 1.8f;
  capsule.radius = 0.4f;
  // The centre is half the height, 1.8 / 2 = 0.9, so the capsule spans 0 to 1.8 and the object's
  // origin lies at the feet. Change both together.
  capsule.center = {0, 0.9f, 0};
  rig.input = &player.AddComponent<FirstPersonInput>();
  player.AddComponent<FirstPersonController>();
  player.AddComponent<PointerLockToggle>();

  GameObject& eye = world.CreateObject("PlayerCamera", &player);
  eye.SetTag("MainCamera");
  eye.transform().SetLocalPosition({0, 1.65f, 0});
  Camera& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = 60;
  camera.nearClipPlane = 0.05f;
  eye.AddComponent<FirstPersonCameraLook>();
  eye.AddComponent<AudioListener>();

  GameObject& items = world.CreateObject("ItemsCamera", &eye);
  Camera& itemsCamera = items.AddComponent<Camera>();
  itemsCamera.depth = 1;
  // Clearing only depth keeps the picture drawn so far and lets held items cover it even where a
  // wall is nearer.
  itemsCamera.clearFlags = CameraClear::DepthOnly;
  itemsCamera.fieldOfView = 60;
  itemsCamera.nearClipPlane = 0.01f;
  itemsCamera.farClipPlane = 5;
  itemsCamera.fog = false;
  itemsCamera.cullingMask = 1u << 8;  // the held weapon's layer
  // The two masks are complements, so neither camera draws what the other does. Anything put on
  // layer 8 leaves the player camera's view and is seen only by the items camera, which cuts off
  // at 5 units.
  camera.cullingMask = ~(1u << 8);

  rig.player = &player;
  rig.camera = &eye;
  rig.itemsCamera = &items;
  return rig;
}

// An object already named "Canvas" is returned as it is, with no check of its components, so
// repeated calls share one canvas.
GameObject& BuildCanvas(World& world) {
  if (GameObject* existing = world.Find("Canvas")) return *existing;
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<UiRect>().Stretch();
  return canvas;
}

namespace {

template <class T>
T& Control(World& world, GameObject& canvas, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
           Color color) {
  GameObject& o = world.CreateObject(name, &canvas);
  UiRect& r = o.AddComponent<UiRect>();
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  o.AddComponent<Image>().color = color;
  return o.AddComponent<T>();
}

void Label(World& world, GameObject& on, const char* text) {
  GameObject& label = world.CreateObject("Label", &on);
  label.AddComponent<UiRect>().Stretch();
  Text& t = label.AddComponent<Text>();
  t.text = text;
  t.fontSize = 30;
  t.color = Color{1, 0.85f, 0.55f, 0.9f};
}

}  // namespace

// Each call creates a new set of controls and points the input at it, so call it once per canvas.
void BuildTouchControls(World& world, GameObject& canvas, FirstPersonInput& input) {
  const Color pad{0.1f, 0.1f, 0.12f, 0.35f};
  // The look pad lies under every other widget of the canvas, those built
  // before it (the shortcut bar) too: it takes only the touches no widget takes.
  const std::vector<Transform*> earlier = canvas.transform().children();
  GameObject& lookArea = world.CreateObject("LookPad", &canvas);
  // The list was copied before the pad existed, so the loop neither meets the pad nor walks a list
  // that it is changing. Detaching and reattaching moves each widget to the end in turn: A, B,
  // LookPad becomes B, LookPad, A and then LookPad, A, B, which keeps the widgets' own order.
  for (Transform* widget : earlier) {
    widget->SetParent(nullptr, false);
    widget->SetParent(&canvas.transform(), false);
  }
  UiRect& lookRect = lookArea.AddComponent<UiRect>();
  lookRect.anchorMin = {0.5f, 0};
  lookRect.anchorMax = {1, 1};
  // With a zero size delta the anchors alone set the size: the right half of the canvas at full
  // height, for example x from 960 to 1920 on a canvas 1920 wide.
  lookRect.sizeDelta = {0, 0};
  Image& lookImage = lookArea.AddComponent<Image>();
  lookImage.color = Color{0, 0, 0, 0};  // invisible, but it takes the touch
  input.lookPad = Ref<TouchLookPad>(&lookArea.AddComponent<TouchLookPad>());

  // The controls from here on are created after the pad, so they lie over it without any
  // reordering.
  input.joystick = Ref<TouchJoystick>(
      &Control<TouchJoystick>(world, canvas, "Joystick", {0, 0}, {260, 260}, {300, 300}, pad));
  TouchHoldButton& shoot = Control<TouchHoldButton>(world, canvas, "ShootButton", {1, 0}, {-220, 220}, {230, 230},
                                                    Color{0.55f, 0.1f, 0.08f, 0.45f});
  Label(world, shoot.gameObject(), "FIRE");
  input.shootButton = Ref<TouchHoldButton>(&shoot);
  TouchToggle& aim = Control<TouchToggle>(world, canvas, "ZoomButton", {1, 0}, {-430, 200}, {150, 150}, pad);
  Label(world, aim.gameObject(), "AIM");
  input.aimButton = Ref<TouchToggle>(&aim);
  TouchHoldButton& reload = Control<TouchHoldButton>(world, canvas, "ReloadButton", {1, 0}, {-400, 380}, {150, 150}, pad);
  Label(world, reload.gameObject(), "R");
  input.reloadButton = Ref<TouchHoldButton>(&reload);
  TouchHoldButton& jump = Control<TouchHoldButton>(world, canvas, "JumpButton", {1, 0}, {-200, 450}, {150, 150}, pad);
  Label(world, jump.gameObject(), "JUMP");
  input.jumpButton = Ref<TouchHoldButton>(&jump);
}

}  // namespace content
