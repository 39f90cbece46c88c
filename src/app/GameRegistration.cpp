// Registers the game with the engine: scenes, systems, console commands and
// object names. Each game subsystem adds its part here as it lands.
#include "app/Runner.h"
#include "content/GameScene.h"
#include "content/MenuScene.h"
#include "content/Range.h"
#include "content/HouseView.h"
#include "content/HeavyWave.h"
#include "app/FrameCost.h"
#include "enemies/CombatConsole.h"
#include "gameplay/AutoPlay.h"
#include "gameplay/PrefKeys.h"
#include "gameplay/StartUp.h"
#include "localization/MultiLanguages.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "weapons/WeaponConsole.h"

namespace app {

void RegisterStoreKeys() { platform::PrefStore::SetKnownKeys(&game::KnownKeys); }

void RegisterGame(platform::World& world, platform::Console& console) {
  // The menu registers first: it is scene 0, where the windowed game starts.
  content::RegisterMenuScene(world);
  content::RegisterGameScene(world);
  content::RegisterRange(world);
  content::RegisterHouseView(world);
  game::RegisterCombatConsole(console);
  game::RegisterWeaponConsole(console);
  game::RegisterAutoPlayConsole(console);
  // Measuring: a staged heavy wave, and the cost of the frames that follow.
  content::RegisterHeavyWaveConsole(console);
  RegisterFrameCostCommand(console);
  // A script that starts with a scene other than the menu still gets the
  // start-up that the menu's settings component performs (first-run defaults,
  // balance load); loading the menu first leaves it to that component.
  console.host().beforeFirstLoad = [](const std::string& scene) {
    if (scene != "MenuScene") game::RunOncePerRunStartUp();
  };

  // The language of the interface texts, shown or chosen by its code; labels
  // take it up when they are next enabled (a scene load, a panel opening).
  console.Register("language", "[CODE]", "the interface language (en ru es de pt kr jp cn)",
                   [](const platform::Console::Args& args) {
                     using game::MultiLanguages;
                     if (args.empty()) return platform::CommandResult::Ok(MultiLanguages::Language);
                     for (int i = 0; i < MultiLanguages::LanguageCount; ++i) {
                       if (MultiLanguages::Codes[i] != args[0]) continue;
                       MultiLanguages::SetLanguage(i);
                       return platform::CommandResult::Ok();
                     }
                     return platform::CommandResult::Error("no language " + args[0]);
                   });
}

}  // namespace app
