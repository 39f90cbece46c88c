/*
 * Simulates one component's particles on the CPU. Each Simulate call works out how many particles
 * the step owes, then ages, moves and collides the live ones, emits the new ones through Emit and
 * EmitOne, and finally reports the hits to the components of its object. Play and Stop switch
 * emission through the shared run_ state; live particles keep moving in Simulate either way. The
 * random start values come from a generator that belongs to the single system.
 */
#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace platform {

namespace {

constexpr float Gravity = 9.81f;
// A single step never emits more than this, so a huge rate cannot stall a frame.
constexpr int MaxEmitPerStep = 10000;
constexpr double StepTolerance = 1e-6;

uint64_t SeedFor(const Object& object) {
  // Each system draws from its own sequence so that effects never disturb the
  // game's random numbers; the handle index keeps runs repeatable.
  return 0x9E3779B97F4A7C15ull ^ (uint64_t(object.GetHandle().index) * 0xBF58476D1CE4E5B9ull);
}

}  // namespace

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// Also drops the playing flag, since Play returns early while it is set and a later OnEnable could
// not start a new cycle.
void ParticleSystem::OnDisable() {
  Stop(true);
}

void ParticleSystem::Play() {
  if (run_.playing) return;
  run_.playing = true;
  run_.cycleTime = 0.0;
  run_.emitCarry = 0.0;
}

// Without clear, Simulate goes on moving the live particles, so IsAlive stays true until the last
// one dies.
void ParticleSystem::Stop(bool clear) {
  run_.playing = false;
  if (clear) run_.particles.clear();
}

uint32_t ParticleSystem::NextRandom() {
  // Seeded on first use. The lowest bit is forced on because a zero state would yield zeros for
  // ever; a copied system starts at 0 again and so seeds from its own handle.
  if (run_.randomState == 0) run_.randomState = SeedFor(*this) | 1u;
  // xorshift64*
  run_.randomState ^= run_.randomState >> 12;
  run_.randomState ^= run_.randomState << 25;
  run_.randomState ^= run_.randomState >> 27;
  return static_cast<uint32_t>((run_.randomState * 0x2545F4914F6CDD1Dull) >> 32);
}

// Both ends can be reached. A number is consumed even when low equals high, so equal limits do not
// shift the later draws.
float ParticleSystem::Draw(float low, float high) {
  const float unit = static_cast<float>(NextRandom()) / 4294967295.0f;
  return low + (high - low) * unit;
}

// Builds the offset and direction in the emitter's local frame and then turns both into world
// space. At maxParticles the new particle is dropped silently; no live one is replaced.
void ParticleSystem::EmitOne(const Vector3& origin, const Quaternion& rotation) {
  if (static_cast<int>(run_.particles.size()) >= maxParticles) return;
  Vector3 direction = Vector3::Forward();
  Vector3 offset;
  switch (shape) {
    case ParticleShape::Point: break;
    case ParticleShape::Cone: {
      // Uniform over the cone's cap: cos(theta) uniform in [cos(angle), 1].
      const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
      const float cosTheta = Draw(cosMax, 1.0f);
      // Rounding could push the difference just below zero, and the square root would then be NaN.
      const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
      const float phi = Draw(0.0f, 2.0f * Mathf::Pi);
      direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
      // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
      // radius, which encloses a quarter of the area. Sharing phi with the direction makes outer
      // particles lean outwards.
      const float r = shapeRadius * std::sqrt(Draw(0.0f, 1.0f));
      offset = {r * std::cos(phi), r * std::sin(phi), 0.0f};
      break;
    }
    case ParticleShape::Sphere: {
      const float z = Draw(-1.0f, 1.0f);
      const float phi = Draw(0.0f, 2.0f * Mathf::Pi);
      const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      direction = {s * std::cos(phi), s * std::sin(phi), z};
      // The cube root does the same for a volume: a draw of 0.125 gives half the radius.
      offset = direction * (shapeRadius * std::cbrt(Draw(0.0f, 1.0f)));
      break;
    }
  }
  Particle p;
  p.position = origin + rotation * offset;
  p.velocity = rotation * direction * Draw(startSpeedMin, startSpeedMax);
  p.startSize = Draw(startSizeMin, startSizeMax);
  p.size = p.startSize;
  // Kept above zero because Simulate divides the age by the lifetime.
  p.lifetime = std::max(1e-3f, Draw(startLifetimeMin, startLifetimeMax));
  p.color = startColor;
  run_.particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  const Vector3 origin = transform().position();
  const Quaternion rotation = transform().rotation();
  for (int i = 0; i < std::min(count, MaxEmitPerStep); ++i) EmitOne(origin, rotation);
}

void ParticleSystem::Simulate(double seconds, const ParticleCollisionQuery* query) {
  // Emission and cycle time count in double so that 50 steps make exactly one second.
  const double step = seconds * std::max(0.0f, simulationSpeed);
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(step > 0.0)) return;
  const float dt = static_cast<float>(step);

  // How many particles this step owes: the rate, plus bursts whose time falls in it.
  int toEmit = 0;
  if (run_.playing) {
    const double cycle = std::max(1e-3f, duration);
    const double from = run_.cycleTime;
    const double to = from + step;
    // Fractions carry over: at 10 particles per second a step of 0.02 s adds 0.2, so one particle
    // leaves every fifth step. Whole particles beyond MaxEmitPerStep are subtracted too, so they
    // are discarded, not postponed.
    run_.emitCarry += static_cast<double>(std::max(0.0f, emissionRate)) * step;
    const double whole = std::floor(run_.emitCarry + StepTolerance);
    run_.emitCarry -= whole;
    toEmit += static_cast<int>(std::min(whole, double(MaxEmitPerStep)));
    // Half-open [from, to): a burst at 0 leaves in the first step of each cycle.
    auto inStep = [&](double t) { return t >= from - StepTolerance && t < to - StepTolerance; };
    for (const ParticleBurst& burst : bursts) {
      const double at = burst.time;
      if (at < 0.0 || at >= cycle) continue;
      if (inStep(at)) toEmit += std::max(0, burst.count);
      // A step that crosses the end of a loop also covers the start of the next one. With a cycle
      // of 5 s, a step from 4.99 to 5.01 fires the burst at 0 here; the cycle time then becomes
      // 0.01, so the next step does not fire it again.
      if (looping && inStep(at + cycle)) toEmit += std::max(0, burst.count);
    }
    run_.cycleTime = to;
    // Looping keeps the overshoot so that cycles do not drift. A single cycle ends here, but what
    // this step already owes is still emitted below.
    if (run_.cycleTime >= cycle - StepTolerance) {
      if (looping) run_.cycleTime = std::max(0.0, run_.cycleTime - cycle);
      else run_.playing = false;
    }
  }

  const Vector3 gravity = Vector3::Down() * (Gravity * gravityModifier);
  // Drag 1 with a step of 0.02 s keeps 0.98 of the velocity. The floor at zero lets heavy drag
  // stop a particle but not reverse it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  const bool colliding = collisionEnabled && query && *query;
  run_.hitThisStep.clear();
  for (size_t i = 0; i < run_.particles.size();) {
    Particle& p = run_.particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so order is not kept, and i stays put because the moved
      // particle has not been stepped yet.
      p = run_.particles.back();
      run_.particles.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    const Vector3 to = p.position + p.velocity * dt;
    ParticleHit hit;
    if (colliding && (*query)(p.position, to, collisionRadius, collidesWith, hit)) {
      // Rests the sphere against the surface; the rest of this step's path is dropped.
      p.position = hit.point + hit.normal * collisionRadius;
      const Vector3 n = hit.normal.Normalized();
      // Mirrors the velocity about the surface, then scales all of it: (3, -4, 0) on a floor with
      // normal (0, 1, 0) and bounce 0.5 becomes (1.5, 2, 0).
      p.velocity = (p.velocity - n * (2.0f * Vector3::Dot(p.velocity, n))) * bounce;
      // This may take the age past the lifetime; the particle is then removed by the age check of
      // the next step, hence the clamp below.
      p.age += lifetimeLoss * p.lifetime;
      if (hit.object) {
        const bool known = std::any_of(run_.hitThisStep.begin(), run_.hitThisStep.end(),
                                       [&](const Ref<GameObject>& r) { return r.Get() == hit.object; });
        if (!known) run_.hitThisStep.emplace_back(hit.object);
      }
    } else {
      p.position = to;
    }
    const float life = Mathf::Clamp01(p.age / p.lifetime);
    p.color = Color::Lerp(startColor, endColor, life);
    p.size = p.startSize * Mathf::LerpUnclamped(1.0f, endSizeFactor, life);
    ++i;
  }

  if (toEmit > 0) Emit(toEmit);

  if (!sendCollisionMessages || run_.hitThisStep.empty()) return;
  std::vector<Ref<GameObject>> hits;
  // Moved to a local list so that a callback which steps this system again cannot change the list
  // being walked.
  hits.swap(run_.hitThisStep);
  std::vector<Component*> receivers;
  for (const auto& c : gameObject().components()) receivers.push_back(c.get());
  for (const Ref<GameObject>& ref : hits) {
    for (Component* receiver : receivers) {
      // Resolved again before each call, because the previous receiver may have destroyed the
      // object that was hit.
      GameObject* other = ref.Get();
      if (!other || other->IsMarked()) break;
      if (receiver->IsMarked() || !receiver->PrepareCall()) continue;
      receiver->OnParticleCollision(*other);
    }
  }
}

// The Stop operation goes through StopOp and lets live particles finish; removing them is the
// separate Clear operation.
void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
  r.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("additiveBlend", &ParticleSystem::additiveBlend)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
      .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
      .Field("startSpeedMin", &ParticleSystem::startSpeedMin)
      .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
      .Field("startSizeMin", &ParticleSystem::startSizeMin)
      .Field("startSizeMax", &ParticleSystem::startSizeMax)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("collisionEnabled", &ParticleSystem::collisionEnabled)
      .Field("collidesWith", &ParticleSystem::collidesWith)
      .Field("collisionRadius", &ParticleSystem::collisionRadius)
      .Field("bounce", &ParticleSystem::bounce)
      .Field("lifetimeLoss", &ParticleSystem::lifetimeLoss)
      .Field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
      .Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Op("Play", &ParticleSystem::PlayOp)
      .Op("Stop", &ParticleSystem::StopOp)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Emit", &ParticleSystem::Emit);
}

}  // namespace platform
