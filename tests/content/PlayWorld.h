#pragma once
// The game scene on the systems the runner gives it (input, interface, kit,
// physics, navigation, animation and a headless renderer), on a fresh store,
// with SDL's event queue feeding the input as the window does: tests press
// keys as a player does, through SDL events.

#include <SDL.h>

#include <memory>
#include <string>
#include <type_traits>

#include "balance/BalanceSettings.h"
#include "content/GameScene.h"
#include "gameplay/StartUp.h"
#include "localization/MultiLanguages.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/backend/SdlInput.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderApp.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"

namespace testing_support {

class PlayWorld {
 public:
  static constexpr int Width = 1280, Height = 720;
  static constexpr double FrameSeconds = 1.0 / 60;

  /// `beforeLoad` runs on the opened store before the scene loads (stored
  /// progress); given the world, it may add systems (a renderer of its own).
  template <class Prepare>
  explicit PlayWorld(Prepare&& beforeLoad, bool headlessRenderer = true) {
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    Forget();
    platform::Input::Reset();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    sdl_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::Random::Seed(7);
    world_ = std::make_unique<platform::World>();
    world_->AddSystem(std::make_unique<platform::InputSystem>());
    auto ui = std::make_unique<platform::UiSystem>();
    ui->SetScreenSize(Width, Height);
    world_->AddSystem(std::move(ui));
    world_->AddSystem(std::make_unique<platform::KitSystem>());
    platform::PhysicsSystem::Of(*world_);
    platform::NavigationSystem::Of(*world_);
    world_->AddSystem(std::make_unique<platform::AnimationSystem>(*world_));
    if (headlessRenderer) platform::AddHeadlessRenderSystem(*world_, {Width, Height});
    if constexpr (std::is_invocable_v<Prepare, platform::World&>) beforeLoad(*world_);
    else beforeLoad();
    game::RunOncePerRunStartUp();
    content::RegisterGameScene(*world_);
    world_->LoadScene("GameScene");
    world_->ApplyPendingLoad();
    Frames(1);
  }
  PlayWorld() : PlayWorld([] {}) {}
  ~PlayWorld() {
    world_->Clear();
    world_.reset();
    platform::Input::Reset();
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Forget();
    platform::PrefStore::Current().Close();
  }
  PlayWorld(const PlayWorld&) = delete;
  PlayWorld& operator=(const PlayWorld&) = delete;

  platform::World& world() { return *world_; }
  bool sdl() const { return sdl_; }

  /// A key pressed or released on the keyboard, queued as SDL queues it.
  void Key(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
  }
  /// One frame as the window runs it: the queued events first.
  void Frame(double seconds = FrameSeconds) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) platform::FeedSdlEvent(&event, Width, Height);
    world_->RunFrame(seconds);
  }
  void Frames(int count, double seconds = FrameSeconds) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  /// Frames until `done` holds, at most `seconds` of game time; true if it held.
  template <class Done>
  bool RunUntil(Done&& done, double seconds) {
    for (double t = 0; t < seconds; t += FrameSeconds) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

 private:
  static void Forget() {
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    game::MultiLanguages::Language = std::string(game::MultiLanguages::English);
  }

  TempDir dir_;
  LogCapture log_;
  bool sdl_ = false;
  std::unique_ptr<platform::World> world_;
};

}  // namespace testing_support
