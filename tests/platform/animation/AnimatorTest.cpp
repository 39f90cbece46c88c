/*
 * Steps small worlds frame by frame and checks what the animation system does to state, triggers,
 * clip events and bones. Tests set parameters or call Play, run frames of a known length, then
 * compare the state name, the calls recorded by a probe component, or bone transforms against
 * poses evaluated directly. Requests take effect when a frame runs, so the number of frames
 * between a request and its check matters. The later tests build their own controllers to isolate
 * event timing, pose binding, exit times and layer weights.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Receives clip events and state entries by reflected operation name.
class EventProbe : public Component {
  SKORRIN_COMPONENT(EventProbe)
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Step() { calls.push_back("Step"); }
  // Keeps the argument in the record, so an event with the text "left" shows up as "Say left" and
  // a lost argument would not match.
  void Say(std::string_view word) { calls.push_back("Say " + std::string(word)); }
  void Entered() { calls.push_back("Entered"); }
  // Clip events and onEnter entries name their target by these strings, so a name changed here
  // must change in the controllers below too.
  static void Reflect(Reflector<EventProbe>& r) {
    r.Op("Hit", &EventProbe::Hit).Op("Step", &EventProbe::Step).Op("Say", &EventProbe::Say).Op("Entered", &EventProbe::Entered);
  }
};

// Idle (looping) --trigger "Attack"--> Attack (1 s, one-shot, event Hit at 0.5)
// --exit time 1--> Idle; any state --trigger "Crawl"--> Crawl; bool "Open" and
// float "Speed" for reading back.
std::shared_ptr<const AnimatorController> ZombieLikeController() {
  AnimatorController c;
  c.name = "test";
  c.parameters = {{"Attack", AnimatorParameterType::Trigger},
                  {"Crawl", AnimatorParameterType::Trigger},
                  {"Open", AnimatorParameterType::Bool},
                  {"Speed", AnimatorParameterType::Float, 1.5f}};
  AnimatorLayer& layer = c.layers.emplace_back();
  layer.defaultState = "Idle";
  layer.states.push_back({.name = "Idle",
                          .length = 2.0f,
                          .loop = true,
                          .motion = Motion::Idle,
                          .transitions = {{.destination = "Attack",
                                           .conditions = {{"Attack", AnimatorConditionMode::If}},
                                           .duration = 0.1f}}});
  // Not looping, so the exit at normalized time 1 is reached once per entry. The exit has no
  // condition and no blend, which lets tests expect a direct return to Idle when the clip ends.
  layer.states.push_back({.name = "Attack",
                          .length = 1.0f,
                          .motion = Motion::Attack,
                          .events = {{0.5f, "Hit"}},
                          .transitions = {{.destination = "Idle", .hasExitTime = true, .exitTime = 1.0f, .duration = 0.0f}},
                          .onEnter = {"Entered"}});
  layer.states.push_back({.name = "Crawl", .length = 1.0f, .loop = true, .motion = Motion::Crawl});
  // Belongs to the layer and not to one state, so a Crawl trigger works from Idle and Attack
  // alike.
  layer.anyStateTransitions.push_back(
      {.destination = "Crawl", .conditions = {{"Crawl", AnimatorConditionMode::If}}, .duration = 0.0f});
  return BuildController(std::move(c));
}

struct AnimatorTest : ::testing::Test {
  World world;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
  EventProbe* probe = nullptr;

  void SetUp() override {
    world.AddSystem(std::make_unique<AnimationSystem>(world));
    object = &world.CreateObject("Zombie");
    animator = &object->AddComponent<Animator>();
    probe = &object->AddComponent<EventProbe>();
    animator->SetController(ZombieLikeController());
  }
  // The default step is 1/60 s, so 60 frames make one second and 6 frames make the 0.1 s blend
  // from Idle to Attack.
  void Frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) world.RunFrame(seconds);
  }
  // The comparison yields 0 or 1, so the sum is the number of matching calls.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : probe->calls) n += c == call;
    return n;
  }
};

TEST_F(AnimatorTest, TriggerMovesThroughTransitionIntoState) {
  std::vector<std::string> entered;
  animator->AddStateEnterListener(*probe, [&](int layer, std::string_view state) {
    entered.push_back(std::to_string(layer) + ":" + std::string(state));
  });
  EXPECT_TRUE(animator->IsName(0, "Idle"));  // default state before the first advance
  Frames(1);
  // The default state is reported as entered in the first frame, although IsName already gave its
  // name before that.
  EXPECT_EQ(entered, (std::vector<std::string>{"0:Idle"}));
  animator->SetTrigger("Attack");
  // Setting a trigger changes no state by itself; transitions are looked at when the next frame
  // runs.
  EXPECT_TRUE(animator->IsName(0, "Idle"));
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->IsName(0, "Idle")) << "the source stays current during the blend";
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Attack");
  EXPECT_FALSE(animator->GetBool("Attack")) << "the transition used the trigger";
  Frames(6);  // 0.1 s of blend
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->IsName(0, "Attack"));
  EXPECT_EQ(Count("Entered"), 1) << "entry runs once, when the transition began";
  EXPECT_EQ(entered, (std::vector<std::string>{"0:Idle", "0:Attack"}));
  // Attack's clock has been running since the blend began, so 60 more frames go past its 1 s end.
  // On the way it crosses 0.5 once, which gives the single Hit.
  Frames(60);  // exit time 1 with no blend: back to Idle
  EXPECT_TRUE(animator->IsName(0, "Idle"));
  EXPECT_EQ(Count("Hit"), 1);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
  animator->Play("Attack");
  Frames(1);
  animator->SetTrigger("Attack");  // Attack has no transition on this trigger
  // With the entering frame this makes 31 frames, about 0.52 s, so Attack is still in its clip and
  // the trigger has to wait.
  Frames(30);
  EXPECT_TRUE(animator->IsName(0, "Attack"));
  EXPECT_TRUE(animator->GetBool("Attack"));
  // 62 frames in all go about two past the end of Attack. The blend out of Idle takes about six,
  // so the check falls inside it; many more frames here would miss the transition.
  Frames(31);  // Attack ends, Idle takes the waiting trigger at once
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_FALSE(animator->GetBool("Attack"));

  animator->SetTrigger("Crawl");
  // The any-state transition would take a set trigger in the next frame, so staying out of Crawl
  // shows that the reset withdrew it.
  animator->ResetTrigger("Crawl");
  Frames(10);
  EXPECT_FALSE(animator->IsName(0, "Crawl"));
}

TEST_F(AnimatorTest, PlayTakesEffectAtTheAnimationStepAndRestartsAPlayingState) {
  animator->Play("Attack");
  // Play is a request: the old state is still reported until a frame runs.
  EXPECT_TRUE(animator->IsName(0, "Idle"));
  Frames(1);
  EXPECT_TRUE(animator->IsName(0, "Attack"));
  // The entering frame counts too, so the clip stands at 36/60 = 0.6, beyond the event but well
  // before the exit at 1.
  Frames(35);  // past the event at 0.5
  EXPECT_EQ(Count("Hit"), 1);
  const float before = animator->GetNormalizedTime(0);
  EXPECT_GT(before, 0.5f);
  animator->Play("Attack");
  Frames(1);
  EXPECT_TRUE(animator->IsName(0, "Attack"));
  // One frame after the restart the clip is at about 1/60 = 0.017. A Play that was ignored for the
  // current state would leave it above 0.6.
  EXPECT_LT(animator->GetNormalizedTime(0), 0.1f);
  // The restart counts as a new entry, so the onEnter operation runs again.
  EXPECT_EQ(Count("Entered"), 2);
  Frames(35);
  EXPECT_EQ(Count("Hit"), 2) << "a restarted clip crosses its event again";
}

TEST_F(AnimatorTest, AnyStateTransitionAndUnknownNamesAreHarmless) {
  animator->SetTrigger("Crawl");
  // The unknown trigger and state are asked for beside a valid trigger, so the test also shows
  // that they do not keep Crawl from starting.
  animator->SetTrigger("NoSuchTrigger");
  animator->Play("NoSuchState");
  EXPECT_FLOAT_EQ(animator->GetFloat("NoSuchFloat"), 0.0f);
  Frames(1);
  EXPECT_TRUE(animator->IsName(0, "Crawl"));
  animator->SetTrigger("Crawl");
  Frames(5);
  EXPECT_TRUE(animator->IsName(0, "Crawl"));
  EXPECT_TRUE(animator->GetBool("Crawl")) << "no transition to itself, so the trigger waits";
}

// Disabling and re-enabling brings back both the state and the parameters: Open returns to false
// and Speed to the 1.5 given in the controller, not to the 3 set here.
TEST_F(AnimatorTest, ReEnabledMachineIsBackInItsDefaultState) {
  animator->SetBool("Open", true);
  animator->SetFloat("Speed", 3.0f);
  animator->Play("Crawl");
  Frames(10);
  ASSERT_TRUE(animator->IsName(0, "Crawl"));

  animator->SetEnabled(false);
  Frames(2);
  animator->SetEnabled(true);
  // Checked with no frame in between, so the reset must be complete as soon as the component is
  // enabled again.
  EXPECT_TRUE(animator->IsName(0, "Idle"));
  EXPECT_FALSE(animator->GetBool("Open"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);

  animator->Play("Crawl");
  Frames(2);
  // Switching the whole object off and on has the same effect as switching the component, again
  // without a frame.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_TRUE(animator->IsName(0, "Idle"));
  EXPECT_FLOAT_EQ(animator->GetNormalizedTime(0), 0.0f);
}

TEST_F(AnimatorTest, DisabledMachineDoesNotAdvance) {
  animator->Play("Attack");
  Frames(1);
  animator->SetEnabled(false);
  // Attack is at about 1/60 s here. Sixty running frames would take it past 0.5 and record a Hit.
  Frames(60);
  EXPECT_EQ(Count("Hit"), 0);
  // Now the component is enabled but its object is inactive. Either switch alone is enough to hold
  // the machine.
  object->SetActive(false);
  animator->SetEnabled(true);
  Frames(60);
  EXPECT_EQ(Count("Hit"), 0);
}

TEST_F(AnimatorTest, WholeMachineSpeedScalesTime) {
  animator->speed = 2.0f;
  animator->Play("Attack");
  Frames(15);  // the entering frame advances too: 15 frames * 2 = 0.5 s of clip
  EXPECT_NEAR(animator->GetNormalizedTime(0), 0.5f, 1e-4f);
  // The Hit is checked one frame after the clip reaches 0.5, so a sum that rounds to just under
  // 0.5 does not decide the result.
  Frames(1);
  EXPECT_EQ(Count("Hit"), 1);
  animator->speed = 0.0f;
  // At speed 0 the clip rests near 0.53. At normal speed 100 frames would be 1.67 s and Attack
  // would have ended.
  Frames(100);
  EXPECT_TRUE(animator->IsName(0, "Attack"));
}

TEST_F(AnimatorTest, EventsReachEveryComponentThatRegistersThemButNotDisabledOnes) {
  auto& second = object->AddComponent<EventProbe>();
  auto& disabled = object->AddComponent<EventProbe>();
  disabled.SetEnabled(false);
  animator->Play("Attack");
  Frames(40);
  EXPECT_EQ(Count("Hit"), 1);
  // The whole list is compared, so order counts: the entry operation comes before the clip event.
  // The second probe gets its own calls, and the first one still sees Hit just once.
  EXPECT_EQ(second.calls, (std::vector<std::string>{"Entered", "Hit"}));
  EXPECT_TRUE(disabled.calls.empty());
}

// One looping state whose events are under test; frames of a fixed size.
struct EventCase {
  float eventTime;
  double frameSeconds;
  int frames;
  // Holds for both events of the clip, the one with an argument and the one without.
  int expectedCalls;
  const char* what;
};

class ClipEventPasses : public ::testing::TestWithParam<EventCase> {};

// Runs one looping clip for the given frames and counts calls. An event must fire once for each
// time the clip passes it, whatever the frame size.
TEST_P(ClipEventPasses, FireOncePerPassOfTheClip) {
  const EventCase& c = GetParam();
  World world;
  world.AddSystem(std::make_unique<AnimationSystem>(world));
  GameObject& object = world.CreateObject("Walker");
  auto& animator = object.AddComponent<Animator>();
  auto& probe = object.AddComponent<EventProbe>();
  AnimatorController controller;
  // No default state is named, so the layer starts in its single state. The two events share one
  // time, to show that the text argument does not change when a call is made.
  controller.layers.emplace_back().states.push_back(
      {.name = "Walk", .length = 1.0f, .loop = true, .events = {{c.eventTime, "Step"}, {c.eventTime, "Say", "left"}}});
  animator.SetController(BuildController(std::move(controller)));
  // Reaching an event's time exactly counts as passing it: one 2.5 s frame from 0 meets 0.5, 1.5
  // and 2.5 and gives three calls. With frames of 0.3 s and an event at 0.05, the first frame
  // passes 0.05 and the fourth, from 0.9 to 1.2, passes 1.05, which gives two.
  for (int i = 0; i < c.frames; ++i) world.RunFrame(c.frameSeconds);
  int steps = 0;
  int says = 0;
  for (const auto& call : probe.calls) {
    steps += call == "Step";
    says += call == "Say left";
  }
  EXPECT_EQ(steps, c.expectedCalls) << c.what;
  EXPECT_EQ(says, c.expectedCalls) << c.what << " (with a text argument)";
}

// The first frame enters the state at time 0 and advances it by one frame.
INSTANTIATE_TEST_SUITE_P(
    Animator, ClipEventPasses,
    ::testing::Values(EventCase{0.5f, 1.0 / 60.0, 180, 3, "small frames over three passes"},
                      EventCase{0.5f, 0.4, 3, 1, "frames 0..0.4..0.8..1.2 jump over 0.5 once"},
                      EventCase{0.95f, 0.3, 4, 1, "a frame from 0.9 to 1.2 crosses 0.95 before the wrap"},
                      EventCase{0.05f, 0.3, 4, 2, "0.05 fires in the first frame and again after the wrap"},
                      EventCase{0.0f, 0.25, 4, 2, "time 0 fires on entry and at the wrap to 1.0"},
                      EventCase{1.0f, 0.25, 3, 0, "time 1 has not been reached at 0.75"},
                      EventCase{1.0f, 0.25, 4, 1, "time 1 fires when the pass ends"},
                      EventCase{0.5f, 2.5, 1, 3, "one long frame spanning two and a half passes"}));

TEST(AnimatorPose, WritesBoneRotationsRelativeToRestAndCopiesBindToTheirOwnBones) {
  World world;
  world.AddSystem(std::make_unique<AnimationSystem>(world));
  GameObject& model = world.CreateObject("Walker");
  GameObject& hips = world.CreateObject("Hips", &model);
  GameObject& leg = world.CreateObject("LegL", &hips);
  // A rest rotation other than identity is needed here; with identity, a pose that replaced the
  // rest rotation would look the same as one applied on top of it.
  const Quaternion rest = Quaternion::Euler(0, 90, 0);
  leg.transform().SetLocalRotation(rest);
  auto& animator = model.AddComponent<Animator>();
  AnimatorController controller;
  controller.layers.emplace_back().states.push_back({.name = "Walk", .length = 1.0f, .loop = true, .motion = Motion::Walk});
  animator.SetController(BuildController(std::move(controller)));

  world.RunFrame(0.25);  // a quarter pass: the left thigh is at its forward extreme
  Pose expected;
  EvaluatePose(Motion::Walk, 0.25f, expected);
  // The order matters: the pose turns the bone within its rest frame, so rest stands on the left.
  EXPECT_EQ(leg.transform().localRotation(), rest * expected[BoneId::LegL].rotation);
  // Guards the check above, which would also hold for a leg that never moved if the expected pose
  // were close to identity.
  EXPECT_GT(Quaternion::Angle(leg.transform().localRotation(), rest), 10.0f);

  // A copy of the live model drives its own bones from the same rest pose.
  GameObject& copy = world.Instantiate(model);
  // The copy starts its own clip, so this frame brings it to 0.25 as well. It was copied from a
  // leg already turned by the pose; taking that as its rest would give rest * pose * pose.
  world.RunFrame(0.25);
  GameObject* copyLeg = world.Find("Walker (copy)/Hips/LegL");
  ASSERT_NE(copyLeg, nullptr);
  EXPECT_EQ(copyLeg->transform().localRotation(), rest * expected[BoneId::LegL].rotation);
  EXPECT_NE(&copy, &model);
}

TEST(AnimatorPose, EveryMotionGivesUnitRotationsAndLoopsRepeat) {
  // Motions left out of this list are checked for unit rotations and finite offsets but not for
  // repeating.
  const Motion looping[] = {Motion::Idle, Motion::Walk, Motion::Run, Motion::FastRun, Motion::Crawl,
                            Motion::Eat,  Motion::WeaponIdle, Motion::WeaponRun, Motion::WeaponSpin};
  // Walks the enum by number up to MeleeAttack3, so a motion added after that one is not covered
  // until this bound moves.
  for (int m = 0; m <= static_cast<int>(Motion::MeleeAttack3); ++m) {
    const Motion motion = static_cast<Motion>(m);
    for (float t : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f, 3.4f}) {
      Pose pose;
      EvaluatePose(motion, t, pose);
      for (const BonePose& bone : pose.bones) {
        // The dot product of a quaternion with itself is its squared length, which is 1 for a pure
        // rotation.
        const float norm = Quaternion::Dot(bone.rotation, bone.rotation);
        ASSERT_NEAR(norm, 1.0f, 1e-4f) << MotionName(motion) << " at " << t;
        ASSERT_TRUE(bone.offset.IsFinite()) << MotionName(motion);
      }
    }
  }
  for (Motion motion : looping) {
    Pose a, b;
    EvaluatePose(motion, 0.3f, a);
    // 2.3 lies two whole passes after 0.3, so a looping motion must be at the same point of its
    // cycle.
    EvaluatePose(motion, 2.3f, b);
    for (int i = 0; i < BoneCount; ++i)
      EXPECT_EQ(a.bones[size_t(i)].rotation, b.bones[size_t(i)].rotation) << MotionName(motion);
  }
}

}  // namespace

namespace {

// The exit is offered at the moment the clip crosses 0.5, not for the whole time after it. A
// condition that comes true later has to wait for the next pass.
TEST(AnimatorExitTime, ALoopingStateOffersItsExitOncePerPass) {
  World world;
  world.AddSystem(std::make_unique<AnimationSystem>(world));
  GameObject& object = world.CreateObject("Reloader");
  auto& animator = object.AddComponent<Animator>();
  AnimatorController c;
  c.parameters = {{"Done", AnimatorParameterType::Bool}};
  AnimatorLayer& layer = c.layers.emplace_back();
  layer.states.push_back({.name = "Insert",
                          .length = 1.0f,
                          .loop = true,
                          .transitions = {{.destination = "Idle",
                                           .conditions = {{"Done", AnimatorConditionMode::If}},
                                           .hasExitTime = true,
                                           .exitTime = 0.5f,
                                           .duration = 0.0f}}});
  layer.states.push_back({.name = "Idle", .length = 1.0f, .loop = true});
  animator.SetController(BuildController(std::move(c)));

  for (int i = 0; i < 36; ++i) world.RunFrame(1.0 / 60.0);  // past 0.5 of the first pass
  animator.SetBool("Done", true);
  // 56 frames in all, about 0.93 s: Done is true and the time is past 0.5, yet the state must
  // hold.
  for (int i = 0; i < 20; ++i) world.RunFrame(1.0 / 60.0);
  EXPECT_TRUE(animator.IsName(0, "Insert")) << "the first pass's exit has gone by";
  for (int i = 0; i < 40; ++i) world.RunFrame(1.0 / 60.0);  // 1.6 s: the second pass crosses 0.5
  EXPECT_TRUE(animator.IsName(0, "Idle"));
}

TEST(AnimatorLayers, AnUpperLayerOverridesByItsWeight) {
  World world;
  world.AddSystem(std::make_unique<AnimationSystem>(world));
  GameObject& rig = world.CreateObject("Weapon");
  GameObject& body = world.CreateObject("WeaponRig", &rig);
  auto& animator = rig.AddComponent<Animator>();
  AnimatorController c;
  c.layers.emplace_back().states.push_back({.name = "Idle", .length = 1.0f, .loop = true, .motion = Motion::WeaponIdle});
  AnimatorLayer& top = c.layers.emplace_back();
  top.weight = 0.5f;
  top.states.push_back({.name = "Draw", .length = 1.0f, .motion = Motion::WeaponDraw});
  animator.SetController(BuildController(std::move(c)));
  // A frame of zero length still enters the states and writes the pose, so both clips can be
  // compared at exactly time 0.
  world.RunFrame(0.0);  // both layers at time 0

  Pose idle, draw, half;
  EvaluatePose(Motion::WeaponIdle, 0.0f, idle);
  EvaluatePose(Motion::WeaponDraw, 0.0f, draw);
  // The 0.5 must equal the top layer's weight, since this is the blend that the animator is
  // expected to make.
  BlendPose(idle, draw, 0.5f, half);
  EXPECT_EQ(body.transform().localRotation(), half[BoneId::WeaponRig].rotation);
  EXPECT_EQ(body.transform().localPosition(), half[BoneId::WeaponRig].offset);
  // Makes sure the two motions really differ at time 0. If they did not, an upper layer that was
  // ignored would pass the checks above.
  EXPECT_GT(Quaternion::Angle(half[BoneId::WeaponRig].rotation, idle[BoneId::WeaponRig].rotation), 5.0f);
}

}  // namespace
