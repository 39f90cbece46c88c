/*
 * Turns hits and deaths into flat quads on the scenery. BloodImpact and BloodOnDeath find the
 * running pool through Current(), Splatter or Pool cast rays from the body, SurfaceAlong filters
 * what they meet and Place lays the mark. Marks live in marks_, which grows on demand up to
 * maxDecals and is then cycled by next_, while OnUpdate fades and hides the old ones. With no
 * BloodDecals in the scene, Current() is null and both callers do nothing.
 */
#include "content/BloodDecals.h"

#include <algorithm>
#include <memory>

#include "enemies/DamageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using namespace platform;

namespace {

const Color Blood{0.36f, 0.02f, 0.02f, 1};

// A unit quad facing +z, with its back face too, so it shows whichever way
// the winding runs; a mark lies flat on its surface.
std::shared_ptr<Mesh> MarkMesh() {
  // Built on the first call and shared by the marks, which differ through their transform and
  // material instead.
  static std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    const Vector3 a{-0.5f, 0.5f, 0}, b{0.5f, 0.5f, 0}, c{0.5f, -0.5f, 0}, d{-0.5f, -0.5f, 0};
    m->AddQuad(a, b, c, d);
    m->AddQuad(d, c, b, a);
    m->RecalculateBounds();
    return m;
  }();
  return mesh;
}

// Only the house itself takes marks: no zombie, player, plank, door blocker
// or loose body that would carry a mark away.
bool TakesMarks(const RaycastHit& hit) {
  // A mark is parented to the decal object, not to what was hit, so on a moving body it would be
  // left hanging in the air.
  if (!hit.collider || hit.collider->isTrigger || hit.rigidbody || !hit.gameObject) return false;
  for (const char* tag : {"Enemy", "EnemyHead", "Player", "Plank", "Door"})
    if (hit.gameObject->CompareTag(tag)) return false;
  return true;
}

}  // namespace

BloodDecals* BloodDecals::Current() { return current_.Get(); }

// A xorshift step, then the low 24 bits scaled onto low..high, both ends included. The state must
// not be zero, because xorshift would then return zero for ever.
float BloodDecals::Uniform(float low, float high) {
  spin_ ^= spin_ << 13;
  spin_ ^= spin_ >> 17;
  spin_ ^= spin_ << 5;
  return low + (high - low) * static_cast<float>(spin_ & 0xffffffu) / static_cast<float>(0xffffffu);
}

void BloodDecals::OnCreate() { current_ = this; }

// Cleared only if it still points here: a newer instance may have registered itself before this
// one goes.
void BloodDecals::OnDestroy() {
  if (current_.Get() == this) current_ = nullptr;
}

// Adds one hidden mark. It gets its own material because OnUpdate fades the alpha of one mark
// without touching the others.
void BloodDecals::Grow() {
  Mark mark;
  GameObject& o = gameObject().world().CreateObject("BloodMark", &gameObject());
  mark.material = Material::Make("BloodMark", Blood, TexturePattern::BloodSplat);
  mark.material->blend = BlendMode::Alpha;
  mark.material->castsShadows = false;
  AddMesh(o, MarkMesh(), mark.material).castShadows = false;
  o.SetActive(false);
  mark.object = Ref<GameObject>(&o);
  marks_.push_back(std::move(mark));
}

void BloodDecals::Place(Vector3 point, Vector3 normal, float size) {
  if (maxDecals <= 0 || normal.SqrMagnitude() < 1e-6f) return;
  // With maxDecals at 48, the 48th mark takes index 47 and leaves next_ at 48; the 49th finds the
  // list full, wraps to 0 and reuses the oldest. Lowering maxDecals later does not shrink the
  // list.
  if (marks_.size() < static_cast<size_t>(maxDecals)) {
    Grow();
    next_ = marks_.size() - 1;
  } else {
    next_ %= marks_.size();
  }
  // Taken after Grow, whose push_back may move the marks in memory.
  Mark& mark = marks_[next_++];
  GameObject* o = mark.object.Get();
  if (!o) return;
  const Vector3 n = normal.Normalized();
  // Lifted a few millimetres off the surface so it never fights the wall for depth.
  o->transform().SetPosition(point + n * 0.006f);
  // The right-hand turn applies first: a random spin in the quad's own plane, then the tilt onto
  // the normal.
  o->transform().SetRotation(Quaternion::FromToRotation({0, 0, 1}, n) *
                             Quaternion::AngleAxis(Uniform(0.0f, 360.0f), {0, 0, 1}));
  o->transform().SetLocalScale({size, size, 1});
  // Restores the full alpha that fading took from a reused mark.
  mark.material->baseColor = Blood;
  mark.born = Time::time();
  o->SetActive(true);
  ++placed;
}

// Takes the first acceptable hit in the order RaycastAll returns them, passing through bodies and
// triggers. On false, point and normal are left unset.
bool BloodDecals::SurfaceAlong(Vector3 from, Vector3 direction, float distance, Vector3& point,
                               Vector3& normal) const {
  if (direction.SqrMagnitude() < 1e-6f) return false;
  for (const RaycastHit& hit : Physics::RaycastAll(from, direction.Normalized(), distance)) {
    if (!TakesMarks(hit)) continue;
    point = hit.point;
    normal = hit.normal;
    return true;
  }
  return false;
}

// The two rays are independent, so a shot into the open can still leave the drop below.
void BloodDecals::Splatter(Vector3 point, Vector3 direction) {
  Vector3 at, normal;
  if (SurfaceAlong(point, direction, reach, at, normal)) Place(at, normal, Uniform(0.35f, 0.65f));
  if (SurfaceAlong(point, {0, -1, 0}, 3, at, normal)) Place(at, normal, Uniform(0.2f, 0.35f));
}

// The ray starts 0.3 above the point so that a body lying on the floor does not start it inside
// the surface; it reaches 2.7 below.
void BloodDecals::Pool(Vector3 point) {
  Vector3 at, normal;
  if (SurfaceAlong(point + Vector3{0, 0.3f, 0}, {0, -1, 0}, 3, at, normal)) Place(at, normal, Uniform(0.9f, 1.3f));
}

int BloodDecals::ActiveCount() const {
  int count = 0;
  for (const Mark& mark : marks_)
    if (mark.object && mark.object->activeSelf()) ++count;
  return count;
}

void BloodDecals::OnUpdate() {
  const double now = Time::time();
  for (Mark& mark : marks_) {
    GameObject* o = mark.object.Get();
    if (!o || !o->activeSelf()) continue;
    const double age = now - mark.born;
    if (age >= lifetime) {
      o->SetActive(false);
      continue;
    }
    const double left = lifetime - age;
    // With a lifetime of 30 and a fade of 6, a mark aged 27 has 3 seconds left and shows at alpha
    // 0.5. A fade of zero avoids the division and keeps it opaque to the end.
    mark.material->baseColor.a = fadeSeconds > 0 ? static_cast<float>(std::min(1.0, left / fadeSeconds)) : 1.0f;
  }
}

void BloodDecals::Reflect(Reflector<BloodDecals>& r) {
  r.Field("maxDecals", &BloodDecals::maxDecals)
      .Field("lifetime", &BloodDecals::lifetime)
      .Field("fadeSeconds", &BloodDecals::fadeSeconds)
      .Field("reach", &BloodDecals::reach)
      .Field("placed", &BloodDecals::placed)
      .Property("activeCount", &BloodDecals::ActiveCount)
      .Op("Splatter", &BloodDecals::Splatter)
      .Op("Pool", &BloodDecals::Pool);
}

void BloodImpact::OnCreate() {
  // The impact faces along the hit normal, back towards the shooter.
  if (BloodDecals* decals = BloodDecals::Current())
    decals->Splatter(transform().position(), transform().rotation() * Vector3{0, 0, -1});
}

// Acts on the change from alive to dead, so one death gives one pool; wasDead follows isDead back
// down, so a revived zombie can bleed again.
void BloodOnDeath::OnUpdate() {
  const auto* health = GetComponent<game::DamageManager>();
  if (!health) return;
  if (health->isDead && !wasDead)
    if (BloodDecals* decals = BloodDecals::Current()) decals->Pool(transform().position());
  wasDead = health->isDead;
}

void BloodOnDeath::Reflect(Reflector<BloodOnDeath>& r) { r.Field("wasDead", &BloodOnDeath::wasDead); }

void DressBloodImpact(GameObject& impact) {
  for (Transform* child : impact.transform().children())
    if (child->gameObject().name() == "Mark") child->gameObject().SetActive(false);
  if (auto* spray = impact.GetComponent<ParticleSystem>()) {
    spray->bursts = {{0.0f, 14}};
    spray->startSpeedMin = 1.0f;
    spray->startSpeedMax = 2.6f;
    spray->startSizeMin = 0.025f;
    spray->startSizeMax = 0.06f;
    spray->startColor = Color{0.5f, 0.03f, 0.03f, 1};
    spray->endColor = Color{0.3f, 0.01f, 0.01f, 0};
    spray->gravityModifier = 1.2f;
  }
  if (!impact.GetComponent<BloodImpact>()) impact.AddComponent<BloodImpact>();
}

BloodDecals& BuildBloodDecals(World& world) {
  return world.CreateObject("BloodDecals").AddComponent<BloodDecals>();
}

}  // namespace content
