// 60 jointed zombies walking, running and attacking: one animation step of the
// whole world (state machines, clip events, procedural poses written to bones).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Times one animation step over sixty skeletons that share a single controller. Locomotion builds
// the state graph, Zombie builds a bone tree and attaches an Animator plus the component whose
// reflected operation the clip events name, and the benchmark fires one Attack trigger per
// iteration before stepping the animation system directly.
class Footsteps : public Component {
  SKORRIN_COMPONENT(Footsteps)
 public:
  int steps = 0;
  void FootstepSound() { ++steps; }
  // The string must match the event name in Locomotion, which refers to the operation by text.
  static void Reflect(Reflector<Footsteps>& r) { r.Op("FootstepSound", &Footsteps::FootstepSound); }
};

std::shared_ptr<const AnimatorController> Locomotion() {
  AnimatorController c;
  c.name = "bench";
  c.parameters = {{"Speed", AnimatorParameterType::Float}, {"Attack", AnimatorParameterType::Trigger}};
  // The reference points into c.layers, so adding another layer could leave it dangling.
  AnimatorLayer& layer = c.layers.emplace_back();
  layer.defaultState = "Walk";
  const std::vector<AnimationEvent> steps = {{0.25f, "FootstepSound"}, {0.75f, "FootstepSound"}};
  layer.states.push_back({.name = "Walk", .length = 1.1f, .loop = true, .motion = Motion::Walk, .events = steps,
                          .transitions = {{.destination = "Run", .conditions = {{"Speed", AnimatorConditionMode::Greater, 2.0f}}, .duration = 0.2f}}});
  // A Speed of exactly 2 meets neither this condition nor Walk's, so neither transition fires.
  layer.states.push_back({.name = "Run", .length = 0.7f, .loop = true, .motion = Motion::Run, .events = steps,
                          .transitions = {{.destination = "Walk", .conditions = {{"Speed", AnimatorConditionMode::Less, 2.0f}}, .duration = 0.2f}}});
  // The way back needs no parameter, only exit time; a zombie with Speed 3 lands in Walk and then
  // meets the condition for Run again.
  layer.states.push_back({.name = "Attack", .length = 1.2f, .motion = Motion::Attack,
                          .transitions = {{.destination = "Walk", .hasExitTime = true, .duration = 0.15f}}});
  layer.anyStateTransitions.push_back({.destination = "Attack", .conditions = {{"Attack", AnimatorConditionMode::If}}, .duration = 0.1f});
  return BuildController(std::move(c));
}

GameObject& Zombie(World& world, int index, const std::shared_ptr<const AnimatorController>& controller) {
  GameObject& root = world.CreateObject("Zombie");
  root.transform().SetPosition({float(index % 10), 0, float(index / 10)});
  GameObject& hips = world.CreateObject("Hips", &root);
  GameObject& spine = world.CreateObject("Spine_jnt", &hips);
  GameObject& chest = world.CreateObject("Chest", &spine);
  world.CreateObject("Head", &chest);
  for (const char* side : {"L", "R"}) {
    GameObject& arm = world.CreateObject(std::string("Arm") + side, &chest);
    GameObject& fore = world.CreateObject(std::string("Forearm") + side, &arm);
    world.CreateObject(std::string("Hand") + side, &fore);
    GameObject& leg = world.CreateObject(std::string("Leg") + side, &hips);
    GameObject& shin = world.CreateObject(std::string("Shin") + side, &leg);
    world.CreateObject(std::string("Foot") + side, &shin);
  }
  auto& animator = root.AddComponent<Animator>();
  root.AddComponent<Footsteps>();
  animator.SetController(controller);
  // Odd indexes get 3, above the threshold of 2, and head for Run; even ones get 1 and stay in
  // Walk.
  animator.SetFloat("Speed", index % 2 ? 3.0f : 1.0f);
  return root;
}

void SixtyZombiesAnimationStep(benchmark::State& state) {
  World world;
  auto system = std::make_unique<AnimationSystem>(world);
  // Taken before the move below, since system is null afterwards and the world owns the object.
  AnimationSystem& animation = *system;
  world.AddSystem(std::move(system));
  auto controller = Locomotion();
  std::vector<Animator*> animators;
  for (int i = 0; i < 60; ++i) animators.push_back(Zombie(world, i, controller).GetComponent<Animator>());
  // One whole frame runs untimed, which keeps first-frame work out of the measurement.
  world.RunFrame(1.0 / 60.0);
  int frame = 0;
  for (auto _ : state) {
    // Some zombies change their mind each frame, as in a wave.
    animators[size_t(frame % 60)]->SetTrigger("Attack");
    // OnAnimation is called here without RunFrame, so the clock step is set by hand.
    world.clock().deltaTicks = Time::SecondsToTicks(1.0 / 60.0);
    animation.OnAnimation();
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(SixtyZombiesAnimationStep)->Unit(benchmark::kMicrosecond);

}  // namespace
