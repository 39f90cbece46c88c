/*
 * Builds blasts, wrecks, projectiles, grenades and the flashbang overlay in code and attaches the
 * game scripts that use them. BuildExplosives makes the blast templates first, because the rocket,
 * shell and grenades take them into their scripts while being built; the barrel blast and the
 * wrecks go into named object pools instead. ArmExplosives walks an existing tree and equips
 * objects by tag, while BuildBarrel and BuildGasTank create an object and arm it through the same
 * guarded helpers, so a second pass adds no second script.
 */
#include "content/Explosives.h"

#include <algorithm>
#include <vector>

#include "content/PlayerRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/kit/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/GrenadeScript.h"
#include "weapons/MagScript.h"
#include "weapons/ProjectileScript.h"

namespace content {

using namespace platform;

// --- the fading light ---------------------------------------------------------------------

void FadingLight::OnEnable() {
  // Restarting the age here lets a pooled copy flash again whenever it is switched back on, rather
  // than staying dark after its first use.
  age_ = 0;
  if (Light* light = GetComponent<Light>()) light->intensity = intensity;
}

void FadingLight::OnUpdate() {
  Light* light = GetComponent<Light>();
  if (!light) return;
  age_ += Time::deltaTime();
  // The remaining share of the duration, squared below: with intensity 9 and duration 0.7, the
  // light at 0.35 seconds has left = 0.5 and shines at 2.25. A duration of zero or less gives 0,
  // so the light goes dark on the first update instead of dividing by zero.
  const float left = duration > 0 ? std::clamp(1 - age_ / duration, 0.0f, 1.0f) : 0.0f;
  // Falls fast at first, like a flash, then glows out.
  light->intensity = intensity * left * left;
}

void FadingLight::Reflect(Reflector<FadingLight>& r) {
  r.Field("intensity", &FadingLight::intensity).Field("duration", &FadingLight::duration);
}

namespace {

// --- building blocks ----------------------------------------------------------------------

struct Burst {
  // Settings for one puff of particles, handed to Particles. The defaults describe a glowing white
  // sphere that fades to transparent; callers override what differs, so a changed default reaches
  // the puffs that leave that field alone.
  int count = 40;
  float lifeMin = 0.4f, lifeMax = 0.9f;
  float speedMin = 2, speedMax = 6;
  float sizeMin = 0.5f, sizeMax = 1.2f;
  Color start = Color::White();
  Color end = {1, 1, 1, 0};
  float endSize = 1;
  float gravity = 0;
  float drag = 0;
  bool additive = true;
  ParticleShape shape = ParticleShape::Sphere;
  float angle = 25;
  float radius = 0.1f;
};

// Makes a child that emits once: the steady rate is zero and the whole count leaves in a single
// burst at time 0. The particle limit is twice the count, so the burst is not cut short.
ParticleSystem& Particles(World& world, GameObject& parent, const char* name, const Burst& b) {
  GameObject& o = world.CreateObject(name, &parent);
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.looping = false;
  p.duration = 0.2f;
  p.emissionRate = 0;
  p.bursts = {{0, b.count}};
  p.maxParticles = b.count * 2;
  p.startLifetimeMin = b.lifeMin;
  p.startLifetimeMax = b.lifeMax;
  p.startSpeedMin = b.speedMin;
  p.startSpeedMax = b.speedMax;
  p.startSizeMin = b.sizeMin;
  p.startSizeMax = b.sizeMax;
  p.startColor = b.start;
  p.endColor = b.end;
  p.endSizeFactor = b.endSize;
  p.gravityModifier = b.gravity;
  p.drag = b.drag;
  p.additiveBlend = b.additive;
  p.shape = b.shape;
  p.shapeAngle = b.angle;
  p.shapeRadius = b.radius;
  return p;
}

// Adds a fully positional source, at full volume within 3 metres and out of range around 70. The
// reference is returned so that callers can change the pitch or hand the source to a script.
AudioSource& Sound(GameObject& o, const char* clip, bool playOnAwake, float volume = 1) {
  AudioSource& s = o.AddComponent<AudioSource>();
  s.clip = LoadClip(clip);
  s.playOnAwake = playOnAwake;
  s.spatialBlend = 1;
  s.minDistance = 3;
  s.maxDistance = 70;
  s.volume = volume;
  return s;
}

// Debris of each surface: sparks off metal, grey chips off concrete, splinters
// off wood, clods of dirt, blood off flesh.
Burst DebrisOf(const char* surface) {
  // These values are common to the surfaces, and the branches below change what differs; concrete,
  // for instance, changes just the colours and keeps 36 chips.
  Burst b;
  b.count = 36;
  b.lifeMin = 0.6f;
  b.lifeMax = 1.4f;
  b.speedMin = 5;
  b.speedMax = 11;
  b.sizeMin = 0.05f;
  b.sizeMax = 0.14f;
  b.gravity = 1;
  b.shape = ParticleShape::Cone;
  b.angle = 60;
  b.additive = false;
  // Copied into a string so that == compares the text and not the pointers. An unknown surface
  // name falls through to the last branch and gives blood.
  const std::string s = surface;
  if (s == "Metal") {
    b.start = {1, 0.85f, 0.4f, 1};
    b.end = {1, 0.4f, 0.1f, 0};
    b.additive = true;
    b.count = 60;
    b.sizeMax = 0.08f;
    b.speedMax = 16;
  } else if (s == "Concrete") {
    b.start = {0.6f, 0.58f, 0.55f, 1};
    b.end = {0.5f, 0.5f, 0.48f, 0};
  } else if (s == "Wood") {
    b.start = {0.55f, 0.36f, 0.18f, 1};
    b.end = {0.4f, 0.25f, 0.12f, 0};
    b.sizeMax = 0.2f;
  } else if (s == "Dirt") {
    b.start = {0.32f, 0.24f, 0.16f, 1};
    b.end = {0.25f, 0.2f, 0.14f, 0};
    b.count = 50;
    b.sizeMax = 0.22f;
  } else {  // Enemy
    b.start = {0.55f, 0.02f, 0.02f, 1};
    b.end = {0.3f, 0.0f, 0.0f, 0};
    b.sizeMax = 0.16f;
  }
  return b;
}

// One blast: the fireball, the smoke column, the debris of the surface, a
// flash of light and the bang. Its forward axis is the surface normal.
GameObject& Blast(World& world, const std::string& name, const char* surface, float scale, bool destroyAfter) {
  // The scale drives the counts, speeds and sizes of fire and smoke, and the light, but not the
  // debris, whose figures come from DebrisOf unchanged.
  GameObject& root = world.CreateTemplate(name);
  Burst fire;
  // Counts are cut to whole numbers: at the barrel's scale of 1.2 the smoke count 34 becomes 40.8
  // and then 40.
  fire.count = static_cast<int>(70 * scale);
  fire.speedMin = 1.5f * scale;
  fire.speedMax = 6.5f * scale;
  fire.sizeMin = 0.7f * scale;
  fire.sizeMax = 1.5f * scale;
  fire.lifeMin = 0.35f;
  fire.lifeMax = 0.8f;
  fire.start = {0.9f, 0.45f, 0.12f, 0.9f};
  fire.end = {0.6f, 0.12f, 0.02f, 0};
  fire.endSize = 1.8f;
  fire.drag = 3;
  Particles(world, root, "Fireball", fire);
  // Starts as a copy of the fireball, so it keeps its size, drag and growth; it is slower, paler
  // and gone within 0.4 seconds, leaving a hot centre inside the larger fire.
  Burst core = fire;
  core.count = static_cast<int>(20 * scale);
  core.speedMin = 0.2f;
  core.speedMax = 1.5f * scale;
  core.start = {1, 0.8f, 0.45f, 1};
  core.end = {1, 0.5f, 0.1f, 0};
  core.lifeMax = 0.4f;
  Particles(world, root, "Core", core);
  Burst smoke;
  smoke.count = static_cast<int>(34 * scale);
  smoke.lifeMin = 1.6f;
  smoke.lifeMax = 3.2f;
  smoke.speedMin = 0.6f;
  smoke.speedMax = 2.4f * scale;
  smoke.sizeMin = 1.0f * scale;
  smoke.sizeMax = 1.9f * scale;
  smoke.start = {0.3f, 0.28f, 0.26f, 0.8f};
  smoke.end = {0.42f, 0.41f, 0.4f, 0};
  smoke.endSize = 2.6f;
  smoke.gravity = -0.06f;  // it rises
  smoke.drag = 1.2f;
  smoke.additive = false;
  Particles(world, root, "Smoke", smoke);
  Particles(world, root, "Debris", DebrisOf(surface));

  GameObject& glow = world.CreateObject("Light", &root);
  // The root's z axis is the surface normal, so this lifts the light 0.6 off the wall or floor,
  // where it can light the surface itself.
  glow.transform().SetLocalPosition({0, 0, 0.6f});
  Light& light = glow.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = {1, 0.62f, 0.28f, 1};
  light.range = 14 * scale;
  // Left dark here because FadingLight sets the real starting intensity when it is enabled.
  light.intensity = 0;
  FadingLight& fade = glow.AddComponent<FadingLight>();
  fade.intensity = 9 * scale;
  fade.duration = 0.7f;

  Sound(root, "explosion", true);
  PooledLifetime& life = root.AddComponent<PooledLifetime>();
  // Must outlast the slowest particles: smoke lives up to 3.2 seconds, so a shorter life would
  // make it vanish in mid-air.
  life.lifetime = 3.5f;
  // The blasts kept in ExplosiveTemplates pass true, while the one in ExplosionPool passes false,
  // since a pool needs its copies back for reuse.
  life.destroy = destroyAfter;
  return root;
}

// The white burst of a flash grenade: little fire, a blinding light.
GameObject& FlashBlast(World& world) {
  // Has the same structure as Blast, with sparks and haze in place of fire, smoke and debris. The
  // light is stronger and wider than that of a blast of scale 1 (16 against 9, range 25 against
  // 14) but fades sooner.
  GameObject& root = world.CreateTemplate("FlashBlast");
  Burst spark;
  spark.count = 50;
  spark.speedMin = 3;
  spark.speedMax = 9;
  spark.sizeMin = 0.08f;
  spark.sizeMax = 0.2f;
  spark.start = {1, 1, 0.95f, 1};
  spark.end = {0.8f, 0.9f, 1, 0};
  spark.drag = 2;
  Particles(world, root, "Sparks", spark);
  Burst haze;
  haze.count = 16;
  haze.lifeMin = 1.5f;
  haze.lifeMax = 2.5f;
  haze.speedMin = 0.3f;
  haze.speedMax = 1.2f;
  haze.sizeMin = 0.6f;
  haze.sizeMax = 1.1f;
  haze.start = {0.8f, 0.8f, 0.8f, 0.5f};
  haze.end = {0.8f, 0.8f, 0.8f, 0};
  haze.endSize = 2;
  haze.additive = false;
  Particles(world, root, "Haze", haze);
  GameObject& glow = world.CreateObject("Light", &root);
  Light& light = glow.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = {0.9f, 0.95f, 1, 1};
  light.range = 25;
  light.intensity = 0;
  FadingLight& fade = glow.AddComponent<FadingLight>();
  fade.intensity = 16;
  fade.duration = 0.5f;
  // Reuses the explosion clip, played half as fast again, which makes it shorter and sharper.
  Sound(root, "explosion", true).SetPitch(1.5f);
  PooledLifetime& life = root.AddComponent<PooledLifetime>();
  // Longer than the 2.5 seconds the haze can last.
  life.lifetime = 3;
  life.destroy = true;
  return root;
}

std::shared_ptr<Material> Charred() {
  auto m = Material::Make("Charred", Color{0.09f, 0.08f, 0.07f}, TexturePattern::Metal);
  return m;
}

// A flame of burning wreckage that dies down over a few seconds.
void Embers(World& world, GameObject& parent, float seconds) {
  GameObject& o = world.CreateObject("Embers", &parent);
  // Turns the emitter's forward axis onto the parent's up, so the flames leave through the top of
  // the wreck. The rotation is local and therefore tips over with a tumbling wreck.
  o.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.looping = false;
  p.duration = seconds;
  p.emissionRate = 30;
  p.startLifetimeMin = 0.4f;
  p.startLifetimeMax = 0.9f;
  p.startSpeedMin = 0.6f;
  p.startSpeedMax = 1.6f;
  p.startSizeMin = 0.15f;
  p.startSizeMax = 0.35f;
  p.startColor = {1, 0.6f, 0.2f, 1};
  p.endColor = {0.4f, 0.05f, 0, 0};
  p.endSizeFactor = 0.3f;
  p.shapeAngle = 15;
  p.shapeRadius = 0.2f;
  Light& light = o.AddComponent<Light>();
  light.color = {1, 0.5f, 0.2f, 1};
  light.range = 4;
  FadingLight& fade = o.AddComponent<FadingLight>();
  fade.intensity = 1.5f;
  // Uses the same time as the emission, so that the glow and the flames die together.
  fade.duration = seconds;
}

// A torn, blackened barrel: the lower shell with bent staves, thrown by the blast.
GameObject& BarrelWreck(World& world) {
  GameObject& o = world.CreateTemplate("BarrelWreck");
  // The parts hold raw pointers to these meshes, so shell and stave must stay alive until Merge
  // has run.
  auto shell = MeshBuilder::Cylinder(0.3f, 0.45f, 10);
  auto stave = MeshBuilder::Box({0.12f, 0.4f, 0.03f});
  std::vector<MeshBuilder::Part> parts{{shell.get(), Matrix4x4::TRS({0, -0.2f, 0}, Quaternion::Identity(), {1, 1, 1})}};
  for (int i = 0; i < 5; ++i) {
    // Five staves 72 degrees apart, starting at 20: 20, 92, 164, 236 and 308. The turn swings the
    // offset round the rim and also faces the stave outwards, after its own tilt of 28 degrees.
    const float a = static_cast<float>(i) * 72.0f + 20;
    const Quaternion turn = Quaternion::Euler(0, a, 0);
    parts.push_back({stave.get(), Matrix4x4::TRS(turn * Vector3{0, 0.15f, 0.3f}, turn * Quaternion::Euler(-28, 0, 0),
                                                  {1, 1, 1})});
  }
  AddMesh(o, MeshBuilder::Merge(parts), Charred());
  o.AddComponent<BoxCollider>().size = {0.6f, 0.5f, 0.6f};
  o.AddComponent<Rigidbody>().mass = 8;
  Embers(world, o, 6);
  // The wreck stays 40 seconds, long after its embers have died at 6.
  o.AddComponent<PooledLifetime>().lifetime = 40;
  return o;
}

// The split shell of a gas tank.
GameObject& TankWreck(World& world) {
  GameObject& o = world.CreateTemplate("GasTankWreck");
  // One capsule serves twice: the second part is shifted, turned and shortened to 0.8, so the
  // merged mesh looks like two torn pieces.
  auto half = MeshBuilder::Capsule(0.17f, 0.55f, 8);
  std::vector<MeshBuilder::Part> parts{
      {half.get(), Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(80, 0, 0), {1, 1, 1})},
      {half.get(), Matrix4x4::TRS({0.3f, 0, 0.25f}, Quaternion::Euler(70, 40, 0), {1, 0.8f, 1})}};
  AddMesh(o, MeshBuilder::Merge(parts), Charred());
  o.AddComponent<BoxCollider>().size = {0.6f, 0.3f, 0.6f};
  o.AddComponent<Rigidbody>().mass = 4;
  Embers(world, o, 4);
  o.AddComponent<PooledLifetime>().lifetime = 40;
  return o;
}

// The name is both the object's name and the poolName. The prefab is used by address, so it has to
// outlive the pool.
GameObject& PoolOf(World& world, GameObject& parent, const char* name, GameObject& prefab, int preload) {
  GameObject& o = world.CreateObject(name, &parent);
  ObjectPool& pool = o.AddComponent<ObjectPool>();
  pool.poolName = name;
  pool.prefab = &prefab;
  pool.preload = preload;
  return o;
}

// A template because ProjectileScript and GrenadeScript both have these five fields. The values
// are taken at the time of the call, so the blasts in t must already be built; filling them in
// later would not reach the script.
template <class Script> void SetTemplates(Script& s, const ExplosiveTemplates& t) {
  s.explosionMetalTemplate = t.metalBlast;
  s.explosionConcreteTemplate = t.concreteBlast;
  s.explosionWoodTemplate = t.woodBlast;
  s.explosionDirtTemplate = t.dirtBlast;
  s.explosionEnemyTemplate = t.enemyBlast;
}

// A smoke trail behind a flying rocket.
void Trail(World& world, GameObject& parent, float z) {
  GameObject& o = world.CreateObject("Trail", &parent);
  // The caller gives a negative z to put the trail behind the body (the rocket uses -0.3), and the
  // half turn below makes it emit backwards. The exhaust is a child of the trail and inherits
  // both.
  o.transform().SetLocalPosition({0, 0, z});
  o.transform().SetLocalRotation(Quaternion::Euler(0, 180, 0));
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.emissionRate = 70;
  // At 70 particles a second living up to 1.1 seconds, about 77 are alive at once, so this limit
  // leaves ample room.
  p.maxParticles = 400;
  p.startLifetimeMin = 0.5f;
  p.startLifetimeMax = 1.1f;
  p.startSpeedMin = 0.5f;
  p.startSpeedMax = 1.5f;
  p.startSizeMin = 0.12f;
  p.startSizeMax = 0.25f;
  p.startColor = {0.7f, 0.68f, 0.64f, 0.6f};
  p.endColor = {0.5f, 0.5f, 0.5f, 0};
  p.endSizeFactor = 4;
  p.shapeAngle = 8;
  p.additiveBlend = false;
  GameObject& flame = world.CreateObject("Exhaust", &o);
  ParticleSystem& f = flame.AddComponent<ParticleSystem>();
  f.emissionRate = 60;
  f.startLifetimeMin = 0.05f;
  f.startLifetimeMax = 0.12f;
  f.startSpeedMin = 2;
  f.startSpeedMax = 4;
  f.startSizeMin = 0.12f;
  f.startSizeMax = 0.2f;
  f.startColor = {1, 0.8f, 0.4f, 1};
  f.endColor = {1, 0.3f, 0.05f, 0};
  Light& light = flame.AddComponent<Light>();
  light.color = {1, 0.6f, 0.3f, 1};
  light.intensity = 1.5f;
  light.range = 4;
}

// The model points along +z, the direction the trail assumes as forward. Each part carries its own
// colour, and the white material leaves those colours untinted.
GameObject& Rocket(World& world, const ExplosiveTemplates& t) {
  GameObject& o = world.CreateTemplate("Rocket");
  auto body = MeshBuilder::Cylinder(0.045f, 0.5f, 8);
  const Vector2 nose[] = {{0.045f, 0}, {0.035f, 0.08f}, {0.0f, 0.16f}};
  auto tip = MeshBuilder::Lathe(nose, 8);
  auto fin = MeshBuilder::Box({0.005f, 0.08f, 0.1f});
  const Quaternion along = Quaternion::Euler(90, 0, 0);  // the lathe's y axis onto z
  // The nose sits at 0.25, half the body's length of 0.5, so it meets the front end of the
  // cylinder.
  std::vector<MeshBuilder::Part> parts{{body.get(), Matrix4x4::TRS({0, 0, 0}, along, {1, 1, 1}), Color{0.3f, 0.36f, 0.2f}},
                                       {tip.get(), Matrix4x4::TRS({0, 0, 0.25f}, along, {1, 1, 1}), Color{0.55f, 0.5f, 0.35f}}};
  for (int i = 0; i < 4; ++i)
    parts.push_back({fin.get(), Matrix4x4::TRS(Quaternion::Euler(0, 0, 90.0f * static_cast<float>(i)) * Vector3{0, 0.06f, -0.2f},
                                               Quaternion::Euler(0, 0, 90.0f * static_cast<float>(i)), {1, 1, 1}),
                     Color{0.2f, 0.22f, 0.18f}});
  AddMesh(o, MeshBuilder::Merge(parts), Material::Make("RocketPaint", Color::White(), TexturePattern::Metal));
  o.AddComponent<SphereCollider>().radius = 0.06f;
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  rb.mass = 2;
  // Without gravity the rocket flies straight, unlike the launcher shell, which keeps it and
  // drops.
  rb.useGravity = false;
  Trail(world, o, -0.3f);
  Sound(o, "rocket", true, 0.7f);
  auto& script = o.AddComponent<game::ProjectileScript>();
  SetTemplates(script, t);
  return o;
}

GameObject& LauncherShell(World& world, const ExplosiveTemplates& t) {
  GameObject& o = world.CreateTemplate("LauncherShell");
  // Pairs of radius and height along the axis. The profile begins and ends at radius 0, which
  // closes the shell at both ends.
  const Vector2 profile[] = {{0.0f, -0.05f}, {0.02f, -0.05f}, {0.02f, 0.02f}, {0.016f, 0.05f}, {0.0f, 0.06f}};
  auto shell = MeshBuilder::Lathe(profile, 8);
  const MeshBuilder::Part part{shell.get(), Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(90, 0, 0), {1, 1, 1})};
  AddMesh(o, MeshBuilder::Merge({&part, 1}), Material::Make("ShellBrass", Color{0.72f, 0.58f, 0.25f}, TexturePattern::Metal));
  o.AddComponent<SphereCollider>().radius = 0.03f;
  // The launch speed depends on this mass as well as on script.force, so the two have to be tuned
  // together.
  o.AddComponent<Rigidbody>().mass = 0.25f;
  auto& script = o.AddComponent<game::ProjectileScript>();
  SetTemplates(script, t);
  script.force = 500;  // about 40 m/s, falling in an arc
  script.radius = 10;
  script.power = 300;
  return o;
}

// Shared by the hand, smoke and flash grenades. It sets up an ordinary explosive grenade with a 3
// second timer; BuildExplosives then changes the script of the other two.
GameObject& Grenade(World& world, const ExplosiveTemplates& t, const char* name, Color paint) {
  GameObject& o = world.CreateTemplate(name);
  auto body = MeshBuilder::Sphere(0.05f, 6, 10);
  auto cap = MeshBuilder::Cylinder(0.018f, 0.03f, 6);
  auto lever = MeshBuilder::Box({0.012f, 0.07f, 0.004f});
  // The body is stretched by 1.2, so its radius of 0.05 becomes 0.06 in height, which the sphere
  // collider matches.
  std::vector<MeshBuilder::Part> parts{{body.get(), Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {1, 1.2f, 1}), paint},
                                       {cap.get(), Matrix4x4::TRS({0, 0.065f, 0}, Quaternion::Identity(), {1, 1, 1}), Color{0.5f, 0.5f, 0.5f}},
                                       {lever.get(), Matrix4x4::TRS({0.02f, 0.04f, 0}, Quaternion::Euler(0, 0, -15), {1, 1, 1}), Color{0.45f, 0.45f, 0.42f}}};
  AddMesh(o, MeshBuilder::Merge(parts), Material::Make(std::string(name) + "Paint", Color::White(), TexturePattern::Metal));
  o.AddComponent<SphereCollider>().radius = 0.06f;
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  // The throw force gives 4 to 10 m/s: a lob across a room, slow enough
  // that no floor or wall is crossed within one physics step.
  rb.mass = 1.8f;
  rb.drag = 0.2f;
  rb.angularDrag = 0.5f;
  // Silent at the start; the script gets this source together with the clips to choose from on
  // impact.
  AudioSource& bounce = Sound(o, "impact_concrete", false, 0.6f);
  auto& script = o.AddComponent<game::GrenadeScript>();
  SetTemplates(script, t);
  script.audioSource = &bounce;
  script.impactConcreteSound = {LoadClip("impact_concrete"), LoadClip("impact_metal")};
  script.impactWoodSound = {LoadClip("impact_wood")};
  script.impactDirtSound = {LoadClip("impact_dirt")};
  script.grenadeTimer = 3;
  return o;
}

}  // namespace

// The order matters: the blasts fill t first, then the projectiles and grenades read it. Building
// a rocket before the blasts would leave its explosion templates unset.
ExplosiveTemplates BuildExplosives(World& world) {
  ExplosiveTemplates t;
  t.metalBlast = &Blast(world, "MetalBlast", "Metal", 1, true);
  t.concreteBlast = &Blast(world, "ConcreteBlast", "Concrete", 1, true);
  t.woodBlast = &Blast(world, "WoodBlast", "Wood", 1, true);
  t.dirtBlast = &Blast(world, "DirtBlast", "Dirt", 1, true);
  t.enemyBlast = &Blast(world, "EnemyBlast", "Enemy", 1, true);
  t.flashBlast = &FlashBlast(world);

  GameObject& root = world.CreateObject("Explosives");
  // Pooled templates stay inactive, so that their copies wake only when taken.
  GameObject& barrelBlast = Blast(world, "BarrelBlast", "Metal", 1.2f, false);
  GameObject& barrelWreck = BarrelWreck(world);
  GameObject& tankWreck = TankWreck(world);
  // Has to happen before PoolOf, since the pools take their copies from these objects.
  for (GameObject* pooled : {&barrelBlast, &barrelWreck, &tankWreck}) pooled->SetActive(false);
  PoolOf(world, root, "ExplosionPool", barrelBlast, 3);
  PoolOf(world, root, "BarrelWreckPool", barrelWreck, 2);
  PoolOf(world, root, "GasTankWreckPool", tankWreck, 1);

  t.rocket = &Rocket(world, t);
  t.launcherShell = &LauncherShell(world, t);
  t.handGrenade = &Grenade(world, t, "HandGrenade", Color{0.28f, 0.34f, 0.2f});
  t.smokeGrenade = &Grenade(world, t, "SmokeGrenade", Color{0.5f, 0.52f, 0.55f});
  {
    // Grenade has already added this script, so it is fetched and adjusted here rather than added
    // again.
    auto& smoke = *t.smokeGrenade->GetComponent<game::GrenadeScript>();
    smoke.isSmokeGrenade = true;
    smoke.startSmokeTime = 1.5f;
    smoke.stopSmokeTime = 14;
    smoke.destroyTimer = 6;
    GameObject& cloud = world.CreateObject("SmokeCloud", t.smokeGrenade);
    cloud.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    ParticleSystem& p = cloud.AddComponent<ParticleSystem>();
    // The cloud must not start with the throw; the script receives the particle system below and
    // has its own start and stop times.
    p.playOnAwake = false;
    p.emissionRate = 30;
    // Thirty particles a second living at most 7 seconds make about 210 at once, well under this
    // limit.
    p.maxParticles = 600;
    p.startLifetimeMin = 4;
    p.startLifetimeMax = 7;
    p.startSpeedMin = 0.5f;
    p.startSpeedMax = 1.6f;
    p.startSizeMin = 0.8f;
    p.startSizeMax = 1.6f;
    p.startColor = {0.78f, 0.8f, 0.8f, 0.7f};
    p.endColor = {0.7f, 0.72f, 0.72f, 0};
    p.endSizeFactor = 3.5f;
    p.drag = 0.6f;
    p.gravityModifier = -0.01f;
    p.shapeAngle = 50;
    p.additiveBlend = false;
    smoke.smokeParticles = &p;
  }
  t.flashGrenade = &Grenade(world, t, "FlashGrenade", Color{0.2f, 0.3f, 0.55f});
  {
    auto& flash = *t.flashGrenade->GetComponent<game::GrenadeScript>();
    flash.isFlashbang = true;
    flash.damage = 10;  // it stuns rather than kills
    flash.grenadeTimer = 2;
    // Overwrites the five blasts that SetTemplates assigned, so a flash grenade gives the same
    // white burst on whatever surface it lies.
    flash.explosionMetalTemplate = flash.explosionConcreteTemplate = flash.explosionWoodTemplate =
        flash.explosionDirtTemplate = flash.explosionEnemyTemplate = t.flashBlast;
  }

  GameObject& mag = world.CreateTemplate("DroppedMagazine");
  AddMesh(mag, MeshBuilder::Box({0.03f, 0.16f, 0.06f}), Material::Make("MagSteel", Color{0.16f, 0.16f, 0.17f}, TexturePattern::Metal));
  mag.AddComponent<BoxCollider>().size = {0.03f, 0.16f, 0.06f};
  mag.AddComponent<Rigidbody>().mass = 0.3f;
  // Not played on awake, because the clink belongs to a landing; the script gets the source below.
  auto& clink = Sound(mag, "casing", false, 0.5f);
  auto& magScript = mag.AddComponent<game::MagScript>();
  magScript.audioSource = &clink;
  t.magazine = &mag;
  return t;
}

namespace {

// The check makes a repeated call harmless, for example when ArmExplosives later walks over a
// barrel that BuildBarrel has armed.
void ArmBarrel(World&, GameObject& o) {
  if (!o.GetComponent<game::ExplosiveBarrelScript>()) o.AddComponent<game::ExplosiveBarrelScript>();
}

void ArmGasTank(World& world, GameObject& o) {
  // The script stands for the whole kit: it is added last, and its presence means the flame,
  // smoke, light and sounds exist too. Without this return a second pass would duplicate them.
  if (o.GetComponent<game::GasTankScript>()) return;
  // A tank that already has a body keeps its own mass and damping.
  if (!o.GetComponent<Rigidbody>()) {
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.mass = 12;
    rb.angularDrag = 1;
  }
  GameObject& nozzle = world.CreateObject("Flame", &o);
  nozzle.transform().SetLocalPosition({0, 0.6f, 0});
  nozzle.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // out of the valve, along the tank's up
  ParticleSystem& flame = nozzle.AddComponent<ParticleSystem>();
  // An armed tank shows and sounds like an ordinary one: flame and smoke do not play, the light is
  // at 0 and the hiss is silent. The script holds references to them so it can start them.
  flame.playOnAwake = false;
  flame.emissionRate = 90;
  flame.startLifetimeMin = 0.15f;
  flame.startLifetimeMax = 0.35f;
  flame.startSpeedMin = 3;
  flame.startSpeedMax = 6;
  flame.startSizeMin = 0.15f;
  flame.startSizeMax = 0.3f;
  flame.startColor = {0.6f, 0.75f, 1, 1};  // a gas flame, blue at the jet
  flame.endColor = {1, 0.45f, 0.1f, 0};
  flame.endSizeFactor = 2.5f;
  flame.shapeAngle = 10;
  GameObject& fume = world.CreateObject("Smoke", &nozzle);
  ParticleSystem& smoke = fume.AddComponent<ParticleSystem>();
  smoke.playOnAwake = false;
  smoke.emissionRate = 25;
  smoke.startLifetimeMin = 1;
  smoke.startLifetimeMax = 2;
  smoke.startSpeedMin = 1;
  smoke.startSpeedMax = 2;
  smoke.startSizeMin = 0.3f;
  smoke.startSizeMax = 0.6f;
  smoke.startColor = {0.2f, 0.2f, 0.2f, 0.6f};
  smoke.endColor = {0.3f, 0.3f, 0.3f, 0};
  smoke.endSizeFactor = 3;
  smoke.additiveBlend = false;
  Light& light = nozzle.AddComponent<Light>();
  light.color = {1, 0.6f, 0.3f, 1};
  light.range = 6;
  light.intensity = 0;
  AudioSource& hiss = Sound(o, "flamethrower_loop", false, 0.8f);
  hiss.loop = true;
  // A second source on a child: one component of a type per object is found first.
  GameObject& shell = world.CreateObject("Shell", &o);
  AudioSource& clank = Sound(shell, "impact_metal", false, 0.7f);
  auto& script = o.AddComponent<game::GasTankScript>();
  script.lightObject = &light;
  script.flameParticles = &flame;
  script.smokeParticles = &smoke;
  script.flameSound = &hiss;
  script.impactSound = &clank;
}

// Depth first over the whole tree, the root included. Objects are recognised by tag alone, so an
// untagged barrel is passed over.
void ArmTree(World& world, GameObject& o) {
  if (o.CompareTag("ExplosiveBarrel")) ArmBarrel(world, o);
  if (o.CompareTag("GasTank")) ArmGasTank(world, o);
  // A copy of the list, so that objects created while arming cannot disturb the loop. It is taken
  // after this object was armed and therefore includes the children just added.
  std::vector<Transform*> children = o.transform().children();
  for (Transform* child : children) ArmTree(world, child->gameObject());
}

}  // namespace

void ArmExplosives(World& world, GameObject& root) { ArmTree(world, root); }

GameObject& BuildBarrel(World& world, GameObject& parent, const std::string& name, Vector3 position) {
  GameObject& o = world.CreateObject(name, &parent);
  // The given position is the point on the floor in world space; the cylinder is 0.9 high and
  // centred on its origin, so half of that lifts it to stand there.
  o.transform().SetPosition(position + Vector3{0, 0.45f, 0});
  o.SetTag("ExplosiveBarrel");
  AddMesh(o, MeshBuilder::Cylinder(0.3f, 0.9f, 12), Material::Make("BarrelRed", Color{0.62f, 0.14f, 0.08f}, TexturePattern::Metal));
  auto rim = MeshBuilder::Cylinder(0.31f, 0.05f, 12);
  std::vector<MeshBuilder::Part> parts;
  // Two hoops near the ends and two between them, merged into one mesh on a child because they
  // need a different material from the red body.
  for (float y : {-0.42f, -0.15f, 0.15f, 0.42f})
    parts.push_back({rim.get(), Matrix4x4::TRS({0, y, 0}, Quaternion::Identity(), {1, 1, 1})});
  GameObject& rims = world.CreateObject("Rims", &o);
  AddMesh(rims, MeshBuilder::Merge(parts), Material::Make("BarrelRims", Color{0.25f, 0.25f, 0.27f}, TexturePattern::Metal));
  o.AddComponent<BoxCollider>().size = {0.6f, 0.9f, 0.6f};
  ArmBarrel(world, o);
  return o;
}

GameObject& BuildGasTank(World& world, GameObject& parent, const std::string& name, Vector3 position) {
  GameObject& o = world.CreateObject(name, &parent);
  // Half the capsule's height of 1.0, so the tank stands on the given point.
  o.transform().SetPosition(position + Vector3{0, 0.5f, 0});
  o.SetTag("GasTank");
  AddMesh(o, MeshBuilder::Capsule(0.17f, 1.0f, 10), Material::Make("TankYellow", Color{0.85f, 0.65f, 0.1f}, TexturePattern::Metal));
  GameObject& valve = world.CreateObject("Valve", &o);
  valve.transform().SetLocalPosition({0, 0.55f, 0});
  AddMesh(valve, MeshBuilder::Cylinder(0.05f, 0.12f, 6), Material::Make("Brass", Color{0.7f, 0.55f, 0.2f}, TexturePattern::Metal));
  o.AddComponent<BoxCollider>().size = {0.34f, 1.0f, 0.34f};
  // Also adds the Rigidbody, so the tank can be pushed and thrown, whereas BuildBarrel adds none.
  // The flame starts at 0.6, near the top of the valve, which is centred at 0.55 and 0.12 high.
  ArmGasTank(world, o);
  return o;
}

void BuildFlashbangEffect(World& world, const PlayerRig& rig, GameObject& canvas) {
  // The effect script sits on the player, so without one nothing is built, not even the overlay.
  if (!rig.player) return;
  GameObject& white = world.CreateObject("FlashbangImage", &canvas);
  white.AddComponent<UiRect>().Stretch();
  white.AddComponent<Image>().color = Color{1, 1, 0.97f, 1};
  CanvasGroup& group = white.AddComponent<CanvasGroup>();
  // The overlay covers the whole canvas for good, so it starts fully transparent and lets clicks
  // through; otherwise it would block the buttons beneath it.
  group.SetAlpha(0);
  group.interactable = false;
  group.blocksRaycasts = false;
  // Stays null when the rig has no camera or the object lacks the component, and is passed on to
  // the script as it is.
  Camera* camera = rig.camera ? rig.camera->GetComponent<Camera>() : nullptr;
  if (rig.camera) {
    if (!rig.camera->GetComponent<ImageEffects>()) rig.camera->AddComponent<ImageEffects>();
    // Only a zone added here is switched off; one that the camera already had keeps its state.
    if (!rig.camera->GetComponent<AudioReverbZone>()) rig.camera->AddComponent<AudioReverbZone>().SetEnabled(false);
  }
  GameObject& ears = world.CreateObject("FlashbangAudio", rig.player);
  AudioSource& ring = ears.AddComponent<AudioSource>();
  ring.clip = LoadClip("explosion");
  // The explosion clip at nearly double speed stands in for the ringing in the ears.
  ring.SetPitch(1.8f);
  auto& effect = rig.player->AddComponent<game::FlashbangEffectScript>();
  effect.effectCamera = camera;
  effect.flashbangAudio = &ring;
  effect.flashbangImage = &group;
}

}  // namespace content
