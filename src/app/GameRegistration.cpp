// Registers the game with the engine: scenes, systems, console commands and
// object names. Each game subsystem adds its part here as it lands.
#include "app/Runner.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"

namespace app {

void RegisterGame(platform::World& world, platform::Console& console) {
  (void)world;
  (void)console;
}

}  // namespace app
