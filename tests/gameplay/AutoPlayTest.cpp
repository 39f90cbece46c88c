/*
 * Checks the autoplay console command without a game loaded: the text of its report line, the
 * refusal of malformed arguments, and the answer when there is no scene to play.
 */
#include <gtest/gtest.h>

#include "gameplay/AutoPlay.h"
#include "platform/console/Console.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

using platform::Console;

TEST(AutoPlay, ReportLineAndUsageErrors) {
  EXPECT_EQ(game::AutoPlayLine("wave 3", 14, 1320, 212.44), "wave 3: kills 14, money 1320, time 212.4 s");

  // The host needs a world and a way to run frames before the command can be registered, even
  // though each line below ends in an error.
  platform::World world;
  Console::Host host;
  host.world = &world;
  host.frameTicks = platform::Time::SecondsToTicks(1.0 / 60.0);
  host.runFrames = [&world](int64_t n) {
    for (int64_t i = 0; i < n; ++i) world.RunFrameTicks(platform::Time::SecondsToTicks(1.0 / 60.0));
  };
  Console console(host);
  game::RegisterAutoPlayConsole(console);
  // Rejected counts are a missing one, zero, a negative and a word.
  for (const char* bad : {"autoplay", "autoplay 0", "autoplay -2", "autoplay x", "autoplay 1 2", "autoplay 0 restart",
                          "autoplay 1 restart 2", "autoplay restart 1"})
    EXPECT_EQ(console.Run(Console::Parse(bad).commands.at(0)).text, "error: usage: autoplay WAVES [restart] [human]") << bad;
  // Nothing loaded: the bot has no game to play, and says so instead of spinning.
  EXPECT_EQ(console.Run({"autoplay", "1"}).text, "error: autoplay: load MenuScene (or GameScene) first");
  EXPECT_EQ(console.Run({"autoplay", "1", "restart"}).text, "error: autoplay: load MenuScene (or GameScene) first");
}

}  // namespace
