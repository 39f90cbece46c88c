// Registers the game with the engine: scenes, systems, console commands and
// object names. Each game subsystem adds its part here as it lands.
#include "app/Runner.h"
#include "content/GameScene.h"
#include "content/Range.h"
#include "content/HouseView.h"
#include "enemies/CombatConsole.h"
#include "gameplay/StartUp.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "weapons/WeaponConsole.h"

namespace app {

void RegisterGame(platform::World& world, platform::Console& console) {
  content::RegisterGameScene(world);
  content::RegisterRange(world);
  content::RegisterHouseView(world);
  game::RegisterCombatConsole(console);
  game::RegisterWeaponConsole(console);
  // A script that starts with a scene other than the menu still gets the
  // start-up that the menu's settings component performs (first-run defaults,
  // balance load); loading the menu first leaves it to that component.
  console.host().beforeFirstLoad = [](const std::string& scene) {
    if (scene != "MenuScene") game::RunOncePerRunStartUp();
  };
}

}  // namespace app
