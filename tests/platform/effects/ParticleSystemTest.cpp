#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/effects/ParticleSystem.h"

using namespace platform;

namespace {

class HitCounter : public Component {
  SKORRIN_COMPONENT(HitCounter)
 public:
  std::map<std::string, int> hits;
  void OnParticleCollision(GameObject& other) override { ++hits[other.name()]; }
};

struct ParticleTest : ::testing::Test {
  World world;
  EffectsSystem* effects = nullptr;
  GameObject* emitter = nullptr;
  ParticleSystem* system = nullptr;

  void SetUp() override {
    auto added = std::make_unique<EffectsSystem>(world);
    effects = added.get();
    world.AddSystem(std::move(added));
    emitter = &world.CreateObject("Emitter");
    system = &emitter->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->Stop(true);  // it played on awake when added
    system->emissionRate = 0.0f;
    system->startLifetimeMin = system->startLifetimeMax = 10.0f;
  }
  // Physics steps are 0.02 s; frames here are whole steps.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(0.02);
  }
};

TEST_F(ParticleTest, ParticlesHittingCollidersReportEachObjectOncePerStep) {
  // The floor y = 0 in two halves: x < 0 is "FloorWest", x >= 0 "FloorEast".
  GameObject& west = world.CreateObject("FloorWest");
  GameObject& east = world.CreateObject("FloorEast");
  Ref<GameObject> westRef(west);
  effects->SetCollisionQuery([&, westRef](Vector3 from, Vector3 to, float radius, uint32_t, ParticleHit& hit) {
    if (to.y - radius > 0.0f) return false;
    const float t = (from.y - radius) / std::max(1e-6f, from.y - to.y);
    hit.point = Vector3::Lerp(from, to, t) - Vector3(0, radius, 0);
    hit.normal = Vector3::Up();
    hit.object = hit.point.x < 0 ? westRef.Get() : &east;
    return true;
  });
  auto& counter = emitter->AddComponent<HitCounter>();
  emitter->transform().SetPosition({0, 1, 0});
  emitter->transform().SetForward(Vector3::Down());
  system->shapeAngle = 60.0f;
  system->startSpeedMin = system->startSpeedMax = 100.0f;  // every particle reaches the floor in one step
  system->collisionEnabled = true;
  system->bounce = 0.0f;
  system->gravityModifier = 1.0f;  // keeps them pressed to the floor: a hit every step
  system->bursts = {{0.0f, 200}};
  system->Play();

  Steps(1);  // emitted at the end of this step
  EXPECT_TRUE(counter.hits.empty());
  Steps(1);
  EXPECT_EQ(counter.hits["FloorWest"], 1);
  EXPECT_EQ(counter.hits["FloorEast"], 1);
  world.RunFrame(0.06);  // three physics steps in one frame
  EXPECT_EQ(counter.hits["FloorWest"], 4);
  EXPECT_EQ(counter.hits["FloorEast"], 4);
  for (const Particle& p : system->particles()) EXPECT_GE(p.position.y, system->collisionRadius - 1e-4f);

  // Particles that die on contact report only the step they hit in.
  counter.hits.clear();
  system->Clear();
  system->lifetimeLoss = 1.0f;
  system->Emit(50);
  Steps(3);
  EXPECT_EQ(counter.hits["FloorWest"] + counter.hits["FloorEast"], 2);
  EXPECT_EQ(system->particleCount(), 0);

  // A destroyed hit object is not reported.
  system->lifetimeLoss = 0.0f;
  system->Emit(50);
  counter.hits.clear();
  world.Destroy(west);
  Steps(2);
  EXPECT_EQ(counter.hits.count("FloorWest"), 0u);
}

TEST_F(ParticleTest, EmissionRateBurstsPlayAndStop) {
  system->looping = false;
  system->duration = 1.0f;
  system->emissionRate = 100.0f;
  system->bursts = {{0.0f, 30}, {0.5f, 20}};
  EXPECT_FALSE(system->isPlaying());
  system->Play();
  EXPECT_TRUE(system->isPlaying());
  Steps(1);
  EXPECT_EQ(system->particleCount(), 30 + 2);
  Steps(24);  // 0.5 s: the second burst is not yet due
  EXPECT_EQ(system->particleCount(), 30 + 50);
  Steps(1);
  EXPECT_EQ(system->particleCount(), 30 + 52 + 20);
  Steps(24);
  EXPECT_EQ(system->particleCount(), 150);
  EXPECT_FALSE(system->isPlaying()) << "a non-looping cycle ends by itself";
  EXPECT_TRUE(system->IsAlive());
  Steps(10);
  EXPECT_EQ(system->particleCount(), 150);

  // Looping: the bursts come again each cycle; Stop ends emission at once.
  system->Clear();
  system->looping = true;
  system->emissionRate = 0.0f;
  system->Play();
  Steps(50);
  EXPECT_EQ(system->particleCount(), 50);
  Steps(1);
  EXPECT_EQ(system->particleCount(), 80);
  system->Stop();
  EXPECT_FALSE(system->isPlaying());
  Steps(50);
  EXPECT_EQ(system->particleCount(), 80);
  system->maxParticles = 90;
  system->Emit(100);
  EXPECT_EQ(system->particleCount(), 90);
}

TEST_F(ParticleTest, ParticlesMoveAgeAndDieInGameTime) {
  system->shape = ParticleShape::Point;
  system->startSpeedMin = system->startSpeedMax = 2.0f;
  system->startLifetimeMin = system->startLifetimeMax = 0.5f;
  system->gravityModifier = 1.0f;
  system->startColor = {1, 0, 0, 1};
  system->endColor = {1, 0, 0, 0};
  emitter->transform().SetForward(Vector3::Right());
  system->Emit(1);
  ASSERT_EQ(system->particleCount(), 1);
  Steps(10);  // 0.2 s
  const Particle& p = system->particles()[0];
  EXPECT_NEAR(p.position.x, 0.4f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.2f, 1e-4f);
  EXPECT_NEAR(p.color.a, 0.6f, 1e-4f);
  EXPECT_NEAR(p.age, 0.2f, 1e-5f);

  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 30; ++i) world.RunFrame(0.02);
  EXPECT_NEAR(system->particles()[0].age, 0.2f, 1e-5f) << "paused game time freezes particles";
  Time::SetTimeScale(1.0f);
  Steps(16);
  EXPECT_EQ(system->particleCount(), 0);

  // Deactivating the object clears its particles; reactivating plays on awake.
  system->playOnAwake = true;
  system->emissionRate = 50.0f;
  system->Emit(5);
  emitter->SetActive(false);
  EXPECT_EQ(system->particleCount(), 0);
  emitter->SetActive(true);
  EXPECT_TRUE(system->isPlaying());
}

}  // namespace
