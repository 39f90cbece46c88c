#include "app/Runner.h"

#include <iostream>
#include <random>

#include "content/AppIcon.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/backend/SdlInput.h"
#include "platform/console/Console.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Presentation.h"
#include "platform/render/RenderApp.h"
#include "platform/ui/ConsoleOverlay.h"
#include "platform/device/Device.h"
#include "platform/device/EngineServices.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/KitConsole.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/ui/UiConsole.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/diagnostics/LogDirectory.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefStore.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/Page.h"
#endif

namespace app {

namespace {

constexpr const char* StoreFileName = "prefs.sqlite";
constexpr const char* LogFileName = "skorrin.log";

// When the process started, for --exit-after-first-frame (set before main).
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

// One line for the benchmark command: the time from start to the first frame.
void ReportFirstFrame() {
  // The steady clock does not jump when the system time is set, so the difference is real elapsed
  // time.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
  std::cout << "first frame: " << ms << " ms\n" << std::flush;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// --startup-timings, after each interactive frame: the menu's first frame with
// its Start button live, then a click on it, the end of the scene loader's
// wait (the frame the background load is asked for) and the first frame of
// the game scene. True when the run is over (`failed` set when a step never came).
bool StartupTimingStep(platform::World& world, platform::Console& console, bool& failed) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point clicked;
  static bool menuReady = false;
  static bool startPressed = false;
  static bool loadAsked = false;
  static bool gameLoaded = false;
  if (!startPressed) {
    platform::GameObject* start = world.Find("ButtonStart");
    if (!start || !start->activeInHierarchy()) {
      failed = MsSince(processStart) > 20000;
      if (failed) std::cout << "startup timings: no Start button\n";
      return failed;
    }
    if (!menuReady) {
      // The click comes one frame later: the next frame's time step holds the
      // menu's first, long frame, which would run the game's clock ahead of
      // the click's.
      menuReady = true;
      std::cout << "menu ready after " << MsSince(processStart) << " ms\n" << std::flush;
      return false;
    }
    clicked = Clock::now();
    startPressed = true;
    if (!console.Execute("click ButtonStart", [](const std::string& text) { std::cout << text << '\n'; })) {
      failed = true;
      return true;
    }
    return false;
  }
  if (gameLoaded) {
    std::cout << "game frame after " << MsSince(clicked) << " ms\n" << std::flush;
    return true;
  }
  if (!loadAsked && world.loadPending()) {
    loadAsked = true;
    std::cout << "load asked after " << MsSince(clicked) << " ms\n" << std::flush;
  }
  // The frame after the one that switched the scene is the game's first.
  gameLoaded = world.currentScene() == "GameScene";
  failed = !gameLoaded && MsSince(clicked) > 20000;
  if (failed) std::cout << "startup timings: no game frame\n";
  return failed;
}

// Writes the frame's changed keys behind, at the end of the frame. In the
// browser a frame that wrote anything copies the store to IndexedDB.
class StoreCommitSystem final : public platform::EngineSystem {
 public:
  void OnEndFrame() override {
    platform::PrefStore& store = platform::PrefStore::Current();
    store.CommitFrame();
#ifdef __EMSCRIPTEN__
    if (store.committedFrames() != synced_) {
      synced_ = store.committedFrames();
      platform::web::SyncStore();
    }
#endif
  }

 private:
  [[maybe_unused]] uint64_t synced_ = 0;
};

#ifdef __EMSCRIPTEN__
// The page's console texts, run between frames; their frames run on the
// browser's animation frames.
void RunPageCommands(platform::Console& console) {
  while (std::optional<platform::web::PageCommand> command = platform::web::TakeCommand()) {
    std::string output;
    const bool ok = console.Execute(command->text, [&](const std::string& text) {
      std::cout << text << '\n';
      output += text;
      output += '\n';
    });
    platform::web::FinishCommand(command->id, ok, output);
  }
}
#endif


int RunHeadless(const CommandLine& line, platform::World& world, platform::Console& console) {
  bool allOk = true;
  auto print = [](const std::string& text) { std::cout << text << '\n' << std::flush; };
  std::vector<CommandLine::Script> scripts = line.scripts;
  if (line.autoplayWaves)
    scripts.insert(scripts.begin(), {false, "load MenuScene; autoplay " + std::to_string(*line.autoplayWaves)});
  for (const CommandLine::Script& script : scripts) {
    if (console.QuitRequested()) break;
    std::string text = script.text;
    std::string why;
    if (script.isFile && !platform::ReadTextFile(script.text, text, why)) {
      print("error: cannot read " + script.text + ": " + why);
      allOk = false;
      continue;
    }
    allOk = console.Execute(text, print) && allOk;
  }
  (void)world;
  return allOk ? 0 : 1;
}

// Keeps the window as the player's display options say: fullscreen or the
// window with its kept size, vsync; the F11 toggle and a resize are stored back.
// Cap holds the frame rate at the chosen limit.
struct DisplaySync {
  bool fullscreen = false, vsync = false, started = false;
  platform::PixelSize size{};

  void Apply(platform::Window& window) {
    platform::PlayerOptions& o = platform::PlayerOptions::Current();
    bool changed = false;
    if (!started) {
      started = true;
      fullscreen = window.fullscreen();
      vsync = window.vsync();
      size = window.windowSize();
    }
    if (o.fullscreen != fullscreen) {
      window.SetFullscreen(o.fullscreen);
      if (!o.fullscreen) window.SetWindowSize(o.windowWidth, o.windowHeight);
      fullscreen = o.fullscreen;
    } else if (window.fullscreen() != fullscreen) {  // F11 or Alt+Enter
      fullscreen = o.fullscreen = window.fullscreen();
      changed = true;
    }
    if (o.vsync != vsync) window.SetVsync(vsync = o.vsync);
    const platform::PixelSize now = window.windowSize();
    if (!window.fullscreen() && (now.width != size.width || now.height != size.height)) {
      size = now;
      o.windowWidth = now.width;
      o.windowHeight = now.height;
      changed = true;
    }
    if (changed) {
      o.Clamp();
      o.Save(platform::PrefStore::Current());
    }
  }

  void Cap(std::chrono::steady_clock::time_point frameStart) const {
    const int cap = platform::PlayerOptions::Current().frameRateCap;
    if (cap > 0) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / cap));
  }
};

// Minimised or hidden: nothing is drawn and the loop sleeps until an event
// comes (a tenth of a second at most, for the quit check). True when it slept.
bool SleepWhileHidden(platform::Window& window) {
#ifdef __EMSCRIPTEN__
  // A hidden page gets no animation frames: the wait for the next one sleeps.
  (void)window;
  return false;
#endif
  if (platform::Device::Instance().IsVisible() && !window.minimized()) return false;
  window.WaitForEvents(100);
  return true;
}

// The game in a window (or offscreen when there is no display): the scripts
// first, then the screenshot, the render benchmark or the interactive loop.
int RunWindowed(const CommandLine& line, platform::Window* window, platform::World& world, platform::Console& console,
                platform::Console::Host& host, bool& quit) {
  auto presentation = std::make_unique<platform::PresentationSystem>();
  platform::PresentationSystem& present = *presentation;
  world.AddSystem(std::move(presentation));
  platform::RenderSystem& renderer = platform::AddRenderSystem(world, *window);
  if (!renderer.drawing()) {
    std::cerr << "skorrin: the renderer could not start on " << window->description() << "\n";
    return 1;
  }
  present.SetRenderer(&renderer);
  platform::PrefStore& store = platform::PrefStore::Current();
  const std::string quality = platform::Settings::Current().Get("quality");
  if (store.Exists("QualityLevel")) {
    renderer.quality().SetLevel(store.GetInt("QualityLevel"));
  } else if (!quality.empty() && !renderer.quality().SetLevelByName(quality)) {
    platform::Log::Warn("no quality preset named ", quality);
  }
  platform::DetectTouchScreen();
  platform::StartControllers();
  window->SetEventListener([&](const void* event) {
    platform::PixelSize size = window->drawableSize();
    platform::FeedSdlEvent(event, size.width, size.height);
  });
  auto keepSize = [&] {
    platform::PixelSize size = window->drawableSize();
    platform::Device::Instance().SetScreenSize(size.width, size.height);
  };
  // Frames of a script draw too, and keep the window answering.
  DisplaySync display;
  host.runFrames = [&](int64_t count) {
    for (int64_t i = 0; i < count && !quit; ++i) {
#ifdef __EMSCRIPTEN__
      platform::web::WaitForAnimationFrame();
#endif
      if (!window->PumpEvents()) quit = true;
      display.Apply(*window);
      keepSize();
      world.RunFrameTicks(host.frameTicks);
    }
  };
  // What a minimised window costs: the loop's hidden branch for a while, as
  // a share of one core's time.
  console.Register("bench-hidden", "SECONDS", "runs the minimised window's loop and prints its processor use",
                   [&](const platform::Console::Args& a) {
                     const double seconds = a.size() == 1 ? std::atof(a[0].c_str()) : 0;
                     if (!(seconds > 0 && seconds <= 600)) return platform::CommandResult::Error("usage: bench-hidden SECONDS");
                     platform::Device::Instance().SetVisible(false);
                     const auto wallStart = std::chrono::steady_clock::now();
                     const std::clock_t cpuStart = std::clock();
                     while (std::chrono::steady_clock::now() - wallStart < std::chrono::duration<double>(seconds)) {
                       window->PumpEvents();
                       SleepWhileHidden(*window);
                     }
                     const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
                     const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                     platform::Device::Instance().SetVisible(true);
                     char line[120];
                     std::snprintf(line, sizeof line, "bench-hidden: %.2f %% of a core over %.1f s", 100 * cpu / wall, wall);
                     return platform::CommandResult::Ok(line);
                   });
  console.Register("screenshot", "FILE", "a PNG of the current frame", [&](const platform::Console::Args& a) {
    if (a.size() != 1) return platform::CommandResult::Error("usage: screenshot FILE");
    const int failedBefore = renderer.screenshotsFailed();
    if (!renderer.RequestScreenshot(a[0])) return platform::CommandResult::Error("cannot write " + a[0]);
    host.runFrames(1);
    if (renderer.screenshotsPending() > 0) return platform::CommandResult::Error("no frame was drawn for " + a[0]);
    if (renderer.screenshotsFailed() != failedBefore) return platform::CommandResult::Error("cannot write " + a[0]);
    return platform::CommandResult::Ok();
  });

  // The in-game console, over every scene.
  platform::GameObject& overlay = world.CreateObject("InGameConsole");
  overlay.AddComponent<platform::ConsoleOverlay>().console = &console;
  world.KeepAcrossLoads(overlay);

  int code = RunHeadless(line, world, console);
  if (!line.screenshot.empty()) {
    int shot = platform::RunScreenshot(world, *window, line.screenshot, line.frames);
    code = code ? code : shot;
  } else if (line.benchRenderSeconds) {
    int bench = platform::RunRenderBenchmark(world, *window, *line.benchRenderSeconds, line.scripts.empty(), std::cout);
    code = code ? code : bench;
  } else if (window->offscreen() && !line.exitAfterFirstFrame && !line.startupTimings) {
    // Nobody can see or play an offscreen window: the scripts were the run.
    if (line.scripts.empty()) platform::Log::Info("no display: nothing to show (see --headless, --screenshot)");
  } else if (!quit) {
    if (world.currentScene().empty()) {
      for (const char* scene : {"MenuScene", "Range"})
        if (world.HasScene(scene)) {
          // The same start-up a script's first load gets (the balance tables).
          if (auto& first = console.host().beforeFirstLoad) first(scene);
          world.LoadScene(scene);
          break;
        }
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
#ifdef __EMSCRIPTEN__
    bool menuReported = false;
    if (platform::web::TouchDevice()) platform::Input::SetPlatform(platform::RuntimePlatform::Phone);
#endif
    while (!quit && window->PumpEvents() && !platform::Device::Instance().QuitRequested()) {
      if (SleepWhileHidden(*window)) {
        last = Clock::now();
        continue;
      }
      display.Apply(*window);
      platform::ApplyPointerLock();
      keepSize();
      auto now = Clock::now();
      // A long stall (a dragged window, a breakpoint) counts as a third of a second at most.
      double dt = std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0);
      last = now;
      world.RunFrame(dt);
#ifndef __EMSCRIPTEN__
      display.Cap(now);
#endif
#ifdef __EMSCRIPTEN__
      if (!menuReported) {
        platform::GameObject* start = world.Find("ButtonStart");
        if ((menuReported = start && start->activeInHierarchy())) platform::web::ReportMenuReady();
      }
      RunPageCommands(console);
      // The browser paints the frame when the page has it back.
      platform::web::WaitForAnimationFrame();
      // A hidden page is out of sight and loses the focus (the game pauses); shown, it finds both again.
      platform::Device::Instance().SetVisible(!platform::web::PageHidden());
      platform::Device::Instance().SetFocus(!platform::web::PageHidden());
#endif
      if (line.exitAfterFirstFrame) {
        ReportFirstFrame();
        break;
      }
      if (line.startupTimings) {
        bool failed = false;
        if (StartupTimingStep(world, console, failed)) {
          code = failed ? 1 : code;
          break;
        }
      }
    }
  }
  platform::CloseControllers();
  return code;
}

// The console commands of the engine's facilities beyond the foundation.
void RegisterEngineCommands(platform::Console& console) {
  platform::RegisterUiCommands(console);
  platform::RegisterKitCommands(console);
  console.Register("clock", "+SECONDS", "moves the wall clock (local and universal) forward",
                   [](const platform::Console::Args& a) {
                     if (a.size() != 1) return platform::CommandResult::Error("usage: clock +SECONDS");
                     // MoveClock gives back a message only when it fails, so a value here means
                     // the clock text was refused.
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
  if (line.version) {
    std::cout << "skorrin " << SKORRIN_VERSION << '\n';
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
  if (auto level = platform::Log::LevelFromName(settings.Get("log_level"))) platform::Log::SetMinimumLevel(*level);
  const bool dataDirGiven = platform::Settings::DataDirectoryGiven(line.dataDir, line.settings);
  if (const auto logDir = platform::PrepareLogDirectory(dataDirGiven ? dataDir : std::filesystem::path()); logDir.empty())
    platform::Log::Warn("no directory for the log file; logging to standard error only");
  else if (std::string error = platform::Log::OpenFile(logDir / LogFileName); !error.empty())
    platform::Log::Warn(error, "; logging to standard error only");

  platform::PrefStore& store = platform::PrefStore::Current();
  RegisterStoreKeys();
  store.Open(dataDir / StoreFileName);
  platform::PlayerOptions::Current().Load(store);

  // The window outlives the world, whose render system draws into it.
  std::unique_ptr<platform::Window> window;
  if (!line.headless) {
    platform::WindowOptions options;
#ifdef __EMSCRIPTEN__
    // The page's canvas, WebGL 2 (OpenGL ES 3.0).
    options.api = platform::GlApi::Es30;
    options.allowFallback = false;
#else
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    options.offscreen = !display;
#endif
    // The player's display: fullscreen or the window's kept size, and vsync.
    const platform::PlayerOptions& player = platform::PlayerOptions::Current();
    options.fullscreen = player.fullscreen;
    options.width = player.windowWidth;
    options.height = player.windowHeight;
    options.vsync = player.vsync;
#ifdef __EMSCRIPTEN__
    options.fullscreen = false;  // the page asks for the whole screen at the first tap
#endif
    std::string error;
    window = platform::Window::Create(options, error);
    if (!window) {
      std::cerr << "skorrin: " << error << " (try --headless)\n";
      return 1;
    }
    window->SetIcon(content::DrawAppIcon(64));
  }

  platform::World world;
  world.AddSystem(std::make_unique<platform::InputSystem>());
  auto ui = std::make_unique<platform::UiSystem>();
  platform::UiSystem& uiSystem = *ui;
  world.AddSystem(std::move(ui));
  world.AddSystem(std::make_unique<platform::KitSystem>());
  platform::InstallEngineServices(world, {dataDir, settings.Get("network"), settings.Get("host")});
  world.AddSystem(std::make_unique<StoreCommitSystem>());
  // Animation, particles and sound; the headless runner never opens a sound device.
  platform::PhysicsSystem::Of(world);
  platform::NavigationSystem::Of(world);
  auto effects = std::make_unique<platform::EffectsSystem>(world);
  // Particles hit what a sphere cast hits.
  effects->SetCollisionQuery([](platform::Vector3 from, platform::Vector3 to, float radius, uint32_t mask,
                                platform::ParticleHit& hit) {
    platform::Vector3 way = to - from;
    float length = way.Magnitude();
    if (!(length > 0)) return false;
    platform::RaycastHit cast;
    if (!platform::Physics::SphereCast(from, radius, way / length, cast, length, mask)) return false;
    hit.point = cast.point;
    hit.normal = cast.normal;
    hit.distance = cast.distance;
    hit.object = cast.gameObject;
    return true;
  });
  world.AddSystem(std::move(effects));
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
  if (line.headless) {
    if (!line.screenshot.empty() || line.benchRenderSeconds || line.exitAfterFirstFrame)
      platform::Log::Warn(
          "--screenshot, --bench-render and --exit-after-first-frame need the renderer: leave out --headless");
    platform::AddHeadlessRenderSystem(world, {uiSystem.screenWidth(), uiSystem.screenHeight()});
    code = RunHeadless(line, world, console);
  } else {
    code = RunWindowed(line, window.get(), world, console, console.host(), quit);
  }
  store.Flush();
  // Changes that never reached the file are named, never lost in silence.
  if (const std::vector<platform::PrefEntry> unsaved = store.Unsaved(); !unsaved.empty()) {
    std::cerr << "skorrin: progress not saved: " << unsaved.size() << " changed value(s) could not be written to "
              << store.File().string() << ":";
    for (size_t i = 0; i < unsaved.size(); ++i)
      std::cerr << (i ? ", " : " ") << unsaved[i].key << " = " << unsaved[i].value;
    std::cerr << '\n';
    if (line.headless && code == 0) code = 1;
  }
  store.Close();
  platform::Log::CloseFile();
  return code;
}

}  // namespace app
