// Heavy waves in the game's own level 1: 0, 15, 30 and 60 real zombies (the
// game's templates: behaviour, navigation agent, animator, ragdoll bodies)
// chasing the player, one 60 Hz frame of the whole headless world each
// iteration; and 60 of them while the player holds the trigger of the assault
// rifle. The world is the headless runner's, driven through its console.
// Target: under 1.5 ms a frame for 60 chasers; the per-zombie cost is the slope
// between the counts.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/Runner.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/console/Console.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/EngineServices.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/KitConsole.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderApp.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiConsole.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// One headless game: a fresh data directory, the runner's systems, the game's
// registration and a console that runs frames of 1/60 s.
class HeadlessGame {
 public:
  HeadlessGame() {
    char pattern[] = "/tmp/skorrin-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    world_.AddSystem(std::make_unique<InputSystem>());
    world_.AddSystem(std::make_unique<UiSystem>());
    world_.AddSystem(std::make_unique<KitSystem>());
    InstallEngineServices(world_, {dir_, "none"});
    PhysicsSystem::Of(world_);
    NavigationSystem::Of(world_);
    world_.AddSystem(std::make_unique<EffectsSystem>(world_));
    world_.AddSystem(std::make_unique<AnimationSystem>(world_));
    world_.AddSystem(std::make_unique<AudioSystem>(world_, AudioOutput::Silent));
    AddHeadlessRenderSystem(world_);
    Random::Seed(7);
    Console::Host host;
    host.world = &world_;
    host.frameTicks = Time::SecondsToTicks(1.0 / 60);
    host.runFrames = [this](int64_t count) {
      for (int64_t i = 0; i < count; ++i) world_.RunFrameTicks(frameTicks_);
    };
    frameTicks_ = host.frameTicks;
    console_ = std::make_unique<Console>(host);
    RegisterUiCommands(*console_);
    RegisterKitCommands(*console_);
    app::RegisterGame(world_, *console_);
  }
  ~HeadlessGame() {
    console_.reset();
    world_.Clear();
    PrefStore::Current().Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  bool Run(const std::string& script) {
    return console_->Execute(script, [](const std::string& line) {
      if (line.rfind("error", 0) == 0) std::cerr << line << '\n';
    });
  }
  void Frame() { world_.RunFrameTicks(frameTicks_); }

 private:
  std::filesystem::path dir_;
  World world_;
  int64_t frameTicks_ = 0;
  std::unique_ptr<Console> console_;
};

// Level 1 of GameScene after wave 1's countdown was skipped: the player at the
// level's spawn point, `zombies` chasing (none: the level alone).
constexpr const char* LevelOne =
    "pref set NeedTutorial int 0; pref set CurrentWave int 1; load GameScene; "
    "call GameplayManager.SwitchLevel 1; goto Player_Spawn_Level_1";

void Stage(benchmark::State& state, HeadlessGame& game, bool firing) {
  const auto zombies = state.range(0);
  std::string script = LevelOne;
  if (zombies > 0) script += "; heavy-wave " + std::to_string(zombies);
  if (firing) script += "; give 13; wait 0.6; aim_at nearest-zombie; input shoot on";
  // Two seconds of the fight before the measured frames: the crowd is on its way.
  script += "; wait 2";
  if (!game.Run(script)) state.SkipWithError("the heavy wave could not be staged");
}

void BM_ChasingZombiesFrame(benchmark::State& state) {
  HeadlessGame game;
  Stage(state, game, false);
  for (auto _ : state) game.Frame();
  state.counters["zombies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChasingZombiesFrame)->Arg(0)->Arg(15)->Arg(30)->Arg(60)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_HeavyWaveAssaultRifleFrame(benchmark::State& state) {
  HeadlessGame game;
  Stage(state, game, true);
  for (auto _ : state) game.Frame();
  state.counters["zombies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HeavyWaveAssaultRifleFrame)->Arg(60)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
