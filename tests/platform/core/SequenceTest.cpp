// The timed sequences' rules, as tables: when each kind of wait resumes, how
// chained waits keep their schedule, and when a sequence stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

enum class Wait { Seconds, RealSeconds, NextFrame, EndOfFrame, UntilFlag, StopSelf };
struct Step {
  Wait wait;
  double seconds = 0;
};

// Runs its steps as one sequence from OnStart and notes the frame (and whether
// drawing had run) after each wait.
class Script : public Component {
  SKORRIN_COMPONENT(Script)
 public:
  std::vector<Step> steps;
  std::vector<int64_t> resumedAt;  // frame count at each resume
  std::vector<bool> afterDraw;
  bool flag = false;
  bool drawn = false;  // set by the draw step of the current frame
  SequenceId id;

  void OnStart() override { id = StartSequence(Run()); }
  void OnUpdate() override { drawn = false; }

  Sequence Run() {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step step = steps[i];
      switch (step.wait) {
        case Wait::Seconds: co_await Seconds(step.seconds); break;
        case Wait::RealSeconds: co_await RealSeconds(step.seconds); break;
        case Wait::NextFrame: co_await NextFrame(); break;
        case Wait::EndOfFrame: co_await EndOfFrame(); break;
        case Wait::UntilFlag: {
          Until raised([this] { return flag; });
          co_await raised;
          break;
        }
        case Wait::StopSelf:
          StopSequence(id);
          co_await NextFrame();
          break;
      }
      resumedAt.push_back(Time::frameCount());
      afterDraw.push_back(drawn);
    }
  }
};

class DrawMark : public EngineSystem {
 public:
  Script* script = nullptr;
  void OnDraw() override {
    if (script) script->drawn = true;
  }
};

struct SequenceTest : ::testing::Test {
  World world;
  GameObject* object = nullptr;
  Script* script = nullptr;
  DrawMark* draw = nullptr;

  void SetUp() override {
    auto mark = std::make_unique<DrawMark>();
    draw = mark.get();
    world.AddSystem(std::move(mark));
    object = &world.CreateObject("Scripted");
    script = &object->AddComponent<Script>();
    draw->script = script;
  }
  // The first frame starts the sequence; its waits count from that frame.
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) world.RunFrame(dt);
  }
};

TEST_F(SequenceTest, EachKindOfWaitResumesInItsFrame) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double dt;
    std::vector<int64_t> frames;  // frame count at each resume; the sequence starts in frame 1
  };
  const Case cases[] = {
      {"zero seconds is the next frame", {{Wait::Seconds, 0}}, 1.0 / 60, {2}},
      {"a negative wait is a zero wait", {{Wait::Seconds, -3}}, 1.0 / 60, {2}},
      {"seconds: the first frame that reaches the time", {{Wait::Seconds, 0.05}}, 1.0 / 60, {4}},
      {"exactly on a frame", {{Wait::Seconds, 0.5}}, 1.0 / 60, {31}},
      {"real seconds", {{Wait::RealSeconds, 0.05}}, 1.0 / 60, {4}},
      {"next frame, twice", {{Wait::NextFrame}, {Wait::NextFrame}}, 1.0 / 60, {2, 3}},
      {"end of frame is the same frame", {{Wait::EndOfFrame}, {Wait::EndOfFrame}}, 1.0 / 60, {1, 2}},
      // Ten waits of 0.1 s at 24 frames a second end at 1 s (frame 1 + 24), not
      // at ten times the 3-frame wait that each would take alone.
      {"chained waits do not drift",
       std::vector<Step>(10, {Wait::Seconds, 0.1}),
       1.0 / 24,
       {4, 6, 9, 11, 13, 16, 18, 21, 23, 25}},
      {"chained real waits do not drift", std::vector<Step>(4, {Wait::RealSeconds, 0.1}), 1.0 / 24, {4, 6, 9, 11}},
      // A timed wait after a frame wait starts from the frame's time.
      {"a frame wait breaks the chain", {{Wait::Seconds, 0.1}, {Wait::NextFrame}, {Wait::Seconds, 0.1}}, 1.0 / 24,
       {4, 5, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World fresh;
    GameObject& o = fresh.CreateObject("Scripted");
    Script& s = o.AddComponent<Script>();
    auto mark = std::make_unique<DrawMark>();
    mark->script = &s;
    fresh.AddSystem(std::move(mark));
    s.steps = c.steps;
    for (int i = 0; i < 40; ++i) fresh.RunFrame(c.dt);
    EXPECT_EQ(s.resumedAt, c.frames);
    for (size_t i = 0; i < s.afterDraw.size(); ++i)
      EXPECT_EQ(s.afterDraw[i], c.steps[i].wait == Wait::EndOfFrame) << "resume " << i;
  }
}

TEST_F(SequenceTest, GameTimeWaitsFollowTheTimeScaleAndPauseAtZero) {
  script->steps = {{Wait::Seconds, 0.5}, {Wait::RealSeconds, 0.5}};
  Frames(1, 0.1);  // frame 1 starts it at 0.1 s
  Time::SetTimeScale(0);
  Frames(20, 0.1);
  EXPECT_TRUE(script->resumedAt.empty()) << "paused game time never reaches the wake time";
  Time::SetTimeScale(0.5f);
  Frames(10, 0.1);  // 0.05 s of game time a frame: 0.5 s after ten frames
  ASSERT_EQ(script->resumedAt.size(), 1u);
  EXPECT_EQ(script->resumedAt[0], 31);
  Time::SetTimeScale(0);
  Frames(5, 0.1);  // real time runs on while paused
  ASSERT_EQ(script->resumedAt.size(), 2u);
  EXPECT_EQ(script->resumedAt[1], 36);
  Time::SetTimeScale(1);
}

TEST_F(SequenceTest, UntilIsFirstAskedInTheNextFrame) {
  script->steps = {{Wait::UntilFlag}};
  script->flag = true;  // already true when the wait begins
  Frames(1, 1.0 / 60);
  EXPECT_TRUE(script->resumedAt.empty());
  Frames(1, 1.0 / 60);
  EXPECT_EQ(script->resumedAt, (std::vector<int64_t>{2}));
}

TEST_F(SequenceTest, ASequenceEndsWhenStoppedFromInsideOrWhenItsObjectGoes) {
  struct Case {
    const char* name;
    std::function<void(World&, GameObject&, Script&)> act;  // after the first frame
    size_t resumes;                                          // of three one-frame waits
    bool freed = false;                                      // the script is gone: only the count is read
  };
  const Case cases[] = {
      {"running on", [](World&, GameObject&, Script&) {}, 3},
      {"the component alone disabled runs on", [](World&, GameObject&, Script& s) { s.SetEnabled(false); }, 3},
      {"its object deactivated", [](World&, GameObject& o, Script&) { o.SetActive(false); }, 0},
      {"its object destroyed", [](World& w, GameObject& o, Script&) { w.Destroy(o); }, 0, true},
      {"stopped from outside", [](World&, GameObject&, Script& s) { s.StopSequence(s.id); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World fresh;
    GameObject& o = fresh.CreateObject("Scripted");
    Script& s = o.AddComponent<Script>();
    s.steps = std::vector<Step>(3, {Wait::NextFrame});
    fresh.RunFrame(1.0 / 60);
    c.act(fresh, o, s);
    for (int i = 0; i < 5; ++i) fresh.RunFrame(1.0 / 60);
    if (!c.freed) {
      EXPECT_EQ(s.resumedAt.size(), c.resumes);
    }
    EXPECT_EQ(fresh.runningSequenceCount(), 0u);
  }

  // Stopped from inside itself: the wait it reaches next is never resumed.
  script->steps = {{Wait::NextFrame}, {Wait::StopSelf}, {Wait::NextFrame}};
  Frames(6, 1.0 / 60);
  EXPECT_EQ(script->resumedAt, (std::vector<int64_t>{2}));
  EXPECT_EQ(world.runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, StartingOnAnInactiveOrMarkedObjectDoesNothing) {
  object->SetActive(false);
  EXPECT_EQ(script->StartSequence(script->Run()), SequenceId{});
  object->SetActive(true);
  world.Destroy(*object);
  EXPECT_EQ(script->StartSequence(script->Run()), SequenceId{});
  EXPECT_EQ(world.runningSequenceCount(), 0u);
}

}  // namespace
