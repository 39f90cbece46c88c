#include "app/Runner.h"

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/console/Console.h"
#include "platform/device/Device.h"
#include "platform/device/EngineServices.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/KitConsole.h"
#include "platform/ui/UiConsole.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefStore.h"

namespace app {

namespace {

constexpr const char* StoreFileName = "prefs.sqlite";

// Writes the frame's changed keys behind, at the end of the frame.
class StoreCommitSystem final : public platform::EngineSystem {
 public:
  void OnEndFrame() override { platform::PrefStore::Current().CommitFrame(); }
};

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

int RunHeadless(const CommandLine& line, platform::World& world, platform::Console& console) {
  bool allOk = true;
  auto print = [](const std::string& text) { std::cout << text << '\n' << std::flush; };
  std::vector<CommandLine::Script> scripts = line.scripts;
  if (line.autoplayWaves)
    scripts.insert(scripts.begin(), {false, "load MenuScene; autoplay " + std::to_string(*line.autoplayWaves)});
  for (const CommandLine::Script& script : scripts) {
    if (console.QuitRequested()) break;
    std::string text = script.text;
    if (script.isFile && !ReadFile(script.text, text)) {
      print("error: cannot read " + script.text);
      allOk = false;
      continue;
    }
    allOk = console.Execute(text, print) && allOk;
  }
  (void)world;
  return allOk ? 0 : 1;
}

// The console commands of the engine's facilities beyond the foundation.
void RegisterEngineCommands(platform::Console& console) {
  platform::RegisterUiCommands(console);
  platform::RegisterKitCommands(console);
  console.Register("clock", "+SECONDS", "moves the wall clock (local and universal) forward",
                   [](const platform::Console::Args& a) {
                     if (a.size() != 1) return platform::CommandResult::Error("usage: clock +SECONDS");
                     if (auto error = platform::Device::MoveClock(a[0])) return platform::CommandResult::Error(*error);
                     return platform::CommandResult::Ok();
                   });
}

}  // namespace

int Run(const CommandLine& line) {
  platform::Settings& settings = platform::Settings::Current();
  if (line.help) {
    std::cout << UsageText() << settings.HelpText() << '\n';
    return 0;
  }

  std::filesystem::path dataDir = platform::Settings::ResolveDataDirectory(line.dataDir, line.settings);
  if (dataDir.empty()) {
    std::cerr << "skorrin: no data directory (set HOME, XDG_DATA_HOME or --data-dir)\n";
    return 2;
  }
  if (std::string error = platform::DataDirectory::Create(dataDir); !error.empty()) {
    std::cerr << "skorrin: " << error << '\n';
    return 2;
  }
  std::vector<std::string> settingErrors = settings.LoadAll(dataDir, line.settings);
  if (!settingErrors.empty()) {
    for (const auto& e : settingErrors) std::cerr << "skorrin: --set " << e << '\n';
    return 2;
  }

  platform::PrefStore& store = platform::PrefStore::Current();
  store.Open(dataDir / StoreFileName);

  platform::World world;
  world.AddSystem(std::make_unique<platform::InputSystem>());
  auto ui = std::make_unique<platform::UiSystem>();
  platform::UiSystem& uiSystem = *ui;
  world.AddSystem(std::move(ui));
  world.AddSystem(std::make_unique<platform::KitSystem>());
  platform::InstallEngineServices(world, {dataDir, settings.Get("network")});
  world.AddSystem(std::make_unique<StoreCommitSystem>());
  // Animation, particles and sound; the headless runner never opens a sound device.
  world.AddSystem(std::make_unique<platform::EffectsSystem>(world));
  world.AddSystem(std::make_unique<platform::AnimationSystem>(world));
  world.AddSystem(std::make_unique<platform::AudioSystem>(
      world, line.headless ? platform::AudioOutput::Silent : platform::AudioOutput::Device));
  uiSystem.SetScreenSize(platform::Device::Instance().ScreenWidth(), platform::Device::Instance().ScreenHeight());
  platform::Random::Seed(line.seed ? *line.seed : std::random_device{}());

  const int64_t frameTicks = platform::Time::SecondsToTicks(line.frameSeconds);
  bool quit = false;
  platform::Console::Host host;
  host.world = &world;
  host.frameTicks = frameTicks;
  host.runFrames = [&](int64_t count) {
    for (int64_t i = 0; i < count && !quit; ++i) world.RunFrameTicks(frameTicks);
  };
  host.quit = [&] { quit = true; };
  platform::Console console(host);
  RegisterEngineCommands(console);
  RegisterGame(world, console);

  int code = 0;
  if (!line.headless && !line.screenshot.empty()) {
    std::cerr << "skorrin: this build has no renderer yet; --screenshot is not available\n";
    code = 2;
  } else if (!line.headless && line.benchRenderSeconds) {
    std::cerr << "skorrin: this build has no renderer yet; --bench-render is not available\n";
    code = 2;
  } else {
    if (!line.headless) platform::Log::Info("no window in this build yet: running the console headless");
    code = RunHeadless(line, world, console);
  }
  store.Flush();
  store.Close();
  return code;
}

}  // namespace app
