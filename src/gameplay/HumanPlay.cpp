/*
 * Plays the game frame by frame as a person would: it reads the world directly but acts through
 * SDL key, mouse and wheel events. PlayAsAPerson builds a Person, whose Play loop checks the
 * scene, the player's life and the manager's state on each pass and hands over to one activity,
 * such as the menu click, the tutorial, the hall, the break or a fight. The activities run the
 * frames themselves through Frames, so `frames_` is the clock behind the timeouts and cooldowns.
 * Keys and buttons stay held between calls until something releases them, which is why activities
 * begin or end with ReleaseAll or StopWalking.
 */
#include "gameplay/HumanPlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "barricades/PlankPlace.h"
#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/AutoPlay.h"
#include "gameplay/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "items/WeaponShop.h"
#include "platform/backend/SdlInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/KeyMap.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace game {

using platform::CommandResult;
using platform::GameObject;
using platform::InputAction;
using platform::Vector2;
using platform::Vector3;
using platform::World;

namespace {

// How a person plays.
constexpr double ReactionSeconds = 0.3;
// A ceiling, not the usual speed: TurnToward asks for at most half of this in one frame.
constexpr float TurnDegreesPerSecond = 360;
constexpr float AimErrorDegrees = 2.5f;     // standard deviation, each axis
constexpr double CorrectionSeconds = 0.25;  // a new look at the target, a new error
// Measured against the aim point with its random error already added, so a shot can go off while
// the view is still a few degrees beside the zombie.
constexpr float FireWithinDegrees = 1.0f;   // fires once the view is this near where it aims
// Kits it keeps, and the health fraction at which it uses one.
constexpr int WantedKits = 2;
// With a maxHP of 100, a kit is used at 54 but not at 55.
constexpr float HealBelow = 0.55f;
// Game seconds without any progress before it calls itself stuck.
// (A person waits out zombies hammering at the planks.)
constexpr double StuckSeconds = 240;
constexpr int PlanksPerWindow = 1;
// Applies with a gun in hand; with a knife Keep closes in instead.
constexpr float BackAwayDistance = 1.8f;

// Brings the difference of two headings to the short way round: 350 - 10 = 340 becomes -20, so the
// view turns 20 degrees left instead of 340 right.
float Wrap180(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}
float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
// Heading in degrees from +z toward +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90. The factor
// 57.29578 is 180 / pi and turns radians into degrees.
float YawOf(Vector3 d) { return std::atan2(d.x, d.z) * 57.29578f; }
// Positive pitch looks down: (0, -1, 1) gives 45. The floor of 1e-4 keeps the division defined for
// a direction straight up or down, which comes out close to -90 or 90.
float PitchOf(Vector3 d) { return -std::atan2(d.y, std::max(1e-4f, Flat(d))) * 57.29578f; }

class Person {
 public:
  // Takes one draw from the game's random source as the seed; the aim errors and side steps then
  // come from the person's own generator.
  Person(platform::Console& console, int waves, bool restart)
      : console_(console), waves_(waves), restart_(restart), random_(platform::Random::NextBits()) {}

  // Runs until the asked number of waves is reached or something ends the run with an error. A
  // branch that loops back has to let frames pass sooner or later, because the stuck limit counts
  // simulated time and would not move in a loop without frames.
  CommandResult Play() {
    World& world = World::Current();
    if (world.currentScene().empty()) return CommandResult::Error("autoplay: load MenuScene (or GameScene) first");
    progressAt_ = 0;
    while (true) {
      if (console_.QuitRequested()) return CommandResult::Error("autoplay: the run was ended");
      if (!NoteProgress())
        return CommandResult::Error("autoplay: stuck in wave " + std::to_string(Wave()) + " (" +
                                    AutoPlayLine("no progress", Kills(), Money(), Seconds()) + ")" + Where());
      const std::string scene = world.currentScene();
      if (scene != lastScene_) {
        // A new scene: its first frames start it (the manager's tutorial or game).
        lastScene_ = scene;
        // Keys held in the old scene would otherwise stay down and move the player as soon as the
        // new one starts.
        ReleaseAll();
        Frames(3);
        continue;
      }
      if (scene == "MenuScene") {
        const bool clicked = ClickButton("ButtonStart");
        if (!clicked) Frames(6);
        else WaitFor(30, [] { return World::Current().currentScene() != "MenuScene"; });
        continue;
      }
      GameplayManager* gm = Manager();
      if (scene != "GameScene" || !gm) {
        Frames(1);
        continue;
      }
      // Taken on each pass while the player lives, so that the report of a death names the place
      // where it happened and not the state after it.
      if (!PlayerDead()) lastPlace_ = Place();
      if (PlayerDead()) {
        ReleaseAll();
        ++deaths_;
        const std::string lost = "wave " + std::to_string(Wave()) + " lost";
        if (!restart_)
          return CommandResult{false, "error: " + AutoPlayLine("the player died in wave " + std::to_string(Wave()) +
                                                                   lastPlace_,
                                                               Kills(), Money(), Seconds())};
        console_.Print(AutoPlayLine(lost + lastPlace_, Kills(), Money(), Seconds()));
        // With restart on, a lost wave counts toward the total like a survived one: for `waves_` =
        // 3, two survived waves and one death end the run.
        if (++played_ >= waves_) return Finished();
        // Gives the game-over window time to come up; the pointer must then be free, as a locked
        // one cannot reach the restart button.
        Frames(60);
        FreePointer();
        if (!ClickButton("RestartButton")) return CommandResult::Error("autoplay: no restart button after the death");
        WaitFor(30, [this] { return World::Current().currentScene() == "GameScene" && !PlayerDead(); });
        Frames(2);
        // The new game sets its own baseline wave again; a count kept from the old game would
        // compare wave numbers of two different games.
        counting_ = breakDone_ = false;
        continue;
      }
      // Takes the first wave number after the tutorial as the baseline. Without it `lastWave_`
      // would still be 0 and a game starting at wave 1 would at once report a survived wave.
      if (!counting_ && !gm->isTutorial) {
        counting_ = true;
        lastWave_ = gm->currentWave;
      }
      // NextWave raises the number only after a wave was survived, so a rise is the sign of
      // success. Going from 3 to 4 reports wave 3, hence the `lastWave_ - 1` below.
      if (counting_ && gm->currentWave > lastWave_) {
        lastWave_ = gm->currentWave;
        ++survived_;
        ++played_;
        breakDone_ = false;
        console_.Print(AutoPlayLine("wave " + std::to_string(lastWave_ - 1), Kills(), Money(), Seconds()));
        if ((restart_ ? played_ : survived_) >= waves_) return Finished();
      }
      if (gm->isTutorial) {
        Tutorial(*gm);
      } else if (gm->currentLevel == 0) {
        // Tested before `isWave`, so a player still in the hall when the wave starts first leaves
        // for a level instead of fighting an empty room.
        Hall(*gm);
      } else if (gm->isWave || breakDone_) {
        Fight();
      } else {
        // Runs once for each countdown. Afterwards `breakDone_` sends the passes to Fight, which
        // waits out the rest of the countdown and is ready when the first zombie shows; the next
        // rise of the wave number clears the flag.
        Break(*gm);
        breakDone_ = true;
      }
    }
  }

 private:
  CommandResult Finished() {
    ReleaseAll();
    if (!restart_)
      return CommandResult::Ok(AutoPlayLine("survived " + std::to_string(survived_) + (survived_ == 1 ? " wave" : " waves"),
                                            Kills(), Money(), Seconds()));
    return CommandResult::Ok(AutoPlayLine("played " + std::to_string(played_) + " waves, survived " +
                                              std::to_string(survived_) + ", deaths " + std::to_string(deaths_),
                                          Kills(), Money(), Seconds()));
  }

  // A kill, a tutorial step, a level, a scene: something moved on. False when nothing did for too long.
  bool NoteProgress() {
    const GameplayManager* gm = Manager();
    // Progress is any change of this text, in either direction. Money and position are left out on
    // purpose of the comparison, so walking in circles or shopping does not put off the stuck
    // report.
    const std::string now = World::Current().currentScene() + "/" + std::to_string(Kills()) + "/" +
                            std::to_string(gm ? gm->tutorialStage : -1) + "/" + std::to_string(Level()) + "/" +
                            std::to_string(Wave());
    if (now != seenProgress_) {
      seenProgress_ = now;
      progressAt_ = Seconds();
    }
    return Seconds() - progressAt_ <= StuckSeconds;
  }

  // --- time ------------------------------------------------------------------------------

  void Frames(int64_t count) {
    // The one place that advances the game and `frames_`, one frame at a time, so that the
    // person's clock and the game cannot drift apart.
    for (int64_t i = 0; i < count; ++i) {
      console_.host().runFrames(1);
      ++frames_;
    }
  }
  double FrameSeconds() const { return platform::Time::TicksToSeconds(console_.host().frameTicks); }
  // Simulated seconds from the frame count, so limits mean the same whether the host runs faster
  // or slower than real time.
  double Seconds() const { return static_cast<double>(frames_) * FrameSeconds(); }
  // Rounds up so that a positive time gives at least one frame: 0.25 s with frames of 0.1 s is 2.5
  // and becomes 3.
  int64_t FramesFor(double seconds) const { return static_cast<int64_t>(std::ceil(seconds / FrameSeconds())); }

  template <class Done>
  bool WaitFor(double seconds, Done done) {
    // The condition is tested before the limit, so one that already holds costs no frame and one
    // that comes true on the last frame still counts. The player's death ends the wait with false.
    const int64_t limit = frames_ + FramesFor(seconds);
    while (!done()) {
      if (frames_ >= limit || PlayerDead()) return false;
      Frames(1);
    }
    return true;
  }

  // --- the hands: events into SDL's queue -------------------------------------------------

  void SetKey(platform::Key key, bool down) {
    auto& held = keys_[static_cast<size_t>(key)];
    // Sends an event only on a change. Steer can therefore set its four keys on every frame
    // without filling the queue with repeated presses.
    if (held == down) return;
    held = down;
    platform::PushSdlKey(key, down);
  }
  platform::Key KeyOf(InputAction action) const {
    const platform::InputBinding binding = platform::KeyMap::Get(action);
    return binding.kind == platform::InputBinding::Kind::Key ? binding.key : platform::Key::None;
  }
  void Action(InputAction action, bool down) {
    // The binding is read from the key map at each call, so rebound controls are followed. An
    // action bound to neither a key nor a mouse button does nothing.
    const platform::InputBinding binding = platform::KeyMap::Get(action);
    if (binding.kind == platform::InputBinding::Kind::Key) {
      SetKey(binding.key, down);
    } else if (binding.kind == platform::InputBinding::Kind::Mouse) {
      MouseButton(binding.button, down);
    }
  }
  // One press: down, a frame, up.
  void Tap(InputAction action) {
    Action(action, true);
    // Holds the press for two frames and lets one pass after the release, so that another Tap of
    // the same action arrives as a new press. Callers must expect three frames to pass here.
    Frames(2);
    Action(action, false);
    Frames(1);
  }
  void MouseButton(platform::MouseButton button, bool down) {
    auto& held = buttons_[static_cast<size_t>(button)];
    if (held == down) return;
    held = down;
    // The event carries `cursor_`, so the cursor has to be moved to its target before the button
    // goes down.
    platform::PushSdlMouseButton(button, down, cursor_);
  }
  // The mouse moved by (dx, dy) pixels, right and down.
  void MoveMouse(float dx, float dy) {
    // Motion goes out in whole pixels and the fraction is carried over. At 0.4 pixels a call, the
    // first two calls send nothing, the third reaches 1.2, sends 1 and keeps 0.2; without this,
    // slow corrections of the aim would be lost.
    remainder_.x += dx;
    remainder_.y += dy;
    const float px = std::trunc(remainder_.x), py = std::trunc(remainder_.y);
    if (px == 0 && py == 0) return;
    remainder_.x -= px;
    remainder_.y -= py;
    // While the pointer is locked only the relative motion matters, and `cursor_` keeps the place
    // where it was before.
    if (!platform::Input::pointerLocked()) {
      cursor_.x = std::clamp(cursor_.x + px, 0.0f, static_cast<float>(ScreenWidth() - 1));
      cursor_.y = std::clamp(cursor_.y + py, 0.0f, static_cast<float>(ScreenHeight() - 1));
    }
    platform::PushSdlMouseMotion(cursor_, {px, py});
  }
  void ReleaseAll() {
    for (size_t k = 0; k < keys_.size(); ++k)
      if (keys_[k]) SetKey(static_cast<platform::Key>(k), false);
    for (size_t b = 0; b < buttons_.size(); ++b)
      if (buttons_[b]) MouseButton(static_cast<platform::MouseButton>(b), false);
  }
  void StopWalking() {
    for (InputAction a : {InputAction::MoveForward, InputAction::MoveBack, InputAction::MoveLeft, InputAction::MoveRight})
      Action(a, false);
  }

  static int ScreenWidth() { return platform::UiSystem::Current() ? platform::UiSystem::Current()->screenWidth() : 1280; }
  static int ScreenHeight() { return platform::UiSystem::Current() ? platform::UiSystem::Current()->screenHeight() : 720; }

  // The pixel centre of a button's rectangle, top-left origin; false when it is not shown and clickable.
  static bool ButtonCentre(GameObject& object, Vector2& centre) {
    platform::UiSystem* ui = platform::UiSystem::Current();
    const auto* rect = object.GetComponent<platform::UiRect>();
    if (!ui || !rect || !ui->WhyNotClickable(object).empty()) return false;
    // The area is read right after a fresh layout, since a scrolled or newly opened list may have
    // moved the button.
    ui->Layout();
    const platform::UiRectArea& a = rect->area();
    const float s = ui->scale();
    // Areas are measured from the bottom and in units before scaling, while SDL counts pixels from
    // the top. On a screen 720 high with scale 2, a button from y = 100 to 140 has its middle at
    // 240 from the bottom, so the result is 480.
    centre = {(a.xMin + a.xMax) * 0.5f * s, static_cast<float>(ui->screenHeight()) - (a.yMin + a.yMax) * 0.5f * s};
    // Only where the button itself takes the pointer (not a list's hidden row).
    platform::Graphic* hit = ui->HitTest({centre.x, static_cast<float>(ui->screenHeight()) - centre.y});
    // The topmost graphic at the point may be a label inside the button, so the search goes up the
    // parents. If it never meets the button, something else covers it and the click would go
    // there.
    for (platform::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == &object) return true;
    return false;
  }

  // The pointer free for the interface: Esc lets a locked pointer go.
  void FreePointer() {
    if (!platform::Input::pointerLocked()) return;
    SetKey(platform::Key::Escape, true);
    Frames(1);
    SetKey(platform::Key::Escape, false);
    Frames(2);
  }

  // The mouse to a point of the screen at a hand's pace, then a click.
  bool ClickAt(Vector2 at) {
    FreePointer();
    const int steps = 6;
    const Vector2 from = cursor_;
    for (int i = 1; i <= steps; ++i) {
      // Each point is worked out from the start and not from the last step, so rounding does not
      // add up and the sixth step lands on `at`.
      const Vector2 next = from + (at - from) * (static_cast<float>(i) / steps);
      const Vector2 delta = next - cursor_;
      cursor_ = next;
      platform::PushSdlMouseMotion(cursor_, delta);
      Frames(1);
    }
    MouseButton(platform::MouseButton::Left, true);
    Frames(2);
    MouseButton(platform::MouseButton::Left, false);
    Frames(2);
    // True says that the click was sent, not that it had an effect; BuyUnit compares the money to
    // learn that.
    return true;
  }
  bool ClickButton(GameObject* object) {
    Vector2 centre;
    if (!object || !ButtonCentre(*object, centre)) return false;
    return ClickAt(centre);
  }
  bool ClickButton(const std::string& name) { return ClickButton(console_.ResolveObject(name, false)); }

  // A click into the world takes the pointer for mouse look: somewhere no widget covers.
  void TakePointer() {
    if (platform::Input::pointerLocked()) return;
    platform::UiSystem* ui = platform::UiSystem::Current();
    if (!ui) return;
    const int w = ui->screenWidth(), h = ui->screenHeight();
    // Tries a grid of up to 36 points, from 30 to 60 percent of the height and 10 to 90 percent of
    // the width, and skips those under a widget. Each try costs the ten frames of ClickAt. If none
    // works the pointer stays free and TurnToward tries again on a later call.
    for (int gy = 3; gy <= 6; ++gy)
      for (int gx = 1; gx <= 9; ++gx) {
        const Vector2 at{static_cast<float>(w * gx / 10), static_cast<float>(h * gy / 10)};
        // IsOverInterface wants y from the bottom, ClickAt from the top, hence the flip.
        if (ui->IsOverInterface({at.x, static_cast<float>(h) - at.y})) continue;
        ClickAt(at);
        if (platform::Input::pointerLocked()) return;
      }
  }

  // --- what it reads -------------------------------------------------------------------------

  static GameplayManager* Manager() { return GameplayManager::instantiate.Get(); }
  int Wave() const { return Manager() ? Manager()->currentWave : 0; }
  int Kills() const { return Manager() ? Manager()->killCount : 0; }
  int Money() const { return Manager() ? Manager()->playerMoney : 0; }
  // Without a manager this is -1 and not 0, because 0 is the hall.
  int Level() const { return Manager() ? Manager()->currentLevel : -1; }
  GameObject* Player() const { return console_.ResolveObject("player"); }
  DamageManager* PlayerHealth() const {
    GameObject* player = Player();
    return player ? player->GetComponent<DamageManager>() : nullptr;
  }
  bool PlayerDead() const {
    const DamageManager* health = PlayerHealth();
    // A player or health component that cannot be found counts as alive, so the waits do not end
    // early while a scene is still loading.
    return health && health->isDead;
  }
  static platform::FirstPersonCameraLook* Look() { return World::Current().FindObjectOfType<platform::FirstPersonCameraLook>(); }
  static ArmControllerScript* Held() {
    FP_SwitchWeapon* switcher = World::Current().FindObjectOfType<FP_SwitchWeapon>();
    return switcher ? switcher->controllerScript.Get() : nullptr;
  }
  static PlayerInventory* Inventory() { return World::Current().FindObjectOfType<PlayerInventory>(); }
  static ItemCollector* Owned(int itemId) {
    if (PlayerInventory* inventory = Inventory())
      for (ItemCollector* entry : inventory->itemsList)
        if (entry && entry->item && entry->item->itemID == itemId) return entry;
    return nullptr;
  }
  static int KitCount() {
    PlayerInventory* inventory = Inventory();
    return inventory ? inventory->ItemCount(MedicBagItemID) : 0;
  }
  static bool CanControl() {
    const auto* controller = World::Current().FindObjectOfType<platform::FirstPersonController>();
    return controller && controller->canControl();
  }
  Vector3 Eye() const {
    platform::FirstPersonCameraLook* look = Look();
    return look ? look->transform().position() : Vector3{};
  }
  Vector3 Feet() const {
    GameObject* player = Player();
    return player ? player->transform().position() : Vector3{};
  }

  // Where the player is, for the table of deaths: the level, a countdown or a wave.
  std::string Place() const {
    const GameplayManager* gm = Manager();
    if (!gm) return "";
    if (gm->isTutorial) return " (the tutorial, stage " + std::to_string(gm->tutorialStage) + ")";
    if (gm->currentLevel == 0) return " (in the hall)";
    return gm->isWave ? " (in the wave, level " + std::to_string(gm->currentLevel) + ")"
                      : " (in the countdown, level " + std::to_string(gm->currentLevel) + ")";
  }
  std::string Where() const {
    char line[160];
    const Vector3 at = Feet();
    std::snprintf(line, sizeof line, "; at (%.1f, %.1f, %.1f), level %d%s", at.x, at.y, at.z, Level(),
                  Manager() && Manager()->isTutorial ? ", tutorial" : "");
    std::string out = line + Place();
    for (GameObject* enemy : LivingZombies()) {
      const SmartZombieAI* ai = enemy->GetComponent<SmartZombieAI>();
      const Vector3 z = enemy->transform().position();
      char part[200];
      std::snprintf(part, sizeof part, "; %s (type %d) at (%.1f, %.1f, %.1f), state %d%s%s, path left %.1f m",
                    enemy->name().c_str(), ai ? ai->zombieType : -1, z.x, z.y, z.z, ai ? ai->state : -1,
                    ai && ai->isHumanTarget ? ", chasing" : "", ai && ai->isDoorHit ? ", at planks" : "",
                    ai ? ai->remainingDistance : 0.0f);
      out += part;
    }
    return out;
  }

  // --- the view ------------------------------------------------------------------------------

  // Turns the view toward `direction` by mouse motion this frame, at most the
  // turn speed; true once it is within `within` degrees.
  bool TurnToward(Vector3 direction, float within) {
    platform::FirstPersonCameraLook* look = Look();
    const auto* input = World::Current().FindObjectOfType<platform::FirstPersonInput>();
    // The sensitivity is a divisor further down, so zero or less ends the turn here.
    if (!look || !input || input->mouseLookSensitivity <= 0) return false;
    const Vector3 forward = look->transform().forward();
    const float dyaw = Wrap180(YawOf(direction) - YawOf(forward));
    const float dpitch = PitchOf(direction) - PitchOf(forward);
    const float off = std::sqrt(dyaw * dyaw + dpitch * dpitch);
    // This comes before the pointer check, so true does not mean that the pointer is locked; Fight
    // tests the lock itself before it fires.
    if (off <= within) return true;
    if (!platform::Input::pointerLocked()) {
      // TakePointer may run frames, which makes the angles above stale, so the turn itself waits
      // for the next call.
      TakePointer();
      return false;
    }
    // The view follows the mouse with the camera's smoothing: ask for a part
    // of the way each frame, never beyond the hand's turn speed.
    const float most = TurnDegreesPerSecond * static_cast<float>(FrameSeconds());
    // With frames of 1/60 s `most` is 6 degrees. At 90 degrees off, the scale is 6 / 90 * 0.5,
    // which asks for 3 degrees; at 4 degrees off, the minimum is 1 and half the way, 2 degrees, is
    // asked for.
    float scale = std::min(1.0f, most / std::max(off, 1e-3f)) * 0.5f;
    // Near the target a smaller share keeps the smoothed view from swinging past it: 2 degrees off
    // asks for 0.7.
    if (off < 3) scale = 0.35f;
    // Dividing by the sensitivity turns degrees into pixels: 3 degrees at 0.1 degrees a pixel is
    // 30 pixels. Pitch needs no change of sign, as both pitch and mouse y grow downward.
    MoveMouse(dyaw * scale / input->mouseLookSensitivity, dpitch * scale / input->mouseLookSensitivity);
    return false;
  }

  // --- walking -------------------------------------------------------------------------------

  // Holds the move keys that carry the player along `direction` (flat), given the view.
  void Steer(Vector3 direction) {
    platform::FirstPersonCameraLook* look = Look();
    // A zero direction is the callers' way of asking to stand still; it has no heading to steer
    // by.
    if (!look || Flat(direction) < 1e-3f) {
      StopWalking();
      return;
    }
    // Splits the direction into keys relative to the view, which gives eight ways to walk. The
    // limit 0.38 lies near the sine of 22.5 degrees: at 10 degrees to the right only forward is
    // held, at 30 degrees forward and right, at 90 degrees right alone.
    const float rel = Wrap180(YawOf(direction) - YawOf(look->transform().forward()));
    const float forward = std::cos(rel / 57.29578f), right = std::sin(rel / 57.29578f);
    Action(InputAction::MoveForward, forward > 0.38f);
    Action(InputAction::MoveBack, forward < -0.38f);
    Action(InputAction::MoveRight, right > 0.38f);
    Action(InputAction::MoveLeft, right < -0.38f);
  }

  // Walks the navigation mesh to `goal` until within `within` metres (flat), or
  // `done` holds, or `seconds` pass. The view turns the way it walks.
  template <class Done>
  bool WalkTo(Vector3 goal, float within, double seconds, Done done) {
    platform::NavigationSystem* nav = platform::NavigationSystem::Find(World::Current());
    const int64_t limit = frames_ + FramesFor(seconds);
    std::vector<Vector3> route;
    size_t next = 0;
    // The far past in `plannedAt` makes the first pass plan a route at once.
    int64_t plannedAt = -100000, movedAt = frames_;
    Vector3 lastAt = Feet();
    while (frames_ < limit) {
      if (done() || PlayerDead()) break;
      const Vector3 at = Feet();
      Vector3 toGoal = goal - at;
      // Heights are ignored, since a goal such as a window or a shop may have its origin above the
      // floor and would never come within reach.
      toGoal.y = 0;
      if (Flat(toGoal) <= within) {
        StopWalking();
        return true;
      }
      // Counts as movement only after 0.3 m from the last noted place, so trembling against a wall
      // does not hide that the walk is stuck.
      if (Flat(at - lastAt) > 0.3f) {
        lastAt = at;
        movedAt = frames_;
      }
      // A new route every two seconds, or when stuck against something.
      const bool stuck = frames_ - movedAt > FramesFor(1.0);
      if (frames_ - plannedAt > FramesFor(2.0) || stuck || next >= route.size()) {
        route = nav ? nav->WalkingRoute(at, goal) : std::vector<Vector3>{};
        // Without a mesh or a route it heads straight for the goal, which also keeps `route[next]`
        // below valid.
        if (route.empty()) route = {goal};
        next = 0;
        plannedAt = frames_;
        if (stuck) {
          // A step aside, as a person does at a corner.
          StopWalking();
          // The side is drawn at random, so that a wrong first choice at an obstacle is not
          // repeated each time.
          Action(random_() % 2 ? InputAction::MoveLeft : InputAction::MoveRight, true);
          Action(InputAction::MoveBack, true);
          Frames(FramesFor(0.3));
          StopWalking();
          movedAt = frames_;
        }
      }
      while (next + 1 < route.size() && Flat(route[next] - at) < 0.35f) ++next;
      Vector3 way = route[next] - at;
      way.y = 0;
      // While the game withholds control the keys are let go, but the frames still count toward
      // the time limit.
      if (!CanControl()) {
        StopWalking();
        Frames(1);
        continue;
      }
      Vector3 lookAt = way;
      lookAt.y = 0;
      TurnToward(lookAt, 8);
      // Walks on even before the view has turned: Steer picks the keys by the present view, so the
      // direction is right from the first frame.
      Steer(way);
      Frames(1);
    }
    StopWalking();
    // Reached when `done` held, the time ran out or the player died, so the answer is asked for
    // once more; arriving within `within` has already returned true above.
    return done();
  }
  bool WalkTo(Vector3 goal, float within, double seconds) {
    return WalkTo(goal, within, seconds, [] { return false; });
  }
  bool WalkToObject(const std::string& name, float within, double seconds) {
    GameObject* object = console_.ResolveObject(name, false);
    if (!object) {
      // Lets a few frames pass, so that a caller trying again for a missing object still moves the
      // clock.
      Frames(6);
      return false;
    }
    return WalkTo(object->transform().position(), within, seconds);
  }

  // Through the passage of the current level into `level`.
  bool Travel(int level) {
    if (Level() == level) return true;
    // The name holds both ends: from level 1 to the hall it is "Passage_1_0". Without a direct
    // passage between the two levels the call fails after six frames.
    const std::string passage = "Passage_" + std::to_string(Level()) + "_" + std::to_string(level);
    GameObject* object = console_.ResolveObject(passage, false);
    if (!object) {
      Frames(6);
      return false;
    }
    const Vector3 at = object->transform().position();
    // The radius is tiny because the walk is meant to end by the change of level, which `done`
    // notices on the way through.
    WalkTo(at, 0.1f, 30, [this, level] { return Level() == level; });
    StopWalking();
    // The level can change before the player may move again, so this waits for both; the return
    // value depends on the level alone.
    WaitFor(6, [this, level] { return Level() == level && CanControl(); });
    Frames(3);
    return Level() == level;
  }

  // --- the tutorial --------------------------------------------------------------------------

  void Tutorial(GameplayManager& gm) {
    // Each call does a piece of work for the present stage and returns, and Play calls again until
    // the game itself moves the stage on. Stages without a case of their own just let time pass.
    switch (gm.tutorialStage) {
      case 2:
        if (PlankPlace* place = FirstPlace()) WalkTo(place->transform().position(), 0.3f, 20, [&gm] { return gm.tutorialStage != 2; });
        Frames(2);
        break;
      case 3:
        NailHere();
        Frames(2);
        break;
      case 4:
        // The walk to the spawn point belongs to the start of this stage only; without the flag
        // each pass would break off the fight to go back there.
        if (!tutorialFightStarted_) {
          tutorialFightStarted_ = true;
          ToSpawn();
        }
        Fight();
        break;
      case 5:
        ReleaseAll();
        Travel(0);
        break;
      case 6:
        Shop(gm);
        Frames(2);
        break;
      case 7:
        Travel(1);
        break;
      default:
        Frames(6);
    }
  }

  static PlankPlace* FirstPlace() {
    auto places = World::Current().FindObjectsOfType<PlankPlace>();
    return places.empty() ? nullptr : places.front();
  }

  void ToSpawn() {
    const std::string spawn = "Player_Spawn_Level_" + std::to_string(Level());
    WalkToObject(spawn, 0.6f, 20);
  }

  // --- between waves -------------------------------------------------------------------------

  void Hall(GameplayManager& gm) {
    // The shop may refuse to open or sell nothing; the person leaves for the level either way and
    // does not stay in the hall.
    Shop(gm);
    Travel(TargetLevel());
  }

  int TargetLevel() const {
    GameplayManager* gm = Manager();
    int best = 1;
    if (!gm) return best;
    // Starts at 1, since index 0 is the hall, and keeps the last open level, so the highest one
    // wins. With none open it stays at level 1.
    for (size_t i = 1; i < gm->levels.size(); ++i)
      if (gm->levels[i].isOpen) best = static_cast<int>(i);
    return best;
  }

  void Break(GameplayManager& gm) {
    // A fight may have left the trigger or a walking key down.
    ReleaseAll();
    NailAll();
    // Boarding the windows takes time and the wave may have begun meanwhile, so this is asked
    // before the trip. The order of the tests matters, as Travel already walks.
    if (!gm.isWave && WantsShop() && Travel(0)) {
      Shop(gm);
      Travel(TargetLevel());
    }
    if (Level() > 0) ToSpawn();
  }

  bool WantsShop() const {
    const ArmControllerScript* held = Held();
    // Short means less than two magazines in reserve: with 30 rounds a magazine, 59 is short and
    // 60 is not. A knife or an empty hand never counts as short.
    const bool shortOfRounds = held && !held->IsMelee() && held->currentAmmoInPack < held->maxAmmoInMag * 2;
    // The sums keep the person from a trip that buys nothing: 150 for a missing kit, 100 for
    // rounds, and from 1200 on it looks at the guns whatever it carries.
    return (KitCount() < WantedKits && Money() >= 150) || (shortOfRounds && Money() >= 100) || Money() >= 1200;
  }

  static bool HasEmptySlot(const PlankPlace& place) {
    for (const PlankPlaces& slot : place.plankPlaces)
      if (!slot.onPlace) return true;
    return false;
  }

  // Every window of the level, nearest first, boarded while the countdown runs.
  void NailAll() {
    std::vector<PlankPlace*> places = World::Current().FindObjectsOfType<PlankPlace>();
    const Vector3 from = Feet();
    // Distances are taken from where the person stands now and are not measured again on the way,
    // so the order is not always the shortest round.
    std::stable_sort(places.begin(), places.end(), [from](PlankPlace* a, PlankPlace* b) {
      return Vector3::Distance(a->transform().position(), from) < Vector3::Distance(b->transform().position(), from);
    });
    // Names are kept instead of pointers because many frames pass during the walks; each window is
    // looked up again before use and skipped if it has gone.
    std::vector<std::string> names;
    for (PlankPlace* p : places)
      if (PlanksOn(*p) < PlanksPerWindow) names.push_back(p->gameObject().name());
    for (const std::string& name : names) {
      if (PlayerDead() || (Manager() && Manager()->isWave)) return;
      GameObject* object = World::Current().Find(name);
      if (!object) continue;
      // The walk ends as soon as the place reports `needPlacing`, since the nail key works from
      // there and the exact middle need not be reached.
      WalkTo(object->transform().position(), 0.3f, 15, [object] {
        const auto* place = object->GetComponent<PlankPlace>();
        return place && place->needPlacing;
      });
      NailHere();
    }
  }

  static int PlanksOn(const PlankPlace& place) {
    int count = 0;
    for (const PlankPlaces& slot : place.plankPlaces) count += slot.onPlace ? 1 : 0;
    return count;
  }

  // Holds the nail key (E) at the window the player stands by until it has
  // `planks` planks (or its slots are full). One plank a window: a quick
  // board-up that slows the zombies without keeping them hammering outside,
  // out of reach of the shots, for minutes.
  void NailHere(int planks = PlanksPerWindow) {
    // Each attempt holds the key for a second and then reads the window again, so the loop ends
    // when the plank is up. The limit of eight keeps a window that takes no plank from holding the
    // person there.
    for (int attempt = 0; attempt < 8; ++attempt) {
      PlankPlace* here = nullptr;
      for (PlankPlace* place : World::Current().FindObjectsOfType<PlankPlace>())
        if (place->needPlacing) here = place;
      if (!here || !HasEmptySlot(*here) || PlanksOn(*here) >= planks) return;
      Action(InputAction::Use, true);
      Frames(FramesFor(1.0));
      Action(InputAction::Use, false);
      Frames(3);
    }
  }

  // --- the shop ------------------------------------------------------------------------------

  struct Row {
    // Plain pointers into the list as Rows found it, not owned here. BuyUnit reads the rows anew
    // for each purchase instead of keeping them over frames.
    GUIItemCollector* row;
    ItemData* item;
  };
  static std::vector<Row> Rows(const std::string& list) {
    std::vector<Row> rows;
    GameObject* listObject = World::Current().Find(list);
    if (!listObject) return rows;
    for (GUIItemCollector* row : listObject->GetComponentsInChildren<GUIItemCollector>()) {
      ItemData* item = row->_item ? row->_item->item.Get() : nullptr;
      if (item) rows.push_back({row, item});
    }
    return rows;
  }
  static bool Firearm(ItemData& item) {
    // Leaves out what would need other handling than aim and hold: usable items, knives, grenades,
    // and weapons that fire projectiles or grenades.
    const ArmControllerScript* arm = item.GetComponent<ArmControllerScript>();
    return arm && !item.usableItem && !arm->IsMelee() && !arm->IsGrenade() && !arm->ShootSettings.projectileWeapon &&
           !arm->ShootSettings.grenadeLauncher;
  }
  // The guns it handles: the submachine gun, the assault rifle, the minigun.
  static int Rank(const ItemData& item) {
    // The position is the rank, so item 23 with rank 2 is preferred to item 5 with rank 0. An item
    // not in the line gets -1 and is not bought as a gun.
    static constexpr int Line[] = {5, 13, 23};
    for (int i = 0; i < 3; ++i)
      if (item.itemID == Line[i]) return i;
    return -1;
  }

  // Clicks a list's button, scrolling the list with the wheel until it shows.
  bool ClickInList(GameObject* button, const std::string& list) {
    if (!button) return false;
    // Each round measures again after one notch of the wheel, as the list has moved. After twelve
    // notches it gives up.
    for (int attempt = 0; attempt < 12; ++attempt) {
      Vector2 centre;
      if (ButtonCentre(*button, centre)) return ClickAt(centre);
      GameObject* listObject = World::Current().Find(list);
      const auto* rect = listObject ? listObject->GetComponent<platform::UiRect>() : nullptr;
      platform::UiSystem* ui = platform::UiSystem::Current();
      // A button that is inactive cannot be scrolled into view, so trying on would only waste
      // frames.
      if (!rect || !ui || !button->activeInHierarchy()) return false;
      const platform::UiRectArea& a = rect->area();
      const float s = ui->scale();
      const Vector2 over{(a.xMin + a.xMax) * 0.5f * s, static_cast<float>(ui->screenHeight()) - (a.yMin + a.yMax) * 0.5f * s};
      const auto* target = button->GetComponent<platform::UiRect>();
      // Below the list's middle: the wheel down scrolls toward it.
      const bool below = target && target->area().yMax < (a.yMin + a.yMax) * 0.5f;
      FreePointer();
      const Vector2 delta = over - cursor_;
      // The wheel acts on what lies under the pointer, so the pointer goes to the middle of the
      // list and a frame passes before the notch.
      cursor_ = over;
      platform::PushSdlMouseMotion(cursor_, delta);
      Frames(1);
      platform::PushSdlWheel(below ? -1 : 1);
      Frames(3);
    }
    return false;
  }

  void Shop(GameplayManager& gm) {
    GameObject* shop = console_.ResolveObject("WeaponShop_0", false);
    if (!shop) return;
    WalkTo(shop->transform().position(), 0.4f, 30, [] { return platform::UiSystem::Current() && World::Current().Find("ShopButton") &&
                                                             platform::UiSystem::Current()->WhyNotClickable(*World::Current().Find("ShopButton")).empty(); });
    // E opens the shop.
    Tap(InputAction::Use);
    Frames(30);
    auto* weaponShop = shop->GetComponent<WeaponShop>();
    // If the window did not open, nothing below may click; the caller goes on and may try again on
    // a later pass.
    if (!weaponShop || !weaponShop->isShoping) {
      Frames(6);
      return;
    }
    Row best{nullptr, nullptr};
    for (const Row& r : Rows("WeaponShopPanel/Window/ShopList")) {
      if (!Firearm(*r.item) || Rank(*r.item) < 0 || !r.row->_price) continue;
      // Outside the tutorial 150 must remain after the purchase for kits and rounds: a gun at 500
      // needs 650. In the tutorial 500 is enough, which the next line checks.
      if (r.item->priceItem + 150 > gm.playerMoney && !gm.isTutorial) continue;
      if (r.item->priceItem > gm.playerMoney) continue;
      if (!best.item || Rank(*r.item) > Rank(*best.item)) best = r;
    }
    ItemData* owned = BestOwnedFirearm();
    // The best gun owned may have rank -1, in which case any gun from the line replaces it. One of
    // equal or lower rank is not bought.
    if (best.row && (!owned || Rank(*best.item) > Rank(*owned))) {
      ClickInList(best.row->_price.Get(), "WeaponShopPanel/Window/ShopList");
      Frames(3);
    }
    if (!gm.isTutorial) {
      // Kits first (a bite costs more than a miss), then magazines for the guns.
      for (int n = 0; n < WantedKits && KitCount() < WantedKits && Money() >= 100; ++n)
        if (!BuyUnit(MedicBagItemID)) break;
      // Asked again after the purchase above, so that the rounds go to the gun just bought. At
      // least 50 stays in hand: with a unit price of 40, buying stops below 90.
      if (ItemData* gun = BestOwnedFirearm())
        for (int n = 0; n < 12 && Money() >= gun->priceUnit + 50; ++n)
          if (!BuyUnit(gun->itemID)) break;
    }
    ClickButton("WeaponShopPanel/Window/CloseButton");
    Frames(30);
  }

  static ItemData* BestOwnedFirearm() {
    PlayerInventory* inventory = Inventory();
    ItemData* best = nullptr;
    if (!inventory) return best;
    for (ItemCollector* entry : inventory->itemsList) {
      ItemData* item = entry ? entry->item.Get() : nullptr;
      // Takes the price as the measure of quality, unlike the choice in the shop, which goes by
      // Rank.
      if (item && Firearm(*item) && (!best || item->priceItem > best->priceItem)) best = item;
    }
    return best;
  }

  bool BuyUnit(int itemId) {
    for (const Row& r : Rows("WeaponShopPanel/Window/InventoryList"))
      if (r.item->itemID == itemId && r.row->_oneUnit) {
        // A click gives no answer of its own, so a fall in money is the proof of the purchase;
        // false makes the loops in Shop stop instead of clicking on.
        const int before = Money();
        ClickInList(r.row->_oneUnit.Get(), "WeaponShopPanel/Window/InventoryList");
        Frames(2);
        return Money() < before;
      }
    return false;
  }

  // --- a wave --------------------------------------------------------------------------------

  static std::vector<GameObject*> LivingZombies() {
    std::vector<GameObject*> out;
    for (GameObject* enemy : World::Current().FindObjectsWithTag("Enemy")) {
      const DamageManager* health = enemy->GetComponent<DamageManager>();
      if (health && !health->isDead && !health->isPlayer && enemy->activeInHierarchy()) out.push_back(enemy);
    }
    return out;
  }

  // The middle of the zombie's head collider (its chest, or a point above its feet).
  static Vector3 AimPoint(GameObject& zombie, bool head) {
    GameObject* chest = nullptr;
    GameObject* top = nullptr;
    // Walks the whole body with a stack of its own, as the parts may sit at any depth of the
    // skeleton. If several parts match, the last one visited is used.
    std::vector<platform::Transform*> stack{&zombie.transform()};
    while (!stack.empty()) {
      platform::Transform* t = stack.back();
      stack.pop_back();
      GameObject& o = t->gameObject();
      if (o.CompareTag("EnemyHead") || o.name() == "Head") top = &o;
      if (o.name() == "Chest") chest = &o;
      for (platform::Transform* child : t->children()) stack.push_back(child);
    }
    // Tries the part asked for and then the other one. A part without a collider is passed over,
    // and with neither left the point is 1.2 m above the feet.
    for (GameObject* part : {head ? top : chest, head ? chest : top})
      if (part)
        if (const auto* shape = part->GetComponent<platform::Collider>()) return shape->bounds().center;
    return zombie.transform().position() + Vector3{0, 1.2f, 0};
  }

  // Nothing stands between the eye and the point but the zombie itself.
  static bool LineOfSight(GameObject& zombie, Vector3 from, Vector3 point) {
    const Vector3 toward = point - from;
    const float length = Vector3::Distance(point, from);
    // The direction is divided by this length below, so a point at the eye itself is settled here.
    if (length < 1e-3f) return true;
    platform::RaycastHit hit;
    // The ray goes half a metre past the point, because the body's surface may lie a little behind
    // a point guessed by height above the feet. A ray that meets nothing counts as not seen.
    if (!platform::Physics::Raycast(from, toward * (1 / length), hit, length + 0.5f, ArmControllerScript::playerLayerMask) ||
        !hit.gameObject)
      return false;
    // Compares the owners of the health, not the objects hit: an arm of the same zombie is fine,
    // while another zombie in front blocks the view.
    return hit.gameObject->GetComponentInParent<DamageManager>() == zombie.GetComponent<DamageManager>();
  }

  // Inside the camera's view (its field of view and aspect).
  bool InView(Vector3 point) const {
    platform::FirstPersonCameraLook* look = Look();
    if (!look) return false;
    const platform::Camera* camera = look->GetComponent<platform::Camera>();
    if (!camera) camera = look->gameObject().GetComponentInChildren<platform::Camera>();
    const float vertical = camera ? camera->fieldOfView : 60.0f;
    const float aspect = static_cast<float>(ScreenWidth()) / static_cast<float>(std::max(1, ScreenHeight()));
    const float halfV = vertical * 0.5f;
    // The field of view is vertical, so the width follows from the aspect through the tangent: 60
    // degrees at 16:9 gives 30 up and down and about 45.7 to each side.
    const float halfH = std::atan(std::tan(halfV / 57.29578f) * aspect) * 57.29578f;
    const Vector3 d = point - Eye();
    const Vector3 forward = look->transform().forward();
    const float dyaw = Wrap180(YawOf(d) - YawOf(forward));
    const float dpitch = PitchOf(d) - PitchOf(forward);
    return std::fabs(dyaw) < halfH && std::fabs(dpitch) < halfV;
  }

  void Fight() {
    DamageManager* health = PlayerHealth();
    const bool wave = Manager() && (Manager()->isWave || Manager()->isTutorial);
    if (health && health->maxHP > 0 && health->currentHP < health->maxHP * HealBelow && KitCount() > 0 &&
        frames_ - healedAt_ > FramesFor(2.0)) {
      // Noted even if no slot holds the kit, so the next try comes two seconds later and one wound
      // does not use up several kits at once.
      healedAt_ = frames_;
      if (ItemCollector* kit = Owned(MedicBagItemID); kit && kit->shortcutIndex > 0)
        Tap(platform::KeyMap::SlotAction(kit->shortcutIndex - 1));
    }
    KeepArmed();
    // KeepArmed and the kit above can run frames through Tap, so the weapon and the eye are read
    // only after them; earlier values could be out of date.
    ArmControllerScript* held = Held();
    const bool melee = held && held->IsMelee();
    const Vector3 eye = Eye();

    // What it sees: zombies in the view with nothing between, seen for the reaction time.
    std::map<const GameObject*, bool> visibleNow;
    GameObject* target = nullptr;
    float targetDistance = 1e30f;
    GameObject* nearest = nullptr;
    float nearestDistance = 1e30f;
    for (GameObject* zombie : LivingZombies()) {
      const float d = Vector3::Distance(Feet(), zombie->transform().position());
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = zombie;
      }
      // The head, else the chest, else any part of the body that shows (through a gap between planks too).
      const Vector3 head = AimPoint(*zombie, true), chest = AimPoint(*zombie, false);
      const Vector3 feet = zombie->transform().position();
      bool seen = false;
      for (const Vector3& part : {head, chest, feet + Vector3{0, 1.0f, 0}, feet + Vector3{0, 0.6f, 0}, feet + Vector3{0, 1.6f, 0},
                                  feet + Vector3{0, 0.3f, 0}})
        if (InView(part) && LineOfSight(*zombie, eye, part)) {
          seen = true;
          // The list above is in order of preference, and the first part that passes is where the
          // shot goes. A zombie showing only a spot 0.3 m above its feet is aimed at there.
          showing_[zombie] = part - feet;
          break;
        }
      if (!seen) {
        showing_.erase(zombie);
        // A zombie that slips out of sight must be seen for the whole reaction time again when it
        // returns.
        seenSince_.erase(zombie);
        continue;
      }
      // Keeps the earlier entry if there is one, so the value stays the frame at which the zombie
      // came into sight.
      auto [it, inserted] = seenSince_.emplace(zombie, frames_);
      (void)inserted;
      visibleNow[zombie] = true;
      // With frames of 1/60 s a zombie has to be in view for 18 frames before it can become the
      // target.
      if (static_cast<double>(frames_ - it->second) * FrameSeconds() < ReactionSeconds) continue;
      if (d < targetDistance) {
        targetDistance = d;
        target = zombie;
      }
    }
    // Drops zombies that died or vanished, which the loop above no longer visits. The pointers
    // serve as keys only and are not followed here.
    for (auto it = seenSince_.begin(); it != seenSince_.end();)
      it = visibleNow.count(it->first) ? std::next(it) : seenSince_.erase(it);

    if (!target) {
      MouseButton(platform::MouseButton::Left, false);
      // Forgetting the target makes the next one start with a fresh aiming error, even if it is
      // the same zombie.
      aiming_ = nullptr;
      // Reload in a lull.
      if (held && !held->IsMelee() && held->currentAmmoInMag < held->maxAmmoInMag && held->currentAmmoInPack > 0 &&
          frames_ - reloadedAt_ > FramesFor(3.0)) {
        reloadedAt_ = frames_;
        Tap(InputAction::Reload);
      }
      // Where the noise is: toward the nearest zombie, level; else the room.
      if (nearest && wave) {
        Vector3 toward = nearest->transform().position() - Feet();
        toward.y = 0;
        ++blindFrames_;
        // One that stays out of sight (at the planks, round a corner): walk
        // toward it until it shows, as a person goes to the window.
        if (blindFrames_ > FramesFor(6.0) && nearestDistance > 1.6f) {
          // ApproachStep turns the view and sets the walking keys itself, so TurnToward and Keep
          // are left out for this frame; they would work against it.
          ApproachStep(nearest->transform().position());
          Frames(1);
          return;
        }
        TurnToward(toward, 4);
      }
      // Runs for an unseen zombie too, so the person backs away from one that stands close behind.
      Keep(nearest, nearestDistance, melee);
      Frames(1);
      return;
    }

    blindFrames_ = 0;
    // Aim: the head with an error drawn at each new look, corrected only by the mouse.
    if (aiming_ != target || frames_ - errorAt_ > FramesFor(CorrectionSeconds)) {

      aiming_ = target;
      errorAt_ = frames_;
      std::normal_distribution<float> error(0.0f, AimErrorDegrees);
      // Two independent errors in degrees, for yaw and pitch. They stay fixed until the next look,
      // so the view settles on a slightly wrong point instead of trembling around the right one.
      error_ = {error(random_), error(random_)};
    }
    // The head when it shows, else the part that does.
    const auto part = showing_.find(target);
    const Vector3 point = part != showing_.end() ? target->transform().position() + part->second : AimPoint(*target, true);
    Vector3 d = point - eye;
    const float yaw = YawOf(d) + error_.x, pitch = PitchOf(d) + error_.y;
    // Turns the two angles back into a direction, as the reverse of YawOf and PitchOf: yaw 90 with
    // pitch 0 gives (1, 0, 0). The minus before the sine of the pitch is there because positive
    // pitch looks down.
    const Vector3 aimed{std::sin(yaw / 57.29578f) * std::cos(pitch / 57.29578f), -std::sin(pitch / 57.29578f),
                        std::cos(yaw / 57.29578f) * std::cos(pitch / 57.29578f)};
    const bool onIt = TurnToward(aimed, FireWithinDegrees);
    const bool reach = !melee || targetDistance < 1.8f;
    if (held && !melee && held->currentAmmoInMag == 0 && held->currentAmmoInPack > 0) {
      // The trigger is let go before the reload key, and the key is pressed at most about once a
      // second, so that a reload under way is not disturbed on each frame.
      MouseButton(platform::MouseButton::Left, false);
      if (frames_ - reloadedAt_ > FramesFor(1.0)) {
        reloadedAt_ = frames_;
        Tap(InputAction::Reload);
      }
    } else {
      // The button stays down over the frames as long as the view is on the point, and is released
      // once it drifts off. With a free pointer the click would go to the interface, hence the
      // lock test.
      MouseButton(platform::MouseButton::Left, onIt && reach && platform::Input::pointerLocked());
    }
    Keep(target, targetDistance, melee);
    Frames(1);
  }

  // One frame of a walk along the mesh toward `goal`, the route planned anew each second.
  void ApproachStep(Vector3 goal) {
    platform::NavigationSystem* nav = platform::NavigationSystem::Find(World::Current());
    const Vector3 at = Feet();
    // The route lives in fields because one call is a single step; WalkTo, which runs to the end
    // of its walk, keeps its route in locals.
    if (approachRoute_.empty() || frames_ - approachPlannedAt_ > FramesFor(1.0)) {
      approachRoute_ = nav ? nav->WalkingRoute(at, goal) : std::vector<Vector3>{};
      approachPlannedAt_ = frames_;
      approachNext_ = 0;
    }
    // Unlike WalkTo, it stands still without a route and plans again on the next call.
    if (approachRoute_.empty()) {
      StopWalking();
      return;
    }
    while (approachNext_ + 1 < approachRoute_.size() && Flat(approachRoute_[approachNext_] - at) < 0.35f) ++approachNext_;
    Vector3 way = approachRoute_[approachNext_] - at;
    way.y = 0;
    TurnToward(way, 8);
    // Within 0.2 m of the last point it asks Steer to stop, since the direction of so short a way
    // flips from frame to frame.
    Steer(Flat(way) > 0.2f ? way : Vector3{});
  }

  // Footwork in a fight: back away from a near zombie, close in with the knife.
  void Keep(GameObject* zombie, float distance, bool melee) {
    if (!zombie) {
      StopWalking();
      return;
    }
    Vector3 away = Feet() - zombie->transform().position();
    away.y = 0;
    if (melee) {
      // Closes in to 1.2 m, well inside the 1.8 m at which Fight strikes, so the zombie stays in
      // reach when it moves a little.
      Steer(distance > 1.2f ? away * -1.0f : Vector3{});
    } else if (distance < BackAwayDistance) {
      // Moves away while the view stays on the zombie, as Steer chooses the keys relative to the
      // view.
      Steer(away);
    } else {
      StopWalking();
    }
  }

  // A firearm with rounds in hand; else the dearest that has some; else the knife.
  void KeepArmed() {
    ArmControllerScript* held = Held();
    if (held && !held->IsMelee() && held->currentAmmoInMag + held->currentAmmoInPack > 0) return;
    // The switch may take a moment to show in Held; pressing again at once could change the weapon
    // a second time.
    if (frames_ - switchedAt_ < FramesFor(1.0)) return;
    PlayerInventory* inventory = Inventory();
    if (!inventory) return;
    ItemCollector* pick = nullptr;
    int pickScore = -1;
    for (ItemCollector* entry : inventory->itemsList) {
      ItemData* item = entry ? entry->item.Get() : nullptr;
      // Slots count from 1 to 6 here, and 0 or less means the item has no key to press.
      if (!item || item->usableItem || entry->shortcutIndex <= 0 || entry->shortcutIndex > 6) continue;
      const ArmControllerScript* arm = item->GetComponent<ArmControllerScript>();
      if (!arm || arm == held || arm->IsGrenade()) continue;
      const bool loaded = arm->IsMelee() || arm->currentAmmoInMag + arm->currentAmmoInPack > 0;
      // An empty gun gets -1, a knife 0 and a loaded gun its price plus 1, so even a gun with
      // price 0 beats the knife.
      const int score = !loaded ? -1 : arm->IsMelee() ? 0 : item->priceItem + 1;
      if (score > pickScore) {
        pickScore = score;
        pick = entry;
      }
    }
    // Nothing to change if no usable weapon was found, or if a knife is in hand and only another
    // knife is on offer.
    if (!pick || pickScore < 0 || (held && held->IsMelee() && pickScore == 0)) return;
    switchedAt_ = frames_;
    Tap(platform::KeyMap::SlotAction(pick->shortcutIndex - 1));
  }

  platform::Console& console_;
  int waves_ = 0;
  bool restart_ = false;
  std::mt19937_64 random_;
  // `played_` also counts waves lost with restart on, while `survived_` does not.
  int survived_ = 0, played_ = 0, deaths_ = 0, lastWave_ = 0;
  bool counting_ = false, breakDone_ = false, tutorialFightStarted_ = false;
  int64_t frames_ = 0;
  double progressAt_ = 0;
  std::string seenProgress_;
  std::string lastScene_;
  std::array<bool, static_cast<size_t>(platform::Key::Count)> keys_{};
  std::array<bool, static_cast<size_t>(platform::MouseButton::Count)> buttons_{};
  // The middle of the 1280 by 720 screen that ScreenWidth and ScreenHeight fall back on.
  Vector2 cursor_{640, 360};
  Vector2 remainder_{};
  std::map<const GameObject*, int64_t> seenSince_;
  std::map<const GameObject*, Vector3> showing_;  // the first part that shows (head, chest, body), from the feet
  int64_t blindFrames_ = 0;  // frames with zombies about and none in sight
  std::vector<Vector3> approachRoute_;
  size_t approachNext_ = 0;
  int64_t approachPlannedAt_ = -100000;
  // What Place() said while the player last lived, added to the report of a death.
  std::string lastPlace_;  // only the head (true) or the chest shows
  const GameObject* aiming_ = nullptr;
  Vector2 error_{};
  // The far past lets the first kit, reload and switch through at frame 0. `errorAt_` can start at
  // 0, as a new target draws an error anyway.
  int64_t errorAt_ = 0, healedAt_ = -100000, reloadedAt_ = -100000, switchedAt_ = -100000;
};

}  // namespace

CommandResult PlayAsAPerson(platform::Console& console, int waves, bool restart) {
  // Without the queue no key or click would arrive, so the run is refused here instead of ending
  // as stuck minutes later.
  if (!platform::HasSdlEventQueue())
    return CommandResult::Error(
        "autoplay: the human mode plays through the window's event queue; the headless runner has none (leave out "
        "--headless; an offscreen window will do)");
  Person person(console, waves, restart);
  return person.Play();
}

}  // namespace game
