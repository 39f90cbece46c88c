/*
 * Drives the command console against small components made for the purpose and checks its answers
 * word for word, so changing a message means changing the expectation here. The fixture gives the
 * console a host with a world, a frame length and a function that runs and counts frames. Its Line
 * helper executes a script and returns the last line printed, so a check reads as command in, text
 * out. The tests begin with splitting and comparing text, go on to reading, writing and calling
 * registered members, and end with commands that spend frames or run other commands.
 */
#include "platform/console/Console.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

using namespace platform;

namespace {

// A list element with registered fields of its own, so that a path can run through an index into a
// member, as in levels.2.isOpen.
struct Level {
  bool isOpen = false;
  int price = 0;
  static void Reflect(Reflector<Level>& r) { r.Field("isOpen", &Level::isOpen).Field("price", &Level::price); }
};

// Holds one example of each kind of value the tests read or write: whole number, decimal, text,
// vector, list, fixed array and object reference. Its operations return nothing, a number and a
// yes or no.
class Bank : public Component {
  SKORRIN_COMPONENT(Bank)
 public:
  int playerMoney = 10;
  float rate = 0.5f;
  std::string title = "none";
  Vector3 spot{1, 2, 3};
  // Only the last entry is open, so reading the wrong index would show.
  std::vector<Level> levels{Level{}, Level{}, Level{true, 30}};
  std::array<int, 3> zombiesCount{4, 5, 6};
  Ref<GameObject> target;
  int switched = -1;

  void SwitchLevel(int level) { switched = level; }
  int Add(int a, int b) const { return a + b; }
  // Refuses an amount above the balance and leaves the money untouched; an amount equal to it is
  // paid and leaves 0.
  bool Pay(int amount) {
    if (amount > playerMoney) return false;
    playerMoney -= amount;
    return true;
  }

  // The console finds members by the names registered here, so one that is left out cannot be
  // reached by get, set or call.
  static void Reflect(Reflector<Bank>& r) {
    r.Field("playerMoney", &Bank::playerMoney)
        .Field("rate", &Bank::rate)
        .Field("title", &Bank::title)
        .Field("spot", &Bank::spot)
        .Field("levels", &Bank::levels)
        .Field("zombiesCount", &Bank::zombiesCount)
        .Field("target", &Bank::target)
        .Op("SwitchLevel", &Bank::SwitchLevel)
        .Op("Add", &Bank::Add)
        .Op("Pay", &Bank::Pay);
  }
};

struct ConsoleTest : ::testing::Test {
  World world;
  // A running total over the whole test that Line does not reset, so later checks count on from
  // earlier ones.
  int64_t framesRun = 0;
  std::vector<std::string> printed;
  // The host keeps a pointer to the world, and the lambda uses framesRun. Both are declared above
  // the console, so they exist before it and are destroyed after it.
  Console console{[this] {
    Console::Host host;
    host.world = &world;
    host.frameTicks = Time::SecondsToTicks(1.0 / 60.0);
    host.runFrames = [this](int64_t n) {
      for (int64_t i = 0; i < n; ++i) world.RunFrameTicks(Time::SecondsToTicks(1.0 / 60.0));
      framesRun += n;
    };
    return host;
  }()};

  // Of several commands only the last line comes back, while the full output stays in printed
  // until the next call. The "<nothing>" text tells no output at all from an empty line.
  std::string Line(std::string_view command) {
    printed.clear();
    console.Execute(command, [this](const std::string& line) { printed.push_back(line); });
    return printed.empty() ? std::string("<nothing>") : printed.back();
  }
};

TEST(ConsoleParse, SplitsCommandsWordsQuotesAndComments) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> commands;
  };
  // Semicolons and line breaks separate commands, except inside quotes or a comment. A # starts a
  // comment only where a word would begin, so BuyButton#2 stays whole. Empty commands vanish, but
  // a quoted empty text counts as a word.
  const Case cases[] = {
      {"echo a b", {{"echo", "a", "b"}}},
      {"echo a; echo b\necho c", {{"echo", "a"}, {"echo", "b"}, {"echo", "c"}}},
      {"click \"Start game\"", {{"click", "Start game"}}},
      {R"(echo "say \"hi\" \\ ok")", {{"echo", R"(say "hi" \ ok)"}}},
      {"echo \"a;b\" # a comment; not a command\necho c", {{"echo", "a;b"}, {"echo", "c"}}},
      {"click BuyButton#2", {{"click", "BuyButton#2"}}},
      {"  ;; \n\t# only a comment\n", {}},
      {"echo \"\"", {{"echo", ""}}},
  };
  for (const Case& c : cases) {
    Console::Parsed parsed = Console::Parse(c.text);
    EXPECT_EQ(parsed.error, "") << c.text;
    EXPECT_EQ(parsed.commands, c.commands) << c.text;
  }
  // An unclosed quote is an error, and so is an escape the parser does not know. The raw string
  // hands over a backslash and an n, not a line break.
  EXPECT_NE(Console::Parse("echo \"open").error, "");
  EXPECT_NE(Console::Parse(R"(echo "bad \n escape")").error, "");
}

TEST(ConsoleCompare, ComparesNumbersNumericallyAndTextsOnlyForEquality) {
  EXPECT_EQ(CompareValues("1.0", "==", "1"), true);
  // As text, "10" would sort before "9"; this holds only when both sides are read as numbers.
  EXPECT_EQ(CompareValues("10", ">", "9"), true);
  EXPECT_EQ(CompareValues("-2", ">=", "-1"), false);
  EXPECT_EQ(CompareValues("abc", "==", "abc"), true);
  EXPECT_EQ(CompareValues("abc", "!=", "abd"), true);
  // The empty result means the question has no answer, which differs from false: texts have no
  // order here, and =~ is no known operator.
  EXPECT_EQ(CompareValues("abc", "<", "abd"), std::nullopt);
  EXPECT_EQ(CompareValues("1", "=~", "1"), std::nullopt);
}

TEST_F(ConsoleTest, GetSetAndCallReachRegisteredFieldsPathsAndOperations) {
  GameObject& bankObject = world.CreateObject("Bank");
  Bank& bank = bankObject.AddComponent<Bank>();
  world.CreateObject("Door");

  // With no object named, the component's type name alone leads to the one Bank in the world.
  EXPECT_EQ(Line("get Bank.playerMoney"), "10");
  EXPECT_EQ(Line("get Bank.rate"), "0.5");
  EXPECT_EQ(Line("get Bank.spot"), "(1, 2, 3)");
  EXPECT_EQ(Line("get Bank.levels.2.isOpen"), "true");
  EXPECT_EQ(Line("get Bank.zombiesCount.0"), "4");
  EXPECT_EQ(Line("get Bank.zombiesCount"), "[4, 5, 6]");
  EXPECT_EQ(Line("get Bank.target"), "null");
  // The part before the colon picks the object, the part after it a component or GameObject
  // itself. Members such as enabled and activeSelf are reachable though Bank does not register
  // them.
  EXPECT_EQ(Line("get Bank:Bank.enabled"), "true");
  EXPECT_EQ(Line("get Bank:GameObject.activeSelf"), "true");

  EXPECT_EQ(Line("set Bank.playerMoney 250"), "ok");
  EXPECT_EQ(bank.playerMoney, 250);
  EXPECT_EQ(Line("set Bank:Bank.levels.0.price 75"), "ok");
  EXPECT_EQ(bank.levels[0].price, 75);
  EXPECT_EQ(Line("set Bank.title \"Big Shop\""), "ok");
  EXPECT_EQ(bank.title, "Big Shop");
  // The blanks split the vector into three words, "(4,", "5.5," and "-6)", which set has to take
  // together as one value.
  EXPECT_EQ(Line("set Bank.spot (4, 5.5, -6)"), "ok");
  EXPECT_EQ(bank.spot, Vector3(4, 5.5f, -6));
  // A reference is written as an object's name and reads back as that name, or as null while it is
  // empty.
  EXPECT_EQ(Line("set Bank.target Door"), "ok");
  EXPECT_EQ(Line("get Bank.target"), "Door");
  EXPECT_EQ(Line("set Bank:Transform.position (1, 0, 2)"), "ok");
  EXPECT_EQ(Line("get Bank:Transform.position"), "(1, 0, 2)");

  EXPECT_EQ(Line("call Bank.SwitchLevel 2"), "ok");
  EXPECT_EQ(bank.switched, 2);
  EXPECT_EQ(Line("call Bank.Add 2 3"), "5");
  EXPECT_EQ(Line("call Bank:Bank.Pay 50"), "true");
  // An operation's result is printed, and ok stands for one that returns nothing. Pay took 50 from
  // the 250 set above.
  EXPECT_EQ(bank.playerMoney, 200);

  // Errors are lines, never crashes.
  const std::pair<const char*, const char*> errors[] = {
      {"get Bank.nothing", "error: no field nothing in Bank"},
      {"get Bank.levels.7.isOpen", "error: no field 7 in list of Level"},
      {"get Bank.levels.-1", "error: no field -1 in list of Level"},
      {"get Nobody:Bank.playerMoney", "error: no object Nobody"},
      {"get Door:Bank.playerMoney", "error: Door has no Bank"},
      {"get Vault.gold", "error: no component Vault"},
      {"get Bank", "error: expected COMPONENT.field in Bank"},
      {"set Bank.playerMoney lots", "error: not an integer: lots"},
      {"set Bank.target Nobody", "error: no object Nobody"},
      {"set Bank:GameObject.activeInHierarchy false", "error: activeInHierarchy is read-only"},
      {"call Bank.SwitchLevel", "error: SwitchLevel takes 1 arguments, got 0"},
      {"call Bank.SwitchLevel two", "error: not an integer: two"},
      {"call Bank.Explode", "error: no operation Explode on Bank"},
      {"frobnicate", "error: unknown command frobnicate (try help)"},
      {"wait soon", "error: usage: wait SECONDS"},
      // Numbers are finite and fit their field.
      {"set Bank.rate nan", "error: not a finite number: nan"},
      {"set Bank.rate -inf", "error: not a finite number: -inf"},
      {"set Bank.rate 1e39", "error: not a finite number: 1e39"},
      {"set Bank.spot (1, infinity, 0)", "error: not a finite number: infinity"},
      {"set Bank.playerMoney 3000000000", "error: out of range: 3000000000"},
      {"call Bank.SwitchLevel -2147483649", "error: out of range: -2147483649"},
      {"wait inf", "error: usage: wait SECONDS"},
      {"timescale nan", "error: usage: timescale X (0..100)"},
      {"load Nowhere", "error: no scene Nowhere"},
  };
  for (const auto& [command, expected] : errors) EXPECT_EQ(Line(command), expected) << command;
  // A refused set must leave the old value whole. The vector keeps all three numbers although the
  // 1 in "(1, infinity, 0)" could be read.
  EXPECT_EQ(bank.rate, 0.5f);
  EXPECT_EQ(bank.spot, Vector3(4, 5.5f, -6));
  EXPECT_EQ(bank.playerMoney, 200);
  // The lowest 32-bit integer is still in range; the call with -2147483649 above is one below it
  // and was refused.
  EXPECT_EQ(Line("set Bank.playerMoney -2147483648"), "ok");
}

TEST_F(ConsoleTest, NamesReachChildrenNthCopiesAndThePlayer) {
  GameObject& shop = world.CreateObject("Shop");
  // The buttons hold 0, 10 and 20, so the amount tells which one a name reached. Copies count from
  // 0: #2 is the third button, and #3 does not exist.
  for (int i = 0; i < 3; ++i) world.CreateObject("BuyButton", &shop).AddComponent<Bank>().playerMoney = i * 10;
  world.CreateObject("Hidden").SetActive(false);
  GameObject& hero = world.CreateObject("Hero");
  hero.SetTag("Player");

  EXPECT_EQ(Line("get BuyButton#2:Bank.playerMoney"), "20");
  EXPECT_EQ(Line("get Shop/BuyButton:Bank.playerMoney"), "0");
  EXPECT_EQ(Line("get BuyButton#3:Bank.playerMoney"), "error: no object BuyButton#3");
  // An inactive object is still found, so inactive and missing are separate answers.
  EXPECT_EQ(Line("find Hidden"), "inactive");
  EXPECT_EQ(Line("find Shop/BuyButton"), "active");
  EXPECT_EQ(Line("find Ghost"), "missing");
  // The word player goes by the tag, not the name: the object is called Hero.
  EXPECT_EQ(Line("get player:GameObject.name"), "Hero");
  EXPECT_EQ(Line("expect inactive Hidden"), "ok");
  EXPECT_EQ(Line("expect active Hidden"), "FAIL: expected active, got inactive");
  EXPECT_EQ(Line("expect missing Ghost"), "ok");
}

TEST_F(ConsoleTest, ExpectationsPrintOkOrWhatTheyGotAndTheScriptReportsFailure) {
  testing_support::TempDir dir;
  PrefStore& store = PrefStore::Current();
  // The store is shared by the process, so it is opened on a file of this test's own and closed
  // again at the end, before dir removes the directory.
  store.Open(dir.Path() / "prefs.sqlite");
  world.CreateObject("Bank").AddComponent<Bank>();

  std::vector<std::string> lines;
  // A failed expectation does not end the script: all 14 commands run although the seventh fails,
  // and the return value then reports the failure.
  bool ok = console.Execute(
      "pref set Coins int 7; pref set Name text Big Joe; pref get Coins; pref get Name; pref get Nope\n"
      "expect pref Coins >= 7; expect pref Coins < 7; expect pref Nope == missing; expect pref Coins != missing\n"
      "expect get Bank.playerMoney == 10; expect get Bank.rate > 1; expect get Bank.title == none\n"
      "pref set Big int 99999999999; pref dump",
      [&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(ok);
  // One entry for each command, with the two rows of pref dump in a single text. A key that is not
  // stored reads as missing and can be compared with that word. Big is absent from the dump
  // because its value was refused.
  const std::vector<std::string> expected = {
      "ok", "ok", "7", "Big Joe", "missing",
      "ok", "FAIL: expected < 7, got 7", "ok", "ok",
      "ok", "FAIL: expected > 1, got 0.5", "ok",
      "error: not a 32-bit integer: 99999999999", "Coins int 7\nName text Big Joe"};
  EXPECT_EQ(lines, expected);
  store.Close();
}

TEST_F(ConsoleTest, WaitRunsFramesOfFrameTimeWhateverTheTimeScaleAndQuitStopsTheScript) {
  EXPECT_EQ(Line("timescale 0; wait 0.5"), "ok");
  // Half a second at 1/60 s a frame is 30 frames. The time scale does not change that number,
  // while game time stays at 0.
  EXPECT_EQ(framesRun, 30);
  EXPECT_EQ(Time::timeTicks(), 0);
  // A wait shorter than one frame (0.01 s against about 0.0167 s) still runs one whole frame.
  EXPECT_EQ(Line("timescale 1; wait 0.01"), "ok");
  EXPECT_EQ(framesRun, 31);
  EXPECT_EQ(Line("frames 4"), "ok");
  EXPECT_EQ(framesRun, 35);
  EXPECT_EQ(Line("timescale -1"), "error: usage: timescale X (0..100)");

  std::vector<std::string> lines;
  console.Execute("echo one; quit; echo two", [&](const std::string& line) { lines.push_back(line); });
  // The ok is quit's own answer; the echo after it is not run.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "ok"}));
}

TEST_F(ConsoleTest, LoadBuildsTheSceneAndRunsOneFrame) {
  std::vector<std::string> firstLoads;
  // The hook is called ahead of the first scene load only: Yard is loaded later and must not
  // appear in the list.
  console.host().beforeFirstLoad = [&](const std::string& scene) { firstLoads.push_back(scene); };
  world.RegisterScene("Range", [](World& w) { w.CreateObject("Target"); });
  world.RegisterScene("Yard", [](World& w) { w.CreateObject("Fence"); });
  EXPECT_EQ(Line("scene"), "none");
  EXPECT_EQ(Line("load Range; scene"), "Range");
  EXPECT_EQ(framesRun, 1);
  EXPECT_EQ(Line("expect active Target; expect scene Range"), "ok");
  // Loading a scene clears away the objects of the one before, so Range's Target is gone.
  EXPECT_EQ(Line("load Yard; expect missing Target"), "ok");
  EXPECT_EQ(Line("expect scene Range"), "FAIL: expected Range, got Yard");
  EXPECT_EQ(firstLoads, (std::vector<std::string>{"Range"}));
}

}  // namespace

TEST_F(ConsoleTest, PrintWritesAheadOfTheCommandsResultOnlyWhileAScriptRuns) {
  // The command writes two lines while it is still running and returns a third as its result.
  // Print sends its lines to the output of the Execute call in progress, so they come before
  // "done".
  console.Register("progress", "", "reports twice, then ends", [this](const Console::Args&) {
    console.Print("step 1");
    console.Print("step 2");
    return CommandResult::Ok("done");
  });
  std::vector<std::string> lines;
  console.Execute("progress; echo after", [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"step 1", "step 2", "done", "after"}));
  // Outside a script the lines have nowhere to go (and nothing breaks).
  lines.clear();
  // Run takes one command already split into words and hands its result back; no output function
  // is involved.
  EXPECT_TRUE(console.Run({"progress"}).ok);
  EXPECT_TRUE(lines.empty());
}

TEST_F(ConsoleTest, TryPrintsAFailureWithoutFailingTheScript) {
  world.CreateObject("Bank").AddComponent<Bank>();
  std::vector<std::string> lines;
  bool ok = console.Execute(
      "try get Bank.nope; try expect get Bank.playerMoney == 11; try echo hi; try set Bank.playerMoney 12; try unknown",
      [&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(ok);
  // The "tried: " prefix appears only on a failure. Commands that succeed under try print as
  // usual, and the set really changes the money, as the next check shows.
  const std::vector<std::string> expected = {"tried: error: no field nope in Bank", "tried: FAIL: expected 11, got 10",
                                             "hi", "ok", "tried: error: unknown command unknown (try help)"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Line("get Bank.playerMoney"), "12");
  // Only the command under try is forgiven; a bare try is bad usage.
  EXPECT_FALSE(console.Execute("try get Bank.nope; get Bank.nope", [](const std::string&) {}));
  EXPECT_FALSE(console.Execute("try", [](const std::string&) {}));
}

namespace {

// Grows its count by one every frame.
class Counter : public Component {
  SKORRIN_COMPONENT(Counter)
 public:
  int count = 0;
  void OnUpdate() override { ++count; }
  static void Reflect(Reflector<Counter>& r) { r.Field("count", &Counter::count); }
};

TEST_F(ConsoleTest, UntilRunsFramesUntilTheConditionHoldsOrItsLimit) {
  world.CreateObject("Ticker").AddComponent<Counter>();
  EXPECT_EQ(Line("until get Counter.count >= 30"), "ok");
  // The condition is checked before each frame. The count grows by one a frame, so it takes
  // exactly 30 frames to reach 30.
  EXPECT_EQ(framesRun, 30) << "no frame more than the condition needs";
  EXPECT_EQ(Line("until get Counter.count >= 30"), "ok");
  EXPECT_EQ(framesRun, 30) << "a condition that holds runs no frame";

  // The last word is the time limit: 0.5 s is 30 more frames, which takes the count from 30 to 60.
  EXPECT_EQ(Line("until get Counter.count == 1000 0.5s"), "FAIL: expected 1000, got 60 (waited 0.5 s)");
  EXPECT_EQ(framesRun, 60);
  EXPECT_EQ(Line("until missing Ticker 0.1s"), "FAIL: expected missing, got active (waited 0.1 s)");
  // A condition the console does not know is an error, not a FAIL after waiting.
  EXPECT_EQ(Line("until bogus thing"), "error: cannot expect bogus");
  EXPECT_EQ(Line("until"), "error: usage: until WHAT ... [SECONDSs]");
}

TEST_F(ConsoleTest, RepeatRunsABlockABoundedNumberOfTimesOrUntilAConditionHolds) {
  world.CreateObject("Ticker").AddComponent<Counter>();
  // The quoted block is one word to the parser, so its semicolon separates commands inside the
  // round. Three rounds of 2 frames make 6.
  EXPECT_EQ(Line("repeat 3 \"frames 2; echo round\""), "ok");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "round"), 3);
  EXPECT_EQ(framesRun, 6);

  // The count stands at 6 and grows by 5 a round: 11, 16, 21. The condition is checked between
  // rounds and not within one, so the total passes 20 by one.
  EXPECT_EQ(Line("repeat 100 \"frames 5\" until get Counter.count >= 20"), "ok");
  EXPECT_EQ(framesRun, 21) << "stops after the round in which the condition came to hold";
  // Two more single frames take the count from 21 to 23. Running out of rounds before the
  // condition holds is a failure.
  EXPECT_EQ(Line("repeat 2 \"frames 1\" until get Counter.count >= 1000"),
            "FAIL: expected >= 1000, got 23 (after 2 rounds)");
  // A command that fails inside the block ends the repeat at once, so the second round is not
  // started. Rounds are numbered from 1 in the message.
  EXPECT_EQ(Line("repeat 2 \"frames 1; expect get Counter.count == 0\""), "error: repeat: round 1 failed");
  EXPECT_EQ(Line("repeat x \"frames 1\""), "error: usage: repeat N \"COMMANDS\" [until WHAT ...]");
}

}  // namespace
