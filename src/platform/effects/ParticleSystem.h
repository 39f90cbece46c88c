#pragma once
// Particle systems as simulation: emission, motion under velocity, gravity and
// drag, colour and size over lifetime, and collisions with the world's colliders.
// The renderer draws `particles()`; this facility never draws.
//
// Timing: the effects system steps every enabled ParticleSystem on an active
// object once per physics step (0.02 s of scaled time, frame phase 3), so
// particles freeze while the time scale is 0. Within one step: emission time
// advances, particles age (the dead are removed), move, and collide; new
// particles appear at the emitter; then, if any particle hit something,
// `OnParticleCollision(hitObject)` runs on every component of this system's
// object, once per hit object per step.
//
// Particles live in world space: moving the emitter does not drag them along.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/effects/ParticleCollisionQuery.h"

namespace platform {

/// One live particle. Read-only outside the simulation.
struct Particle {
  Vector3 position;  // world space
  Vector3 velocity;  // metres per second
  Color color;
  float size = 0.1f;      // metres across
  float age = 0.0f;       // seconds since emission
  float lifetime = 1.0f;  // seconds; the particle dies when age reaches it
  float startSize = 0.1f;
};

/// A number of particles emitted at once, `time` seconds after Play (each cycle
/// of a looping system).
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  static void Reflect(Reflector<ParticleBurst>& r) { r.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count); }
};

enum class ParticleShape {
  Point,   // along the emitter's forward
  Cone,    // within `shapeAngle` degrees of the emitter's forward, from a disc of `shapeRadius`
  Sphere,  // every direction, from a ball of `shapeRadius`
};

class ParticleSystem : public Component {
  SKORRIN_COMPONENT(ParticleSystem)
 public:
  // Copies keep the settings; the copy starts with no particles and not playing.

  // --- main -----------------------------------------------------------------
  float duration = 5.0f;  // seconds of one emission cycle
  bool looping = true;
  /// Glowing particles (fire, sparks) add their light; smoke and dust blend over.
  bool additiveBlend = true;
  bool playOnAwake = true;  // plays whenever it becomes enabled on an active object
  int maxParticles = 1000;
  float simulationSpeed = 1.0f;

  // --- emission -------------------------------------------------------------
  float emissionRate = 10.0f;  // particles per second while playing
  std::vector<ParticleBurst> bursts;

  // --- start values (each drawn in [min, max]) ------------------------------
  float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
  float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
  float startSizeMin = 0.1f, startSizeMax = 0.1f;
  Color startColor = Color::White();
  /// Colour at the end of life; particles fade linearly from startColor.
  Color endColor = {1, 1, 1, 0};
  /// Size at the end of life as a factor of the start size.
  float endSizeFactor = 1.0f;

  // --- motion and shape -----------------------------------------------------
  float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
  float drag = 0.0f;             // fraction of the speed lost per second
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;
  float shapeRadius = 0.0f;

  // --- collision ------------------------------------------------------------
  bool collisionEnabled = false;
  uint32_t collidesWith = 0xFFFFFFFFu;  // layer mask
  float collisionRadius = 0.05f;
  float bounce = 0.3f;         // fraction of the speed kept, reflected, after a hit
  float lifetimeLoss = 0.0f;   // fraction of the lifetime a hit takes away (1: dies)
  bool sendCollisionMessages = true;

  /// Starts emitting from the beginning of a cycle (no effect while playing).
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { run_.particles.clear(); }
  /// Emits `count` particles at once, playing or not.
  void Emit(int count);
  /// Emitting: from Play until Stop, or until a non-looping cycle ends.
  bool isPlaying() const { return run_.playing; }
  bool isEmitting() const { return run_.playing; }
  /// Playing, or particles still alive.
  bool IsAlive() const { return run_.playing || !run_.particles.empty(); }
  int particleCount() const { return static_cast<int>(run_.particles.size()); }
  /// The live particles, in no particular order; valid until the next step.
  const std::vector<Particle>& particles() const { return run_.particles; }

  /// One simulation step of `seconds` (the effects system calls this each
  /// physics step). Collisions need a query; without one particles fly through.
  void Simulate(double seconds, const ParticleCollisionQuery* query);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<ParticleSystem>& r);

 private:
  void PlayOp() { Play(); }
  void StopOp() { Stop(false); }
  void EmitOne(const Vector3& origin, const Quaternion& rotation);
  float Draw(float low, float high);
  uint32_t NextRandom();

  /// The running simulation; a copied system starts with a fresh one.
  struct Running {
    std::vector<Particle> particles;
    bool playing = false;
    double cycleTime = 0.0;  // seconds into the current emission cycle
    double emitCarry = 0.0;  // fractional particle owed by the emission rate
    uint64_t randomState = 0;
    std::vector<Ref<GameObject>> hitThisStep;
    Running() = default;
    Running(const Running&) {}
    Running& operator=(const Running&) { return *this; }
  };
  Running run_;
};

}  // namespace platform
