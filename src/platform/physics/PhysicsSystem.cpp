// The physics system on Bullet. Every collider has an entry; static colliders,
// triggers and character capsules own a Bullet collision object, while the
// solid colliders of a rigid body are children of that body's compound shape.
// Components hold only numeric handles into these tables.

#include "platform/physics/PhysicsSystem.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Guard.h"
#include "platform/physics/Joints.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriangleTree.h"

namespace platform {

namespace {

btVector3 B(Vector3 v) { return {v.x, v.y, v.z}; }
// The casts narrow btScalar, which is double in a double-precision Bullet build, to the engine's
// float.
Vector3 V(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion BQ(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Q(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

// Longest ray or sweep handed to the solver; "infinite" casts stop here.
constexpr float MaxCastDistance = 10000.0f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// One key for an unordered pair: the smaller id goes in the high half. Ids 7 and 3 give (3 << 32)
// | 7 in either order, so a contact matches itself from step to step even if Bullet swaps its two
// sides. ExitPairsOf and CollectEvents take the key apart again.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

// Counts the ancestors: 0 for a root, 2 for a grandchild. Add stores the result in the body's
// entry, and WriteBack sorts by it.
int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

}  // namespace

namespace physics_internal {

// What a Bullet object stands for; its user pointer points at one of these.
struct Owner {
  // Chooses the cast back from the user pointer: BodyEntry when set, ColliderEntry otherwise. The
  // pointer must be stored as an Owner*, because it is read back through void* as one.
  bool isBody = false;
  bool trigger = false;  // a trigger collider's own object
  bool mover = false;    // moves by itself: a body, a character, a trigger on a body
  bool dynamic = false;  // simulated by the solver
  int layer = 0;
  // A body with children on layers 3 and 8 holds 0x108. That suffices for the first, coarse mask
  // test; the collectors then test the layer of the single child that was hit.
  uint32_t layerBits = 0;  // layers of the colliders inside (bodies: of every child)
  bool rayTree = false;    // rays test our own triangle tree instead of the solver's
};

struct BodyEntry;

// Owns everything Bullet needs for one collider. Either `object` is set and the collider stands in
// the world by itself, or the entry is listed in its body's `children` and `shape` hangs in that
// body's compound. Bullet keeps bare pointers to these parts, so they must leave the world before
// they are replaced or freed.
struct ColliderEntry : Owner {
  uint32_t id = 0;
  Ref<Collider> ref;
  bool character = false;
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  // Vertices with the scale already applied, three numbers each. Bullet's triangle array reads
  // this vector and `meshIndices` in place, so neither may change while a shape built on them is
  // in use.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btCollisionObject> object;  // own object; null while a body child
  std::unique_ptr<TriangleTree> tree;         // static meshes: the tree rays walk
  BodyEntry* body = nullptr;                   // the body it moves with, if registered
  uint64_t version = 0;                        // transform version last handed to Bullet
  std::array<float, 23> signature{};            // shape values last built, to notice edits
  // The object's world scale and the transform version it was read at: a scale
  // changes only with the version, so an unmoved collider skips the walk up.
  uint64_t scaleVersion = 0;
  Vector3 scale;
};

// The values a collider's Bullet shape is built from (a mesh by its sizes and end vertices).
std::array<float, 23> ShapeSignature(const Collider& collider, ColliderEntry& entry) {
  // Sync compares the result with the signature stored at the last build; a difference means a
  // rebuild. The scale is part of it, since Bullet shapes are built at world scale.
  ColliderShape s = collider.shape();
  const uint64_t version = collider.transform().version();
  if (version != entry.scaleVersion) {
    entry.scale = collider.transform().lossyScale();
    entry.scaleVersion = version;
  }
  const Vector3 scale = entry.scale;
  std::array<float, 23> out{float(int(s.kind)), s.size.x, s.size.y, s.size.z, s.radius, s.height, float(s.direction),
                            scale.x, scale.y, scale.z, collider.isTrigger ? 1.0f : 0.0f, s.convex ? 1.0f : 0.0f,
                            s.center.x, s.center.y, s.center.z};
  // Slots 15 to 22 stay zero for the other kinds. Comparing two sizes and two vertices keeps the
  // per-step check cheap however large the mesh is, but a change to a vertex in the middle goes
  // unnoticed, hence the explicit Refresh().
  if (s.kind == ColliderShape::Kind::Mesh && s.vertices && s.triangles) {
    out[15] = float(s.vertices->size());
    out[16] = float(s.triangles->size());
    if (!s.vertices->empty()) {
      const Vector3 first = s.vertices->front(), last = s.vertices->back();
      out[17] = first.x, out[18] = first.y, out[19] = first.z;
      out[20] = last.x, out[21] = last.y, out[22] = last.z;
    }
  }
  return out;
}

// Owns the Bullet body and the compound that holds its solid colliders. The btRigidBody lives as
// long as the entry, while the compound is replaced by each RebuildBody; that is why constraints
// can keep pointing at the body through a rebuild.
struct BodyEntry : Owner {
  uint32_t id = 0;
  Ref<Rigidbody> ref;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  // Bullet reports a hit on a compound by child index, and Resolve and Contains use that index in
  // this vector, so the order must match the order in which RebuildBody adds the shapes.
  std::vector<ColliderEntry*> children;  // in compound order
  std::vector<ColliderEntry*> triggers;  // trigger colliders that move with it
  uint64_t version = 0;
  int depth = 0;
  // Values last applied, to notice field changes.
  float mass = -1;
  bool kinematic = false;
  bool useGravity = true;
  float drag = -1, angularDrag = -1;
  // Must follow every addRigidBody and removeRigidBody made on entering or leaving: the removals
  // and the sorting into bodiesIn and bodiesOut rely on it.
  bool inWorld = false;
  int shapes = 0;  // children of the compound as last built
  // The last kinematic save's inputs and results (see StepWorld).
  struct {
    bool still = false;  // the body stood where the save before had left it
    btScalar step = 0;
    btTransform at;
    btVector3 linear, angular;
  } saved;
};

// Outlives its constraint: `constraint` is null while a body is missing or out of the dynamics
// world, and TryBuildJoint fills it in later.
struct JointEntry {
  uint32_t id = 0;
  Ref<Joint> ref;
  std::unique_ptr<btTypedConstraint> constraint;
  // Entry ids of the two bodies at the last build, so that DropJointsOf can find the constraint. A
  // bodyB of 0 means the fixed world; ids start at 1, so it matches no body.
  uint32_t bodyA = 0, bodyB = 0;
  bool parked = false;  // waits for a body that is out of the dynamics world
};

namespace {

// Compares the x, y and z bytes and leaves out the fourth, unused float. Bytes are stricter than
// ==: 0 and -0 count as different, which at worst costs one save that could have been skipped.
bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool SameBits(const btTransform& a, const btTransform& b) {
  return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
         SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

}  // namespace

// Bullet works out every kinematic body's velocity before each step, from where
// the body was to where it is. A body that stands still (a kinematic door or
// prop that is not being moved) gets the same answer from the
// same values every step, so a save whose inputs and held results are exactly
// those of the last one is skipped.
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  // Takes the place of Bullet's own loop over kinematic bodies. A body that moves, or that has
  // just stopped, goes through Bullet's saveKinematicState; a body at rest is skipped from its
  // second identical save on.
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
      if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
      auto* owner = static_cast<Owner*>(body->getUserPointer());
      // The shortcut needs a BodyEntry to remember values in and a pose that nothing else
      // supplies. Where that does not hold, Bullet's method is called as usual.
      if (timeStep == 0 || body->getMotionState() || !owner || !owner->isBody) {
        body->saveKinematicState(timeStep);
        continue;
      }
      auto& saved = static_cast<BodyEntry*>(owner)->saved;
      const btTransform& at = body->getWorldTransform();
      // Read before the save, because the save moves the interpolation transform up to the current
      // one and would make this true for a moving body too.
      const bool still = SameBits(body->getInterpolationWorldTransform(), at);
      // Both this save and the last must have found the body still. Say it moves before step 1 and
      // then stops: step 1 gives a velocity, step 2 is still but has to run to bring the velocity
      // to zero, and step 3 can be skipped. The velocity comparisons catch a velocity set from
      // outside in between.
      if (still && saved.still && saved.step == timeStep && SameBits(at, saved.at) &&
          SameBits(body->getLinearVelocity(), saved.linear) && SameBits(body->getAngularVelocity(), saved.angular) &&
          SameBits(body->getInterpolationLinearVelocity(), saved.linear) &&
          SameBits(body->getInterpolationAngularVelocity(), saved.angular))
        continue;
      body->saveKinematicState(timeStep);
      saved.still = still;
      saved.step = timeStep;
      saved.at = at;
      saved.linear = body->getLinearVelocity();
      saved.angular = body->getAngularVelocity();
    }
  }
};

}  // namespace physics_internal

using namespace physics_internal;

// Holds the Bullet world and the tables of colliders, bodies and joints. The world is built from
// pointers to the four members above it, so they must be declared before it: they are then
// constructed first and destroyed last.
struct PhysicsSystem::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &configuration};

  struct LayerFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    // Bullet asks this when two bounding boxes start to overlap and keeps the resulting pair. A
    // later change of layer or of the matrix is therefore not seen until the object is removed and
    // added again, as Sync and IgnoreLayerCollision do.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<const Owner*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<const Owner*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      if (!a || !b || !impl->LayersCollide(a->layer, b->layer)) return false;
      // Triggers report only what moves; solid pairs matter only with a simulated body.
      if (a->trigger || b->trigger) return a->mover || b->mover;
      // Two solids of which neither is simulated, such as a kinematic door in a static wall, get
      // no pair and so no contacts.
      return a->dynamic || b->dynamic;
    }
  } filter;

  // Row a, bit b is set when layers a and b collide. IgnoreLayerCollision writes both rows, so the
  // order in which two layers are asked for does not matter.
  uint32_t collisionMatrix[32];
  // Colliders, bodies and joints draw from this one counter. It starts at 1 because a handle of 0
  // means "not registered".
  uint32_t nextId = 1;
  std::unordered_map<uint32_t, std::unique_ptr<ColliderEntry>> colliders;
  std::vector<ColliderEntry*> colliderList;  // see ColliderList
  // The cached lists hold bare pointers into the tables. Whoever adds or erases an entry must set
  // the matching flag, or the next walk would follow a pointer to a freed entry.
  bool colliderListStale = true;
  std::unordered_map<uint32_t, std::unique_ptr<BodyEntry>> bodies;
  // The bodies parents first (by depth, then id), kept until a body comes or goes.
  std::vector<BodyEntry*> writeOrder;
  bool writeOrderStale = true;
  // The bodies in the dynamics world and those out of it (kinematic ones
  // without shapes), in table order, kept until a body comes, goes, enters or
  // leaves: each step looks at the ones out of the world only to see whether
  // they were let go.
  std::vector<BodyEntry*> bodiesIn, bodiesOut;
  bool bodyListsStale = true;
  std::unordered_map<uint32_t, std::unique_ptr<JointEntry>> joints;
  // Every joint had its constraint, or waited for a body out of the dynamics
  // world, at the last look; none came or lost one since and no body came in.
  bool jointsBuilt = false;
  // The entries whose triangle tree rays must walk. AddOwnObject appends and RemoveOwnObject
  // erases, so an entry has to lose its own object before it is freed.
  std::vector<ColliderEntry*> treeEntries;
  // Keys of the trigger pairs that touched at the last step. CollectEvents compares them with the
  // current ones to tell enter, stay and exit apart.
  std::unordered_set<uint64_t> triggerPairs;
  std::unordered_set<uint64_t> collisionPairs;
  // The frame whose transforms the queries have already been synced to. OnPhysicsStep puts it back
  // to -1, so the first cast after a step syncs again.
  int64_t syncedFrame = -1;
  World* ownerWorld = nullptr;
  PhysicsSystem* system = nullptr;

  Impl() {
    for (uint32_t& row : collisionMatrix) row = 0xFFFFFFFFu;
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet then refreshes the bounds of active objects only. Sleeping static objects cost
    // nothing per step, but code that moves one must call updateSingleAabb itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
  }

  // Everything leaves the world before it is freed: constraints first, because they refer to
  // bodies, then the bodies, then the colliders' own objects. The destructor of the world then
  // finds nothing that points at freed memory.
  ~Impl() {
    for (auto& [id, joint] : joints)
      if (joint->constraint) world.removeConstraint(joint->constraint.get());
    joints.clear();
    for (auto& [id, body] : bodies)
      if (body->inWorld) world.removeRigidBody(body->body.get());
    for (auto& [id, collider] : colliders)
      if (collider->object) world.removeCollisionObject(collider->object.get());
    colliders.clear();
    colliderListStale = true;
    bodies.clear();
    writeOrder.clear();
    writeOrderStale = true;
    bodyListsStale = true;
    // `filter` is declared after `world` and so is destroyed before it; the pair cache must not
    // keep a pointer to it.
    world.getPairCache()->setOverlapFilterCallback(nullptr);
  }

  // The masks keep the index and the shift inside 0 to 31 for whatever layer an object carries.
  // Layers 2 and 5 collide when bit 5 of row 2 is set.
  bool LayersCollide(int a, int b) const { return (collisionMatrix[a & 31] >> (b & 31)) & 1u; }

  ColliderEntry* FindCollider(uint32_t id) {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
  }
  BodyEntry* FindBody(uint32_t id) {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }
  // The entries of a component. A copy made by Instantiate carries its
  // original's handle, so the entry must also point back at the component.
  ColliderEntry* EntryOf(const Collider& collider) {
    ColliderEntry* e = FindCollider(collider.physicsHandle);
    return e && e->ref.Get() == &collider ? e : nullptr;
  }
  BodyEntry* EntryOf(const Rigidbody& rb) {
    BodyEntry* e = FindBody(rb.physicsHandle);
    return e && e->ref.Get() == &rb ? e : nullptr;
  }
  // Null both without a Rigidbody and with one that has no entry yet. In the second case the
  // collider starts as a static object, and Add(Rigidbody&) takes it over when the body is
  // registered.
  BodyEntry* RegisteredBodyOf(const Collider& collider) {
    Rigidbody* rb = collider.attachedRigidbody();
    return rb ? EntryOf(*rb) : nullptr;
  }

  // The collider a Bullet object (and child index, for bodies) stands for.
  ColliderEntry* Resolve(const btCollisionObject* object, int childIndex) {
    auto* owner = static_cast<Owner*>(object->getUserPointer());
    if (!owner) return nullptr;
    if (!owner->isBody) return static_cast<ColliderEntry*>(owner);
    auto* body = static_cast<BodyEntry*>(owner);
    if (body->children.empty()) return nullptr;
    // The collectors pass -1 when Bullet gives no child index. The first child then stands for the
    // whole body, which is exact for a body with one collider.
    if (childIndex < 0 || childIndex >= int(body->children.size())) childIndex = 0;
    return body->children[size_t(childIndex)];
  }

  // --- shapes --------------------------------------------------------------------

  // Builds the Bullet shape of a collider at its current scale. `hull` asks for a
  // convex shape (meshes on dynamic bodies).
  void BuildShape(ColliderEntry& entry, const Collider& collider, bool hull) {
    ColliderShape s = collider.shape();
    // Stored together with the build, so that Sync sees just the edits made after it.
    entry.signature = ShapeSignature(collider, entry);
    Vector3 scale = collider.transform().lossyScale();
    // Box, sphere and capsule sizes must not turn negative under a mirroring scale such as (-1, 1,
    // 1). Mesh vertices use the signed scale below, so a mirrored mesh really is mirrored.
    Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    entry.kind = s.kind;
    // AddOwnObject takes a set `meshInterface` to mean that a triangle mesh was built, so one left
    // from an earlier build must go.
    entry.meshInterface.reset();
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        // Bullet takes half sizes. A size of (2, 1, 4) at scale (1, 3, 0.5) gives (1, 1.5, 1). The
        // next line keeps each half at a thousandth or more, so a flat box still has some
        // thickness.
        Vector3 half = Vector3::Scale(s.size, absScale) * 0.5f;
        half = Vector3::Max(half, {0.001f, 0.001f, 0.001f});
        entry.shape = std::make_unique<btBoxShape>(B(half));
        break;
      }
      case ColliderShape::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        float r = std::max(0.001f, s.radius * std::max(absScale.x, std::max(absScale.y, absScale.z)));
        entry.shape = std::make_unique<btSphereShape>(r);
        break;
      }
      case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(s.direction, 0, 2);
        float axisScale = absScale[axis];
        // The radius follows the larger of the two scales across the axis, and the height follows
        // the scale along it. A direction outside 0 to 2 has been clamped to the nearest axis.
        float sideScale = axis == 0 ? MaxAbs(scale.y, scale.z) : (axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y));
        float r = std::max(0.001f, s.radius * sideScale);
        // Bullet's capsule height leaves out the caps, while ours includes them. Height 2 with
        // radius 0.5 leaves a cylinder of 1; height 0.8 with the same radius gives 0, which is a
        // plain sphere.
        float cylinder = std::max(0.0f, s.height * axisScale - 2 * r);
        if (axis == 0) entry.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2) entry.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else entry.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
      }
      case ColliderShape::Kind::Mesh: {
        // Refilling the arrays would pull the data from under a shape in use. The callers have
        // taken the object or the body out of the world by this point.
        entry.meshVertices.clear();
        entry.meshIndices.clear();
        const int count = s.vertices ? int(s.vertices->size()) : 0;
        if (s.vertices)
          for (Vector3 v : *s.vertices) {
            Vector3 p = Vector3::Scale(v, scale);
            entry.meshVertices.insert(entry.meshVertices.end(), {p.x, p.y, p.z});
          }
        if (s.triangles) {
          const auto& t = *s.triangles;
          // Leftover indices that do not make up a full triangle are ignored.
          for (size_t i = 0; i + 2 < t.size(); i += 3) {
            bool valid = true;
            // With 4 vertices, a triangle (0, 1, 4) is dropped. Bullet and the tree would use the
            // index unchecked and read past the end of the vertices.
            for (size_t k = 0; k < 3; ++k) valid = valid && t[i + k] >= 0 && t[i + k] < count;
            if (valid) entry.meshIndices.insert(entry.meshIndices.end(), {t[i], t[i + 1], t[i + 2]});
          }
        }
        if (hull || s.convex) {
          auto convex = std::make_unique<btConvexHullShape>();
          // Passing false puts off the recomputing of the bounds, which recalcLocalAabb does once
          // after the last point. A hull without vertices gets a single point at the origin, so
          // that its bounds are defined.
          for (size_t i = 0; i + 2 < entry.meshVertices.size(); i += 3)
            convex->addPoint(btVector3(entry.meshVertices[i], entry.meshVertices[i + 1], entry.meshVertices[i + 2]), false);
          if (entry.meshVertices.empty()) convex->addPoint(btVector3(0, 0, 0), false);
          convex->recalcLocalAabb();
          entry.shape = std::move(convex);
        } else if (entry.meshIndices.empty()) {
          entry.shape = std::make_unique<btEmptyShape>();
        } else {
          // Counts of triangles and vertices with their strides in bytes: three ints per triangle,
          // three btScalars per vertex. Bullet stores the pointers, not copies.
          entry.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
              int(entry.meshIndices.size() / 3), entry.meshIndices.data(), int(3 * sizeof(int)),
              int(entry.meshVertices.size() / 3), entry.meshVertices.data(), int(3 * sizeof(btScalar)));
          entry.shape = std::make_unique<btBvhTriangleMeshShape>(entry.meshInterface.get(), true);
        }
        break;
      }
    }
  }

  // World placement of a collider's shape: its object's position and rotation,
  // moved by the scaled centre. Character capsules never rotate.
  btTransform ShapeTransform(const Collider& collider, bool character) const {
    // Used for own objects as they stand, and by RebuildBody relative to the body. The result has
    // no scale, because BuildShape has already put it into the shape.
    const Transform& t = collider.transform();
    Vector3 scale = t.lossyScale();
    Quaternion rotation = character ? Quaternion::Identity() : t.rotation();
    Vector3 offset = Vector3::Scale(collider.center, scale);
    // The centre is not applied to meshes; their vertices are placed straight from the object's
    // origin.
    if (collider.shape().kind == ColliderShape::Kind::Mesh) offset = Vector3::Zero();
    // A centre of (0, 1, 0) at scale 2 lies two units along the object's own up axis. For a
    // character it lies two units along the world's up axis, however the object is turned. Move
    // computes the same offset.
    Vector3 position = t.position() + (character ? offset : rotation * offset);
    return btTransform(BQ(rotation), B(position));
  }

  btTransform BodyTransform(const Rigidbody& rb) const {
    const Transform& t = rb.transform();
    return btTransform(BQ(t.rotation()), B(t.position()));
  }

  // --- own objects -----------------------------------------------------------------

  void AddOwnObject(ColliderEntry& entry, Collider& collider) {
    // Own objects are not simulated, so a mesh can keep its triangles unless it asks for a hull
    // through `convex`.
    BuildShape(entry, collider, false);
    entry.object = std::make_unique<btCollisionObject>();
    entry.object->setCollisionShape(entry.shape.get());
    entry.object->setUserPointer(static_cast<Owner*>(&entry));
    entry.object->setWorldTransform(ShapeTransform(collider, entry.character));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (entry.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Movers are flagged kinematic instead of static, since they change place while the world
    // runs.
    if (entry.character || entry.mover) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    entry.object->setCollisionFlags(flags);
    // Static objects sleep so that the world does not refresh their bounds every
    // step; moved ones are refreshed by hand.
    entry.object->forceActivationState(entry.mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Bullet computes the bounds and enters the object in the broadphase here. Shape, user
    // pointer, transform and flags must be in place before that, because the layer filter reads
    // the owner.
    world.addCollisionObject(entry.object.get());
    entry.version = collider.transform().version();
    // Triangle meshes that are neither trigger nor character get a tree of their own for rays.
    // `rayTree` then hides them from Bullet's ray test, and Raycast and RaycastAll walk
    // `treeEntries` in its place.
    if (entry.meshInterface && !entry.trigger && !entry.character) {
      entry.tree = std::make_unique<TriangleTree>();
      entry.tree->Build(entry.meshVertices, entry.meshIndices);
      entry.rayTree = true;
      treeEntries.push_back(&entry);
    }
  }

  // Can be called on an entry without an object, such as a body's child. The shape stays in the
  // entry until the next BuildShape replaces it.
  void RemoveOwnObject(ColliderEntry& entry) {
    if (entry.tree) {
      std::erase(treeEntries, &entry);
      entry.tree.reset();
      entry.rayTree = false;
    }
    if (!entry.object) return;
    world.removeCollisionObject(entry.object.get());
    entry.object.reset();
  }

  // The nearest hit of a world ray on a static mesh's tree, as a fraction of `length`.
  bool TreeRaycast(const ColliderEntry& entry, const btVector3& from, const btVector3& direction, float length,
                   float& fraction, btVector3& normal) const {
    // `fraction` goes in as the limit and comes out as the hit. A caller that passes its best hit
    // so far gets true just for something nearer, and on false the value is unchanged.
    btVector3 lo, hi;
    entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), lo, hi);
    // A quick slab test against the mesh's world bounds first.
    float t0 = 0, t1 = length * fraction;
    for (int axis = 0; axis < 3; ++axis) {
      const float d = float(direction[axis]), o = float(from[axis]);
      // A ray parallel to this pair of planes never crosses them. It is either between them all
      // the way or outside all the way, and dividing by a near-zero `d` is avoided.
      if (std::fabs(d) < 1e-12f) {
        if (o < lo[axis] || o > hi[axis]) return false;
        continue;
      }
      // Distances at which the ray crosses the two planes. With planes at 2 and 5, origin 0 and d
      // = 0.5 they are 4 and 10. The ray meets the box when the intervals of all three axes still
      // share a stretch, that is while t0 <= t1.
      float a = (float(lo[axis]) - o) / d, b = (float(hi[axis]) - o) / d;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return false;
    }
    const btTransform& world = entry.object->getWorldTransform();
    const Vector3 localFrom = V(world.invXform(from));
    // A direction is turned but not shifted, and the transpose of a rotation is its inverse. As
    // the scale is baked into the vertices, a length in the mesh's space equals one in the world.
    const Vector3 localDirection = V(world.getBasis().transpose() * direction);
    float t;
    Vector3 n;
    if (!entry.tree->Raycast(localFrom, localDirection, length * fraction, t, n)) return false;
    // A hit at 25 on a ray of length 100 gives 0.25, the same measure Bullet uses for its own
    // hits, so the two can be compared.
    fraction = t / length;
    normal = world.getBasis() * B(n);
    return true;
  }

  // Must run after `layer`, `trigger` or `body` changes, since the broadphase filter and the mask
  // tests read these flags. A trigger on a body counts as a mover and so reports static colliders
  // as well. The dynamic flag belongs to the body's entry, not to its colliders.
  void UpdateFlags(ColliderEntry& entry) {
    entry.layerBits = 1u << (entry.layer & 31);
    entry.mover = entry.character || (entry.trigger && entry.body != nullptr);
    entry.dynamic = false;
  }

  // --- bodies ------------------------------------------------------------------------

  void RebuildBody(BodyEntry& body) {
    // Builds the compound anew from `children` and decides whether the body belongs in the
    // dynamics world. Attach, Detach, Add and Sync come here whenever a body's shapes, layers or
    // kinematic flag change.
    Rigidbody* rb = body.ref.Get();
    if (!rb) return;
    const bool wasInWorld = body.inWorld;
    // Bullet has pairs and bounds for the old compound, which is about to be freed. The body comes
    // back below with fresh ones.
    if (body.inWorld) {
      world.removeRigidBody(body.body.get());
      body.inWorld = false;
    }
    body.compound = std::make_unique<btCompoundShape>();
    const btTransform bodyWorld = BodyTransform(*rb);
    const btTransform inverse = bodyWorld.inverse();
    body.layer = rb->gameObject().layer();
    body.layerBits = 0;
    for (ColliderEntry* child : body.children) {
      Collider* collider = child->ref.Get();
      if (!collider) continue;
      // Bullet does not simulate moving triangle meshes against each other, so a dynamic body gets
      // hulls. This is why a change of `isKinematic` needs a full rebuild and not just new mass
      // values.
      BuildShape(*child, *collider, !rb->isKinematic);
      // The child's pose as seen from the body: with the body at (10, 0, 0) and the collider at
      // (10, 2, 0), both unturned, the child sits at (0, 2, 0).
      body.compound->addChildShape(inverse * ShapeTransform(*collider, false), child->shape.get());
      body.layerBits |= 1u << (child->layer & 31);
    }
    body.shapes = body.compound->getNumChildShapes();
    // Comes after the compound is filled, because the inertia is worked out from its shapes.
    ApplyMass(body, *rb);
    body.body->setCollisionShape(body.compound.get());
    body.body->setWorldTransform(bodyWorld);
    // With both transforms equal, a kinematic body is not given a velocity for the distance
    // between its old and its new place.
    body.body->setInterpolationWorldTransform(bodyWorld);
    body.version = rb->transform().version();
    // A kinematic body without shapes (a living zombie's bone, whose box is off
    // until the ragdoll starts) touches nothing and stays out of the dynamics
    // world, with no joint. It comes in, posed where its object is, once it
    // gets a shape or is let go; joints waiting for it are tried again then.
    if (rb->isKinematic && body.shapes == 0) {
      // Constraints hold on to the body and must not stay in the world without it. Their joints go
      // back to waiting and are rebuilt once the body returns.
      if (wasInWorld) {
        DropJointsOf(body.id);  // only bodies in the world have constraints
        bodyListsStale = writeOrderStale = true;
      }
      // It stands still out there, as a kinematic body that is not moved.
      body.body->setLinearVelocity(btVector3(0, 0, 0));
      body.body->setAngularVelocity(btVector3(0, 0, 0));
      // WriteBack passes over bodies out of the world, so the component's own velocity has to be
      // cleared here.
      rb->velocity_ = rb->angularVelocity_ = Vector3::Zero();
      return;
    }
    world.addRigidBody(body.body.get());
    body.inWorld = true;
    if (!wasInWorld) bodyListsStale = writeOrderStale = true;
    // Makes the next step try the waiting joints again, including those parked because this body
    // was out of the world.
    jointsBuilt = false;
  }

  void ApplyMass(BodyEntry& body, Rigidbody& rb) {
    // The entry's mass starts at -1 and takes the component's value below. The test keeps a newly
    // registered body from being taken for one that was let go, which would wipe a velocity set
    // before registration.
    const bool wasKinematic = body.mass >= 0 && body.kinematic;
    body.kinematic = rb.isKinematic;
    body.mass = rb.mass;
    body.useGravity = rb.useGravity;
    body.drag = rb.drag;
    body.angularDrag = rb.angularDrag;
    body.dynamic = !rb.isKinematic;
    body.mover = true;
    btRigidBody& b = *body.body;
    if (rb.isKinematic) {
      // Mass 0 is Bullet's way of saying immovable, and setMassProps marks the body static along
      // with it. The next statement therefore clears the static flag and sets the kinematic one.
      b.setMassProps(0, btVector3(0, 0, 0));
      b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
      b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // Mass 0 would make the body static in Bullet, so a zero or negative mass is simulated as 1.
      float mass = rb.mass > 0 ? rb.mass : 1.0f;
      btVector3 inertia(0, 0, 0);
      if (body.compound && body.compound->getNumChildShapes() > 0) body.compound->calculateLocalInertia(mass, inertia);
      // Raises a missing or tiny inertia: a body without shapes and with mass 2 gets 0.1 about
      // each axis. Bullet reads 0 as "cannot turn about this axis". Written as !(x > limit), the
      // test catches NaN too.
      for (int i = 0; i < 3; ++i)
        if (!(inertia[i] > 1e-4f)) inertia[i] = mass * 0.05f;
      b.setMassProps(mass, inertia);
      b.setCollisionFlags(b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
      b.forceActivationState(ACTIVE_TAG);
      b.updateInertiaTensor();
      if (wasKinematic) {
        // A body let go (a ragdoll switched on) starts at rest; the following
        // velocity a kinematic body had is not carried over.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        rb.velocity_ = rb.angularVelocity_ = Vector3::Zero();
      }
    }
    // Bullet's damping runs from 0 to 1. A drag of 5 becomes 0.1, and from 50 upward the value
    // stays at 1.
    b.setDamping(std::clamp(rb.drag * 0.02f, 0.0f, 1.0f), std::clamp(rb.angularDrag * 0.02f, 0.0f, 1.0f));
    // addRigidBody gives a body the world's gravity unless this flag is set. Without the flag, the
    // next remove and add would bring gravity back to a body that has switched it off.
    b.setFlags(rb.useGravity ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    b.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    b.setSleepingThresholds(0.05f, 0.05f);
  }

  // Moves a collider into its body, or back to a static object of its own.
  void Attach(ColliderEntry& entry, BodyEntry* body) {
    // Solid colliders become children of the body and lose their own object. Triggers and
    // characters keep one even with a body and are listed in `triggers`. A null body makes the
    // collider stand alone.
    Collider* collider = entry.ref.Get();
    if (!collider) return;
    // Leaving the old body first keeps the entry from being listed in two bodies, or twice in one.
    if (entry.body) Detach(entry);
    entry.body = body;
    UpdateFlags(entry);
    if (body && !entry.trigger && !entry.character) {
      RemoveOwnObject(entry);
      body->children.push_back(&entry);
      RebuildBody(*body);
    } else {
      if (body) body->triggers.push_back(&entry);
      RemoveOwnObject(entry);
      AddOwnObject(entry, *collider);
    }
  }

  // Leaves the entry without a body and, if it was a solid child, without any object in the world.
  // The caller has to attach it again, give it an object or remove it.
  void Detach(ColliderEntry& entry) {
    BodyEntry* body = entry.body;
    if (!body) return;
    entry.body = nullptr;
    auto& children = body->children;
    auto it = std::find(children.begin(), children.end(), &entry);
    if (it != children.end()) {
      children.erase(it);
      // The compound still points at the shape of the child that left. Rebuilding drops it and
      // brings the compound's order back in line with `children`.
      RebuildBody(*body);
    }
    std::erase(body->triggers, &entry);
  }

  // --- joints ------------------------------------------------------------------------

  void TryBuildJoint(JointEntry& entry) {
    // Can be called again at will: a joint that has its constraint returns here at once. A joint
    // whose bodies are not registered returns further down with neither constraint nor `parked`,
    // which keeps OnPhysicsStep trying.
    if (entry.constraint) return;
    entry.parked = false;
    Joint* joint = entry.ref.Get();
    if (!joint || !joint->IsActiveAndEnabled()) return;
    Rigidbody* own = joint->GetComponent<Rigidbody>();
    BodyEntry* a = own ? EntryOf(*own) : nullptr;
    if (!a) return;
    Rigidbody* other = joint->connectedBody.Get();
    BodyEntry* b = other ? EntryOf(*other) : nullptr;
    // A connected body without an entry means waiting. Going on with a null `b` would pin the
    // joint to the fixed world instead.
    if (other && !b) return;
    // Both bodies exist, but one is kinematic without shapes and out of the world. Parking counts
    // as settled, so the joints are not walked in each step; RebuildBody clears `jointsBuilt` when
    // the body comes in.
    entry.parked = !a->inWorld || (b && !b->inWorld);
    if (entry.parked) return;
    const Vector3 scale = joint->transform().lossyScale();
    // Bullet's body transforms carry no scale, so the anchor takes it here: (0, 0.5, 0) on an
    // object of scale 2 becomes (0, 1, 0). A zero axis falls back to the x axis on the next line.
    const btVector3 pivotA = B(Vector3::Scale(joint->anchor, scale));
    btVector3 axisA = B(joint->axis.Normalized() == Vector3::Zero() ? Vector3::Right() : joint->axis.Normalized());
    const btTransform worldA = a->body->getWorldTransform();
    // Without a connected body the joint holds on to the fixed world.
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    // Turns coordinates of body A into coordinates of body B at their present poses. With A at (3,
    // 0, 0) and B at (1, 0, 0), both unturned, the pivot (0, 1, 0) of A is (2, 1, 0) in B. The
    // pose at the moment of building thus becomes the joint's rest pose, from which limits are
    // measured.
    const btTransform toB = bodyB.getWorldTransform().inverse() * worldA;
    if (auto* hinge = dynamic_cast<HingeJoint*>(joint)) {
      auto c = std::make_unique<btHingeConstraint>(*a->body, bodyB, pivotA, toB * pivotA, axisA, toB.getBasis() * axisA);
      if (hinge->useLimits) c->setLimit(hinge->minAngle * Mathf::Deg2Rad, hinge->maxAngle * Mathf::Deg2Rad);
      entry.constraint = std::move(c);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(joint)) {
      // The frame's x axis is the twist axis.
      btQuaternion turn = Q2(btVector3(1, 0, 0), axisA);
      btTransform frameA(turn, pivotA);
      // Both frames describe the same place and direction in the world, once seen from A and once
      // from B, so the joint starts without strain.
      auto c = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, toB * frameA);
      c->setLimit(cone->swingSpan1 * Mathf::Deg2Rad, cone->swingSpan2 * Mathf::Deg2Rad, cone->twistSpan * Mathf::Deg2Rad);
      entry.constraint = std::move(c);
    } else {
      return;
    }
    entry.bodyA = a->id;
    entry.bodyB = b ? b->id : 0;
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
    world.addConstraint(entry.constraint.get(), !joint->enableCollision);
  }

  // Bullet's function normalises the vectors it is given in place. Taking them by value here
  // leaves the caller's axis alone.
  static btQuaternion Q2(btVector3 from, btVector3 to) { return shortestArcQuatNormalize2(from, to); }

  // Takes the constraints out but keeps the joint entries, so the joints can be built again. It
  // must run while the btRigidBody still exists, because the constraints refer to it.
  void DropJointsOf(uint32_t bodyId) {
    for (auto& [id, joint] : joints)
      if (joint->constraint && (joint->bodyA == bodyId || joint->bodyB == bodyId)) {
        world.removeConstraint(joint->constraint.get());
        joint->constraint.reset();
        jointsBuilt = false;
      }
  }

  // --- events ------------------------------------------------------------------------

  enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  // Carries ids, not pointers. Events are gathered first and delivered later, and a callback in
  // between may remove either collider; Deliver then finds no entry and drops the event.
  struct Event {
    EventKind kind;
    uint32_t receiver, other;
    Vector3 point, normal, relativeVelocity;
  };

  static bool Live(const ColliderEntry& entry) {
    Collider* c = entry.ref.Get();
    return c && c->IsActiveAndEnabled();
  }

  // Calls the components of the receiver's object and of its body's object.
  void Deliver(const Event& event) {
    ColliderEntry* receiver = FindCollider(event.receiver);
    ColliderEntry* other = FindCollider(event.other);
    if (!receiver || !other) return;
    Collider* self = receiver->ref.Get();
    Collider* otherCollider = other->ref.Get();
    if (!self || !otherCollider) return;
    // The collider's own object comes first, then the object of its body if that is another one. A
    // collider on the same object as its Rigidbody is thus told once, not twice.
    std::vector<GameObject*> targets{&self->gameObject()};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets.push_back(&rb->gameObject());
    Collision collision;
    collision.collider = otherCollider;
    collision.gameObject = &otherCollider->gameObject();
    collision.rigidbody = otherCollider->attachedRigidbody();
    collision.point = event.point;
    collision.normal = event.normal;
    collision.relativeVelocity = event.relativeVelocity;
    // Looked up again before each call, as the previous callback may have destroyed the other
    // collider.
    Ref<Collider> otherRef(otherCollider);
    for (GameObject* target : targets) {
      // The components are copied into references first. A callback may add or remove components,
      // which would upset a walk over the object's own list, and a component destroyed meanwhile
      // comes back as null.
      std::vector<Ref<Component>> receivers;
      for (const auto& c : target->components()) receivers.emplace_back(c.get());
      for (auto& ref : receivers) {
        Component* component = ref.Get();
        Collider* argument = otherRef.Get();
        if (!component || !argument || !component->PrepareCall()) continue;
        switch (event.kind) {
          case EventKind::TriggerEnter: component->OnTriggerEnter(*argument); break;
          case EventKind::TriggerStay: component->OnTriggerStay(*argument); break;
          case EventKind::TriggerExit: component->OnTriggerExit(*argument); break;
          case EventKind::CollisionEnter: component->OnCollisionEnter(collision); break;
        }
      }
    }
  }

  void DeliverAll(const std::vector<Event>& events) {
    for (const Event& e : events) Deliver(e);
  }

  // Ends every trigger contact of a collider that is leaving, at once, while
  // both sides are still alive.
  void ExitPairsOf(uint32_t id) {
    // The pairs are erased first and the exits delivered last. A callback may disable another
    // collider and come back in here, which would break a running iterator or send the same exit
    // twice.
    std::vector<Event> exits;
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
      uint32_t a = uint32_t(*it >> 32), b = uint32_t(*it & 0xFFFFFFFFu);
      if (a == id || b == id) {
        exits.push_back({EventKind::TriggerExit, a, b, {}, {}, {}});
        exits.push_back({EventKind::TriggerExit, b, a, {}, {}, {}});
        it = triggerPairs.erase(it);
      } else {
        ++it;
      }
    }
    // Solid contacts have no exit event, so their pairs are just forgotten.
    for (auto it = collisionPairs.begin(); it != collisionPairs.end();) {
      uint32_t a = uint32_t(*it >> 32), b = uint32_t(*it & 0xFFFFFFFFu);
      it = (a == id || b == id) ? collisionPairs.erase(it) : std::next(it);
    }
    DeliverAll(exits);
  }

  // --- per-step work ------------------------------------------------------------------

  // Hands moved transforms and changed fields to Bullet.
  // `stepping`: the sync before a physics step, which also drops the forces
  // added to kinematic bodies out of the world (as ApplyForces does for the others).
  void Sync(bool stepping = false) {
    // Shapes edited since they were built (fields written after AddComponent, or
    // from the console) are rebuilt.
    std::vector<Collider*> edited;
    // The edited colliders are collected before the first Refresh, because a Refresh may remove
    // and add an entry and so make the list stale under the loop. Component pointers are kept
    // because a changed trigger flag replaces the entry.
    for (ColliderEntry* entry : ColliderList())
      if (Collider* c = entry->ref.Get(); c && ShapeSignature(*c, *entry) != entry->signature) edited.push_back(c);
    for (Collider* c : edited) system->Refresh(*c);
    for (ColliderEntry* entry : ColliderList()) {
      Collider* c = entry->ref.Get();
      // Solid children of a body have no object; their moves and layers are dealt with in the loop
      // over the bodies.
      if (!c || !entry->object) continue;
      int layer = c->gameObject().layer();
      if (layer != entry->layer) {
        entry->layer = layer;
        UpdateFlags(*entry);
        // Re-adding the object lets the broadphase filter its pairs afresh.
        world.removeCollisionObject(entry->object.get());
        world.addCollisionObject(entry->object.get());
      }
      // The version tells whether the transform changed since it was last handed over, so unmoved
      // colliders cost one comparison.
      if (c->transform().version() != entry->version) {
        entry->object->setWorldTransform(ShapeTransform(*c, entry->character));
        entry->object->setInterpolationWorldTransform(entry->object->getWorldTransform());
        // A static object sleeps and Bullet does not refresh its bounds. Without this call, casts
        // and contacts would still look for it at its old place.
        world.updateSingleAabb(entry->object.get());
        entry->version = c->transform().version();
      }
    }
    // Rebuilding a body below may move it into or out of the world, but that just marks the two
    // lists stale. They are refilled at the next SortBodies, so the loops here walk unchanged
    // vectors.
    SortBodies();
    // A body out of the world (a living zombie's bone, whose box is off until
    // the ragdoll starts) touches nothing: it is neither moved nor refitted.
    // Letting it go (or giving it a shape) rebuilds it from its transform and fields.
    for (BodyEntry* body : bodiesOut) {
      Rigidbody* rb = body->ref.Get();
      if (!rb || body->inWorld) continue;
      if (!rb->isKinematic) {
        RebuildBody(*body);
      } else if (stepping) {
        // Forces added while the body could not be pushed are thrown away; kept, they would all
        // strike at once in the step that lets it go.
        rb->pendingForce = rb->pendingImpulse = rb->pendingTorque = rb->pendingAngularImpulse = Vector3::Zero();
        rb->velocityDirty = false;
      }
    }
    for (BodyEntry* body : bodiesIn) {
      Rigidbody* rb = body->ref.Get();
      if (!rb || !body->inWorld) continue;
      // A body hands its own layer to the filter and the union of its children's layers to the
      // mask test. Both are taken up in RebuildBody, so one changed layer leads there.
      bool layersChanged = rb->gameObject().layer() != body->layer;
      for (ColliderEntry* child : body->children)
        if (Collider* c = child->ref.Get(); c && c->gameObject().layer() != child->layer) {
          child->layer = c->gameObject().layer();
          layersChanged = true;
        }
      if (layersChanged || rb->isKinematic != body->kinematic) {
        RebuildBody(*body);
      } else if (rb->mass != body->mass || rb->useGravity != body->useGravity || rb->drag != body->drag ||
                 rb->angularDrag != body->angularDrag) {
        // Bullet sorts a body by its mass and flags when it is added, so the values are changed
        // while it is out. The shapes stay as they are, which makes this cheaper than a rebuild.
        world.removeRigidBody(body->body.get());
        ApplyMass(*body, *rb);
        world.addRigidBody(body->body.get());
      }
      btRigidBody& b = *body->body;
      // A body that was just rebuilt has the current version already and is passed over.
      if (rb->transform().version() != body->version) {
        // The old place is needed for the jump test below. For a shorter move the interpolation
        // transform is left behind on purpose: a kinematic platform moved 0.1 m before a step of
        // 0.02 s gets 5 m/s from saveKinematicState and can push others.
        const btVector3 previous = b.getWorldTransform().getOrigin();
        b.setWorldTransform(BodyTransform(*rb));
        // A kinematic body that jumps more than a metre in one step was placed,
        // not moved: it gets no velocity to push others with.
        if (body->kinematic && (b.getWorldTransform().getOrigin() - previous).length() > 1.0f)
          b.setInterpolationWorldTransform(b.getWorldTransform());
        // A simulated body moved by the game is placed, not pushed: it gets no velocity from the
        // jump. It is woken, because it may have been asleep on something that is no longer
        // beneath it.
        if (!body->kinematic) {
          b.setInterpolationWorldTransform(b.getWorldTransform());
          b.activate(true);
        }
        world.updateSingleAabb(&b);
        body->version = rb->transform().version();
      }
    }
  }

  // The colliders in the table's order, kept until one comes or goes: the
  // per-step loops walk a packed list instead of the table's nodes.
  const std::vector<ColliderEntry*>& ColliderList() {
    // The vector is refilled here and nowhere else. A loop over the returned reference must not
    // call ColliderList again after a collider has come or gone.
    if (colliderListStale) {
      colliderList.clear();
      for (auto& [id, entry] : colliders) colliderList.push_back(entry.get());
      colliderListStale = false;
    }
    return colliderList;
  }

  // Refills the two lists from the table when a body has come, gone, entered or left; otherwise it
  // costs one test.
  void SortBodies() {
    if (!bodyListsStale) return;
    bodiesIn.clear();
    bodiesOut.clear();
    for (auto& [id, body] : bodies) (body->inWorld ? bodiesIn : bodiesOut).push_back(body.get());
    bodyListsStale = false;
  }

  // Hands over what the components gathered since the last step. A velocity set by the game goes
  // first, because impulses change the velocity at once and would be overwritten by it. Forces and
  // torques wait in Bullet and act over the coming step.
  void ApplyForces() {
    SortBodies();  // bodies let go in this step's sync are in the world now
    for (BodyEntry* body : bodiesIn) {
      Rigidbody* rb = body->ref.Get();
      if (!rb) continue;
      btRigidBody& b = *body->body;
      // A kinematic body follows its transform, so whatever was added to it is dropped and cannot
      // take effect later, when it is let go.
      if (body->kinematic) {
        rb->pendingForce = rb->pendingImpulse = rb->pendingTorque = rb->pendingAngularImpulse = Vector3::Zero();
        rb->velocityDirty = false;
        continue;
      }
      if (rb->velocityDirty) {
        b.setLinearVelocity(B(rb->velocity_));
        b.setAngularVelocity(B(rb->angularVelocity_));
        rb->velocityDirty = false;
        b.activate(true);
      }
      if (rb->pendingForce != Vector3::Zero()) b.applyCentralForce(B(rb->pendingForce));
      if (rb->pendingTorque != Vector3::Zero()) b.applyTorque(B(rb->pendingTorque));
      if (rb->pendingImpulse != Vector3::Zero()) b.applyCentralImpulse(B(rb->pendingImpulse));
      if (rb->pendingAngularImpulse != Vector3::Zero()) b.applyTorqueImpulse(B(rb->pendingAngularImpulse));
      rb->pendingForce = rb->pendingImpulse = rb->pendingTorque = rb->pendingAngularImpulse = Vector3::Zero();
      // Handled last so that an explicit request wins over the wake-up above: 1 puts the body to
      // sleep, 2 wakes it.
      if (rb->sleepRequest == 1) b.setActivationState(ISLAND_SLEEPING);
      if (rb->sleepRequest == 2) b.activate(true);
      rb->sleepRequest = 0;
    }
  }

  // Copies the result of the step from Bullet to the components, then brings triggers and
  // characters under the moved bodies up to date.
  void WriteBack() {
    if (writeOrderStale) {
      writeOrder.clear();
      // Bodies out of the dynamics world have nothing to write back.
      for (auto& [id, body] : bodies)
        if (body->inWorld) writeOrder.push_back(body.get());
      // Parents first: a parent's move carries its children, which then write their own.
      std::sort(writeOrder.begin(), writeOrder.end(), [](const BodyEntry* a, const BodyEntry* b) {
        // Bodies of equal depth go by id, so the order does not depend on the hash table.
        return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
      });
      writeOrderStale = false;
    }
    for (BodyEntry* body : writeOrder) {
      Rigidbody* rb = body->ref.Get();
      if (!rb) continue;
      btRigidBody& b = *body->body;
      rb->velocity_ = V(b.getLinearVelocity());
      rb->angularVelocity_ = V(b.getAngularVelocity());
      rb->sleeping_ = b.getActivationState() == ISLAND_SLEEPING;
      // A kinematic body's pose comes from its transform, so just its velocity and sleep state are
      // written back.
      if (body->kinematic) continue;
      const btTransform& t = b.getWorldTransform();
      // Moving a parent also carries along a child that is a body itself. The child comes later in
      // the order and then writes its own world pose, so both end where the solver put them.
      rb->transform().SetPositionAndRotation(V(t.getOrigin()), Q(t.getRotation()));
      // Noting the new version keeps the next Sync from taking this write for a move made by the
      // game.
      body->version = rb->transform().version();
    }
    // Triggers and characters under a moved body follow at once.
    for (ColliderEntry* entry : ColliderList()) {
      if (!entry->object || !entry->body) continue;
      if (Collider* c = entry->ref.Get(); c && c->transform().version() != entry->version) {
        entry->object->setWorldTransform(ShapeTransform(*c, entry->character));
        world.updateSingleAabb(entry->object.get());
        entry->version = c->transform().version();
      }
    }
  }

  // Turns Bullet's contacts into events by comparing the pairs touching now with those of the last
  // step. It only fills `events`: the callbacks run after the manifolds have been read, as they
  // may remove objects and with them the manifolds.
  void CollectEvents(std::vector<Event>& events) {
    std::unordered_set<uint64_t> nowTriggers, nowCollisions;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      const btManifoldPoint* contact = nullptr;
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        // Bullet keeps points that are near but not touching. The deepest one within 5 mm speaks
        // for the pair: of the distances 0.02, 0.003 and -0.01, the last is taken.
        if (pt.getDistance() <= 0.005f && (!contact || pt.getDistance() < contact->getDistance())) contact = &pt;
      }
      if (!contact) continue;
      ColliderEntry* a = Resolve(m->getBody0(), contact->m_index0);
      ColliderEntry* b = Resolve(m->getBody1(), contact->m_index1);
      if (!a || !b || a == b || !Live(*a) || !Live(*b)) continue;
      const uint64_t key = PairKey(a->id, b->id);
      if (a->trigger || b->trigger) {
        // The 5 mm allowance is for solid contacts. A trigger needs a distance of 0 or less.
        if (contact->getDistance() > 0) continue;
        // Two objects can have more than one contact record for the same pair of colliders; the
        // first counts and the rest are skipped.
        if (!nowTriggers.insert(key).second) continue;
        if (triggerPairs.count(key)) {
          events.push_back({EventKind::TriggerStay, a->id, b->id, {}, {}, {}});
          events.push_back({EventKind::TriggerStay, b->id, a->id, {}, {}, {}});
        } else {
          events.push_back({EventKind::TriggerEnter, a->id, b->id, {}, {}, {}});
          events.push_back({EventKind::TriggerEnter, b->id, a->id, {}, {}, {}});
        }
      } else {
        // The insert runs for old pairs too, so a lasting contact stays on record and is reported
        // once, when it begins.
        if (!nowCollisions.insert(key).second || collisionPairs.count(key)) continue;
        const Vector3 point = V(contact->getPositionWorldOnB());
        const Vector3 normalOnB = V(contact->m_normalWorldOnB);  // from B toward A
        auto velocityOf = [](const btCollisionObject* o) {
          const btRigidBody* rb = btRigidBody::upcast(o);
          return rb ? V(rb->getLinearVelocity()) : Vector3::Zero();
        };
        // The bodies' velocities after the step, A minus B. The receiver gets the other's velocity
        // as seen from itself: if A moves at (3, 0, 0) and B rests, A receives (-3, 0, 0) and B
        // receives (3, 0, 0). Objects without a Bullet body count as resting.
        const Vector3 relative = velocityOf(m->getBody0()) - velocityOf(m->getBody1());
        events.push_back({EventKind::CollisionEnter, a->id, b->id, point, normalOnB, -relative});
        events.push_back({EventKind::CollisionEnter, b->id, a->id, point, -normalOnB, relative});
      }
    }
    // What touched at the last step and does not now has ended. Pairs ended by ExitPairsOf are no
    // longer in the set, so their exit is not sent again.
    for (uint64_t key : triggerPairs)
      if (!nowTriggers.count(key)) {
        uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
        events.push_back({EventKind::TriggerExit, a, b, {}, {}, {}});
        events.push_back({EventKind::TriggerExit, b, a, {}, {}, {}});
      }
    // Replaced before the callbacks run, so a collider that is disabled inside one ends the
    // contacts of this step, not those of the last.
    triggerPairs = std::move(nowTriggers);
    collisionPairs = std::move(nowCollisions);
  }

  // Brings Bullet up to date with transforms moved since the last step, once a frame.
  void SyncForQueries() {
    int64_t frame = ownerWorld ? ownerWorld->clock().frameCount : -1;
    if (frame == syncedFrame) return;
    // Set before the sync, because Sync can reach callbacks when a trigger flag was changed; a
    // cast made there then goes on without starting a second sync.
    syncedFrame = frame;
    Sync();
  }

  bool Contains(const ColliderEntry& entry, const btVector3& point) const;
};

// Whether a point lies inside a convex collider (meshes have no inside).
bool PhysicsSystem::Impl::Contains(const ColliderEntry& entry, const btVector3& point) const {
  // Casts use this to leave out a collider that contains their start. The pose is taken from the
  // collider's own object or, for a child, worked out from the body and the compound.
  btTransform shapeWorld;
  if (entry.object) {
    shapeWorld = entry.object->getWorldTransform();
  } else if (entry.body) {
    const auto& children = entry.body->children;
    auto it = std::find(children.begin(), children.end(), &entry);
    if (it == children.end()) return false;
    // The child's index is its position in `children`, which matches the compound's order.
    shapeWorld = entry.body->body->getWorldTransform() * entry.body->compound->getChildTransform(int(it - children.begin()));
  } else {
    return false;
  }
  const btVector3 p = shapeWorld.invXform(point);
  const btCollisionShape* shape = entry.shape.get();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // Bullet keeps its collision margin inside the given box, so the size with the margin is the
      // real one.
      btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::fabs(p.x()) <= half.x() && std::fabs(p.y()) <= half.y() && std::fabs(p.z()) <= half.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: return p.length() <= static_cast<const btSphereShape*>(shape)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      int axis = capsule->getUpAxis();
      btScalar half = capsule->getHalfHeight();
      btVector3 q(0, 0, 0);  // nearest point of the capsule's inner segment
      // The half height leaves out the caps. With half 0.5, radius 0.5 and the point (0, 1.2, 0),
      // the nearest point of the segment is (0, 0.5, 0); the distance of 0.7 is more than the
      // radius, so the point is outside.
      q[axis] = std::clamp(p[axis], -half, half);
      return (p - q).length() <= capsule->getRadius();
    }
    default: return false;
  }
}

// --- queries' callbacks ----------------------------------------------------------------

namespace {

// First, coarse test for sweeps and overlaps. For a body it passes when one child's layer is in
// the mask, so the callbacks check the layer of the child that was hit once more.
bool OwnerMatches(const btBroadphaseProxy* proxy, uint32_t mask) {
  auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* owner = static_cast<const Owner*>(object->getUserPointer());
  return owner && !owner->trigger && (owner->layerBits & mask) != 0;
}

}  // namespace

// As OwnerMatches, but also leaves out the meshes with a tree of their own. The ray queries walk
// those separately, and RaycastAll would otherwise list them twice.
bool RayOwnerMatches(const btBroadphaseProxy* proxy, uint32_t mask) {
  auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* owner = static_cast<const Owner*>(object->getUserPointer());
  return owner && !owner->rayTree && !owner->trigger && (owner->layerBits & mask) != 0;
}

// Receives Bullet's ray hits in one of two ways: `best` narrows down to the nearest, while `found`
// gathers one record per collider when `all` is set.
struct RayCollector : btCollisionWorld::RayResultCallback {
  PhysicsSystem::Impl* impl;
  uint32_t mask;
  btVector3 from, to;
  bool all;
  struct Found {
    ColliderEntry* entry;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Found> found;  // every collider, for RaycastAll
  Found best{nullptr, 1, btVector3(0, 0, 0)};

  RayCollector(PhysicsSystem::Impl* i, uint32_t m, btVector3 f, btVector3 t, bool everything)
      : impl(i), mask(m), from(f), to(t), all(everything) {
    // The exact GJK cast against convex shapes (the default one is approximate).
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return RayOwnerMatches(proxy, mask); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* owner = static_cast<Owner*>(r.m_collisionObject->getUserPointer());
    // For a compound, Bullet passes the child's index in the triangle index field. For an own
    // object the number is a real triangle, so it is not used.
    int child = owner && owner->isBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* entry = impl->Resolve(r.m_collisionObject, child);
    if (!entry || entry->trigger || !(mask & (1u << (entry->layer & 31))) || !PhysicsSystem::Impl::Live(*entry))
      return m_closestHitFraction;
    // Returning the present closest fraction means "ignore this hit": the ray keeps its length and
    // goes on to what lies behind.
    if (impl->Contains(*entry, from)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      // A collider can be reported more than once; the nearest report is kept. The closest
      // fraction is never lowered in this mode, so Bullet does not cut the ray short and colliders
      // further on are still found.
      for (Found& f : found)
        if (f.entry == entry) {
          if (r.m_hitFraction < f.fraction) f = {entry, r.m_hitFraction, normal};
          return m_closestHitFraction;
        }
      found.push_back({entry, r.m_hitFraction, normal});
      return m_closestHitFraction;
    }
    if (!best.entry || r.m_hitFraction < best.fraction) best = {entry, r.m_hitFraction, normal};
    // Lowering this lets Bullet skip whatever lies beyond the hit just found.
    m_closestHitFraction = best.fraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

// Serves two users. SphereCast filters by `mask` and leaves `selfLayer` at -1; the character's
// Move sets `selfLayer`, which switches to the layer matrix and to the rule about surfaces it
// moves away from.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  PhysicsSystem::Impl* impl;
  uint32_t mask;
  btVector3 from, direction;
  const btCollisionObject* self = nullptr;  // a character's own object
  int selfLayer = -1;                       // with a layer: respect the collision matrix
  bool skipStartOverlap = true;
  ColliderEntry* entry = nullptr;
  btScalar fraction = 1;
  btVector3 normal, point;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    if (selfLayer >= 0) {
      auto* owner = static_cast<const Owner*>(object->getUserPointer());
      if (!owner || owner->trigger) return false;
      return true;
    }
    return OwnerMatches(proxy, mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    auto* owner = static_cast<Owner*>(r.m_hitCollisionObject->getUserPointer());
    int child = owner && owner->isBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* hit = impl->Resolve(r.m_hitCollisionObject, child);
    if (!hit || hit->trigger || !PhysicsSystem::Impl::Live(*hit)) return m_closestHitFraction;
    if (selfLayer >= 0) {
      if (!impl->LayersCollide(selfLayer, hit->layer)) return m_closestHitFraction;
    } else if (!(mask & (1u << (hit->layer & 31)))) {
      return m_closestHitFraction;
    }
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A hit at the very start of the sweep means that the sphere already overlaps the collider.
    // Contains adds the case where the centre of the sphere lies inside it.
    if (skipStartOverlap && (r.m_hitFraction <= btScalar(1e-6) || impl->Contains(*hit, from))) return m_closestHitFraction;
    // A surface we are moving away from does not block.
    if (selfLayer >= 0 && n.dot(direction) >= -btScalar(1e-4)) return m_closestHitFraction;
    // Hits arrive in no fixed order, so a farther one must not replace a nearer one.
    if (r.m_hitFraction < fraction || !entry) {
      entry = hit;
      fraction = r.m_hitFraction;
      normal = n;
      point = r.m_hitPointLocal;
      m_closestHitFraction = fraction;
    }
    return r.m_hitFraction;
  }
};

// --- PhysicsSystem -------------------------------------------------------------------------

namespace {
// The system of each live world, so that the static facade finds it without a
// search through the world's systems on every cast.
std::vector<std::pair<World*, PhysicsSystem*>>& Registry() {
  static std::vector<std::pair<World*, PhysicsSystem*>> registry;
  return registry;
}
}  // namespace

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) { impl_->system = this; }

// This body runs before `impl_` is destroyed, so Find can no longer return the system while its
// world of colliders is coming down.
PhysicsSystem::~PhysicsSystem() {
  std::erase_if(Registry(), [this](const auto& entry) { return entry.second == this; });
}

// Returns the world's system and creates it on first use. The world owns it; Registry holds a bare
// pointer, which the destructor takes out.
PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (PhysicsSystem* system = Find(world)) return *system;
  auto added = std::make_unique<PhysicsSystem>();
  PhysicsSystem& system = *added;
  system.impl_->ownerWorld = &world;
  Registry().emplace_back(&world, &system);
  world.AddSystem(std::move(added));
  return system;
}

// Returns null and creates nothing, which suits a caller that just wants to take something out.
PhysicsSystem* PhysicsSystem::Find(World& world) {
  for (const auto& [w, system] : Registry())
    if (w == &world) return system;
  return nullptr;
}

size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }

void PhysicsSystem::Add(Collider& collider) {
  Impl& m = *impl_;
  // A second Add of a registered collider does nothing. A copy that carries its original's handle
  // is not stopped here, because EntryOf also compares the component.
  if (m.EntryOf(collider)) return;
  auto entry = std::make_unique<ColliderEntry>();
  entry->id = m.nextId++;
  entry->ref = Ref<Collider>(collider);
  entry->character = dynamic_cast<CharacterController*>(&collider) != nullptr;
  // A character stays solid even with `isTrigger` set, and Refresh likewise ignores the flag for
  // it.
  entry->trigger = collider.isTrigger && !entry->character;
  entry->layer = collider.gameObject().layer();
  // The entry lives on the heap, so this reference and the pointers in the lists stay good when
  // the map takes over or rehashes.
  ColliderEntry& e = *entry;
  m.colliders[e.id] = std::move(entry);
  m.colliderListStale = true;
  collider.physicsHandle = e.id;
  m.Attach(e, m.RegisteredBodyOf(collider));
}

// Takes the collider out of its body and the world, sends its trigger exits and then frees the
// entry.
void PhysicsSystem::Remove(Collider& collider) {
  Impl& m = *impl_;
  ColliderEntry* entry = m.EntryOf(collider);
  // Cleared after the lookup, which needs it, and also when the entry belongs to another
  // component: a copy thereby gives up the handle it carried over. A callback that removes the
  // same collider again finds no entry and returns.
  collider.physicsHandle = 0;
  if (!entry) return;
  const uint32_t id = entry->id;
  m.Detach(*entry);
  m.RemoveOwnObject(*entry);
  // Exits go out while the entry still resolves both sides.
  m.ExitPairsOf(id);
  // Erased by the saved id, since the callbacks just sent may have changed the table.
  m.colliders.erase(id);
  m.colliderListStale = true;
}

void PhysicsSystem::Refresh(Collider& collider) {
  Impl& m = *impl_;
  ColliderEntry* entry = m.EntryOf(collider);
  if (!entry) return;
  if (collider.isTrigger != entry->trigger && !entry->character) {
    // Changing sides ends the contacts of the old kind.
    Remove(collider);
    Add(collider);
    return;
  }
  // Detach clears the entry's body, so it is remembered here. The id stays the same through this
  // path, so a contact that goes on is reported as a stay, not as a new enter.
  BodyEntry* body = entry->body;
  m.Detach(*entry);
  m.RemoveOwnObject(*entry);
  m.Attach(*entry, body ? body : m.RegisteredBodyOf(collider));
}

void PhysicsSystem::Add(Rigidbody& rb) {
  Impl& m = *impl_;
  if (m.EntryOf(rb)) return;
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& body = *entry;
  body.isBody = true;
  body.id = m.nextId++;
  body.ref = Ref<Rigidbody>(rb);
  body.depth = Depth(rb.transform());
  body.compound = std::make_unique<btCompoundShape>();
  // Starts with mass 0, an empty compound and no motion state; RebuildBody sets the real values
  // below. Poses pass through Sync and WriteBack instead of a motion state.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.compound.get());
  body.body = std::make_unique<btRigidBody>(info);
  body.body->setUserPointer(static_cast<Owner*>(&body));
  m.bodies[body.id] = std::move(entry);
  m.writeOrderStale = true;
  m.bodyListsStale = true;
  rb.physicsHandle = body.id;
  // A velocity given before the body was registered had nowhere to go; marking it lets the next
  // ApplyForces hand it over.
  if (rb.velocity_ != Vector3::Zero() || rb.angularVelocity_ != Vector3::Zero()) rb.velocityDirty = true;
  // Colliders already registered below this body now move with it.
  std::vector<ColliderEntry*> adopt;
  // attachedRigidbody leaves out colliders further down that belong to a nearer body of their own.
  // EntryOf leaves out those not registered.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
    if (ColliderEntry* e = m.EntryOf(*c); e && c->attachedRigidbody() == &rb) adopt.push_back(e);
  for (ColliderEntry* e : adopt) {
    // The collider may have moved with a body higher up, which must lose it before this one takes
    // it.
    if (e->body) m.Detach(*e);
    e->body = &body;
    m.UpdateFlags(*e);
    if (e->trigger || e->character) {
      body.triggers.push_back(e);
      m.RemoveOwnObject(*e);
      if (Collider* c = e->ref.Get()) m.AddOwnObject(*e, *c);
    } else {
      m.RemoveOwnObject(*e);
      // Added straight to the list, not through Attach, which would rebuild the compound for each
      // collider. One RebuildBody after the loop covers them together.
      body.children.push_back(e);
    }
  }
  m.RebuildBody(body);
  // Joints registered before their body are tried now, so a ragdoll's joints need not wait for the
  // next step.
  for (auto& [id, joint] : m.joints) m.TryBuildJoint(*joint);
}

void PhysicsSystem::Remove(Rigidbody& rb) {
  Impl& m = *impl_;
  BodyEntry* body = m.EntryOf(rb);
  rb.physicsHandle = 0;
  if (!body) return;
  // Constraints first, then the body: they point at the btRigidBody, which is freed with the entry
  // below.
  m.DropJointsOf(body->id);
  if (body->inWorld) m.world.removeRigidBody(body->body.get());
  body->inWorld = false;
  // Its colliders stay, as static ones (or they leave on their own right after).
  std::vector<ColliderEntry*> orphans = body->children;
  // Copied before the lists are cleared, as the loop below still needs the entries. Each one that
  // is still active gets an object of its own at its present place.
  orphans.insert(orphans.end(), body->triggers.begin(), body->triggers.end());
  body->children.clear();
  body->triggers.clear();
  const uint32_t id = body->id;
  for (ColliderEntry* e : orphans) {
    e->body = nullptr;
    m.UpdateFlags(*e);
    m.RemoveOwnObject(*e);
    if (Collider* c = e->ref.Get(); c && c->IsActiveAndEnabled()) m.AddOwnObject(*e, *c);
  }
  m.bodies.erase(id);
  m.writeOrderStale = true;
  m.bodyListsStale = true;
}

void PhysicsSystem::Add(Joint& joint) {
  Impl& m = *impl_;
  // Ignores a repeated Add. The component is compared as well as the handle, for the sake of
  // copies that carry their original's handle.
  if (auto it = m.joints.find(joint.physicsHandle); it != m.joints.end() && it->second->ref.Get() == &joint) return;
  auto entry = std::make_unique<JointEntry>();
  entry->id = m.nextId++;
  entry->ref = Ref<Joint>(joint);
  joint.physicsHandle = entry->id;
  JointEntry& e = *entry;
  m.joints[e.id] = std::move(entry);
  m.jointsBuilt = false;
  // May build nothing if a body is still to come. `jointsBuilt` was cleared above, so the next
  // step tries again.
  m.TryBuildJoint(e);
}

void PhysicsSystem::Remove(Joint& joint) {
  Impl& m = *impl_;
  auto it = m.joints.find(joint.physicsHandle);
  joint.physicsHandle = 0;
  if (it == m.joints.end() || it->second->ref.Get() != &joint) return;
  if (it->second->constraint) m.world.removeConstraint(it->second->constraint.get());
  m.joints.erase(it);
}

// The two unnamed parameters are not used: the pose is read from the transform, which must
// therefore be set before the call. A kinematic body keeps its old interpolation transform and so
// gets a velocity from the move.
void PhysicsSystem::SetBodyPlacement(Rigidbody& rb, const Vector3*, const Quaternion*) {
  Impl& m = *impl_;
  BodyEntry* body = m.EntryOf(rb);
  if (!body) return;
  btRigidBody& b = *body->body;
  b.setWorldTransform(m.BodyTransform(rb));
  if (!body->kinematic) b.setInterpolationWorldTransform(b.getWorldTransform());
  if (body->inWorld) m.world.updateSingleAabb(&b);
  body->version = rb.transform().version();
}

// One fixed step: take in changes, build waiting joints, apply forces, simulate, write back, then
// tell the game. Callbacks come last, so they see the poses of this step and may add or remove
// objects freely, as no Bullet data is being walked.
void PhysicsSystem::OnPhysicsStep(float stepSeconds) {
  Impl& m = *impl_;
  if (!m.ownerWorld && World::HasCurrent()) m.ownerWorld = &World::Current();
  m.Sync(true);
  // Joints still waiting for their bodies are tried in every step, in the usual order.
  if (!m.jointsBuilt) {
    // Stays true if each joint has its constraint or is parked. One unsettled joint keeps this
    // loop running in the following steps.
    bool all = true;
    for (auto& [id, joint] : m.joints) {
      m.TryBuildJoint(*joint);
      all = all && (joint->constraint != nullptr || joint->parked);
    }
    m.jointsBuilt = all;
  }
  m.ApplyForces();
  // With 0 substeps Bullet advances by exactly the time given, once, and does no catching up or
  // interpolation of its own.
  m.world.stepSimulation(stepSeconds, 0, stepSeconds);
  m.WriteBack();
  std::vector<Impl::Event> events;
  m.CollectEvents(events);
  m.DeliverAll(events);
  // The callbacks may have moved things within this frame, so the next cast has to sync again.
  m.syncedFrame = -1;
}

// --- queries ---------------------------------------------------------------------------

namespace {

void FillHit(RaycastHit& hit, ColliderEntry& entry, Vector3 point, Vector3 normal, float distance) {
  hit.point = point;
  hit.normal = normal.Normalized();
  hit.distance = distance;
  hit.collider = entry.ref.Get();
  // If the collider is gone, the fields derived from it are null too, and the casts report no hit.
  hit.gameObject = hit.collider ? &hit.collider->gameObject() : nullptr;
  hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
  hit.rigidbodyObject = hit.rigidbody ? &hit.rigidbody->gameObject() : nullptr;
}

bool CastArguments(const char* operation, Vector3 origin, Vector3& direction, float& maxDistance) {
  // The distance is tested apart from the vectors because infinity is a legal value for it; just
  // NaN is refused.
  if (!guard::Accept(operation, origin, direction) || std::isnan(maxDistance)) {
    if (std::isnan(maxDistance)) Log::Warn("refused a non-finite value in ", operation);
    return false;
  }
  direction = direction.Normalized();
  // A zero direction or a distance of 0 or less is a quiet miss without a log line. Otherwise the
  // direction now has length 1, and an infinite distance becomes 10000 on the next line.
  if (direction == Vector3::Zero() || !(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, MaxCastDistance);
  return true;
}

}  // namespace

// Asks Bullet first, then the trees of the static meshes, and keeps the nearest hit of both.
bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t mask) {
  if (!CastArguments("Physics.Raycast", origin, direction, maxDistance)) return false;
  Impl& m = *impl_;
  m.SyncForQueries();
  btVector3 from = B(origin), to = B(origin + direction * maxDistance);
  RayCollector collector(&m, mask, from, to, false);
  m.world.rayTest(from, to, collector);
  const btVector3 unit = B(direction);
  for (ColliderEntry* e : m.treeEntries) {
    if (!(mask & (1u << (e->layer & 31))) || !Impl::Live(*e)) continue;
    // The best hit so far is the limit for each tree. On a ray of 100 with a hit at 0.4, a mesh is
    // searched up to 40; a hit at 25 comes back as 0.25 and takes the lead.
    float fraction = collector.best.entry ? float(collector.best.fraction) : 1.0f;
    btVector3 normal;
    if (m.TreeRaycast(*e, from, unit, maxDistance, fraction, normal)) collector.best = {e, fraction, normal};
  }
  if (!collector.best.entry) return false;
  const auto& f = collector.best;
  FillHit(hit, *f.entry, origin + direction * (maxDistance * f.fraction), V(f.normal), maxDistance * f.fraction);
  return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask) {
  std::vector<RaycastHit> hits;
  if (!CastArguments("Physics.RaycastAll", origin, direction, maxDistance)) return hits;
  Impl& m = *impl_;
  m.SyncForQueries();
  btVector3 from = B(origin), to = B(origin + direction * maxDistance);
  RayCollector collector(&m, mask, from, to, true);
  m.world.rayTest(from, to, collector);
  const btVector3 unit = B(direction);
  for (ColliderEntry* e : m.treeEntries) {
    if (!(mask & (1u << (e->layer & 31))) || !Impl::Live(*e)) continue;
    // Each tree is searched over the full length, as a nearer hit elsewhere must not hide this
    // one.
    float fraction = 1.0f;
    btVector3 normal;
    if (m.TreeRaycast(*e, from, unit, maxDistance, fraction, normal)) collector.found.push_back({e, fraction, normal});
  }
  // Bullet's hits come unsorted and the trees' hits were appended after them.
  std::sort(collector.found.begin(), collector.found.end(),
            [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& f : collector.found) {
    RaycastHit hit;
    FillHit(hit, *f.entry, origin + direction * (maxDistance * f.fraction), V(f.normal), maxDistance * f.fraction);
    if (hit.collider) hits.push_back(hit);
  }
  return hits;
}

bool PhysicsSystem::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                               uint32_t mask) {
  if (!CastArguments("Physics.SphereCast", origin, direction, maxDistance)) return false;
  // The radius is checked here because CastArguments knows nothing of it. A radius of 0 or less is
  // swept as a sphere of 0.001.
  if (!guard::Accept("Physics.SphereCast", radius)) return false;
  Impl& m = *impl_;
  m.SyncForQueries();
  btSphereShape sphere(std::max(0.001f, radius));
  SweepCollector collector;
  collector.impl = &m;
  collector.mask = mask;
  collector.from = B(origin);
  collector.direction = B(direction);
  btTransform start(btQuaternion::getIdentity(), B(origin));
  btTransform end(btQuaternion::getIdentity(), B(origin + direction * maxDistance));
  m.world.convexSweepTest(&sphere, start, end, collector, 0);
  if (!collector.entry) return false;
  // `distance` is how far the sphere's centre travels until contact, while `point` lies on the
  // surface it touches, so the two do not fit together as they do for a ray.
  FillHit(hit, *collector.entry, V(collector.point), V(collector.normal), maxDistance * collector.fraction);
  return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(Vector3 centre, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  // A negative radius finds nothing, whereas a radius of 0 is tested as 0.001 below.
  if (!guard::Accept("Physics.OverlapSphere", centre, radius) || radius < 0) return out;
  Impl& m = *impl_;
  m.SyncForQueries();
  btSphereShape sphere(std::max(0.001f, radius));
  // The probe is not added to the world; contactTest takes it as it is, so it causes no pairs or
  // events.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), B(centre)));
  struct Collector : btCollisionWorld::ContactResultCallback {
    PhysicsSystem::Impl* impl;
    uint32_t mask;
    const btCollisionObject* probe;
    std::vector<ColliderEntry*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return OwnerMatches(proxy, mask); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points that are near but apart; a positive distance is no overlap.
      if (cp.getDistance() > 0) return 0;
      // Bullet may hand over the two objects in either order, so the probe is looked for on both
      // sides to find the other collider and its child index.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      ColliderEntry* e = impl->Resolve(other, firstIsProbe ? index1 : index0);
      if (!e || e->trigger || !(mask & (1u << (e->layer & 31))) || !PhysicsSystem::Impl::Live(*e)) return 0;
      if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
      return 0;
    }
  } collector;
  collector.impl = &m;
  collector.mask = mask;
  collector.probe = &probe;
  m.world.contactTest(&probe, collector);
  for (ColliderEntry* e : collector.found)
    if (Collider* c = e->ref.Get()) out.push_back(c);
  return out;
}

// --- the character capsule ------------------------------------------------------------------

int PhysicsSystem::Move(CharacterController& controller, Vector3 motion) {
  // Moves the character in stages: push it out of overlaps, then up, across and down by sweeps,
  // and finally write the position, grounded state, flags and velocity to the controller. Without
  // a registered capsule it does nothing and returns CollisionNone.
  Impl& m = *impl_;
  ColliderEntry* entry = m.EntryOf(controller);
  if (!entry || !entry->object) return CollisionNone;
  m.SyncForQueries();
  auto* capsule = static_cast<btConvexShape*>(entry->shape.get());
  btCollisionObject& self = *entry->object;
  const Vector3 offset = Vector3::Scale(controller.center, controller.transform().lossyScale());
  Vector3 position = controller.transform().position() + offset;
  // Taken before the push out of overlaps, so the velocity at the end includes that push.
  const Vector3 start = position;
  const float skin = std::max(0.001f, controller.skinWidth);
  const int layer = controller.gameObject().layer();
  int flags = CollisionNone;

  // Puts the Bullet object where the capsule is now and refreshes its bounds, which other queries
  // use to find it.
  auto place = [&](Vector3 p) {
    self.setWorldTransform(btTransform(btQuaternion::getIdentity(), B(p)));
    m.world.updateSingleAabb(&self);
  };

  // Pushes the capsule out of anything it overlaps (after a teleport, or a body moving into it).
  struct Overlaps : btCollisionWorld::ContactResultCallback {
    PhysicsSystem::Impl* impl;
    const btCollisionObject* self;
    int layer;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* owner = static_cast<const Owner*>(o->getUserPointer());
      return o != self && owner && !owner->trigger;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      bool selfFirst = w0->getCollisionObject() == self;
      ColliderEntry* other = impl->Resolve(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                           selfFirst ? index1 : index0);
      if (!other || other->trigger || !impl->LayersCollide(layer, other->layer) || !PhysicsSystem::Impl::Live(*other)) return 0;
      btScalar depth = cp.getDistance();
      if (depth >= 0) return 0;
      // Bullet's normal points from the second object toward the first. It is turned round when
      // the character is the second, so that `push` leads out of the obstacle.
      btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      // Only the deepest overlap is resolved in each pass. In a corner the next pass deals with
      // the other wall.
      if (-depth > deepest) {
        deepest = -depth;
        push = n * -depth;
      }
      return 0;
    }
  };
  // Up to four passes, ending early when less than a millimetre is left. The extra hundredth takes
  // the capsule just clear: an overlap of 0.1 moves it by 0.101.
  for (int i = 0; i < 4; ++i) {
    place(position);
    Overlaps overlaps;
    overlaps.impl = &m;
    overlaps.self = &self;
    overlaps.layer = layer;
    m.world.contactTest(&self, overlaps);
    if (overlaps.deepest < 0.001f) break;
    position += V(overlaps.push) * 1.01f;
  }

  // One sweep of the capsule; the fraction of `delta` it may travel.
  auto sweep = [&](Vector3 from, Vector3 delta, btVector3& normal) -> float {
    float length = delta.Magnitude();
    // So short a move cannot be given a direction without dividing by almost nothing; it counts as
    // free.
    if (length < 1e-6f) return 1.0f;
    SweepCollector c;
    c.impl = &m;
    c.mask = Physics::AllLayers;
    c.from = B(from);
    c.direction = B(delta / length);
    c.self = &self;
    c.selfLayer = layer;
    // A wall the capsule already touches has to stop it, so hits at the start are kept. Leaving
    // the wall still works, because the collector ignores surfaces it moves away from.
    c.skipStartOverlap = false;
    m.world.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), B(from)),
                            btTransform(btQuaternion::getIdentity(), B(from + delta)), c, 0);
    if (!c.entry) return 1.0f;
    normal = c.normal;
    return c.fraction;
  };
  // Moves along `delta`, stopping a skin short of what it meets; returns the distance moved.
  auto moveStraight = [&](Vector3 delta, btVector3& normal, bool& hit) -> float {
    float length = delta.Magnitude();
    hit = false;
    if (length < 1e-6f) return 0;
    float fraction = sweep(position, delta, normal);
    if (fraction >= 1.0f) {
      position += delta;
      return length;
    }
    hit = true;
    // A move of 1 that is stopped at 0.6 with a skin of 0.08 travels 0.52. Nearer to the wall than
    // the skin, it travels 0 and never backwards.
    float travel = std::max(0.0f, fraction * length - skin);
    position += delta / length * travel;
    return travel;
  };

  const Vector3 horizontal{motion.x, 0, motion.z};
  const float rise = std::max(0.0f, motion.y);
  const float fall = std::max(0.0f, -motion.y);
  // The height component of a unit normal is the cosine of the slope: a limit of 45 degrees asks
  // for about 0.707. The small allowance keeps a slope of exactly the limit walkable in spite of
  // rounding.
  const float minGroundY = std::cos(std::clamp(controller.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f;
  const float footToCentre = std::max(controller.height * 0.5f, controller.radius);
  // Both attempts start from here, after the push-out, which is not repeated.
  const Vector3 recovered = position;

  // Up (the rise asked for, plus room to step over a low ledge), across (sliding
  // along what blocks the way), then down (undo the step, fall as asked, and look
  // for ground just below). A step that lands higher than `stepOffset` above the
  // start is taken back and the move is made again without it.
  bool grounded = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A step is tried just in the first attempt, for a move that goes sideways and not up. Without
    // these conditions a standing or jumping character would be lifted for nothing.
    const bool stepping = attempt == 0 && horizontal.SqrMagnitude() > 1e-10f && motion.y <= 0 && controller.stepOffset > 0;
    position = recovered;
    flags = CollisionNone;
    btVector3 normal;
    bool hit = false;
    float climbed = moveStraight(Vector3::Up() * (rise + (stepping ? controller.stepOffset : 0)), normal, hit);
    // Bumping the head while rising on request counts as a hit above; meeting a low ceiling while
    // merely making room for a step does not.
    if (hit && rise > 0) flags |= CollisionAbove;
    // How much of the step height was gained, which the way down has to undo. Under a low ceiling
    // it is less than `stepOffset`.
    const float stepTaken = std::max(0.0f, climbed - rise);

    Vector3 remaining = horizontal;
    // Each round goes on along the wall the last one met; four rounds bound the work in a corner.
    for (int i = 0; i < 4 && remaining.SqrMagnitude() > 1e-10f; ++i) {
      float length = remaining.Magnitude();
      float moved = moveStraight(remaining, normal, hit);
      if (!hit) break;
      flags |= CollisionSides;
      Vector3 n = V(normal);
      // If 0.4 of a remaining 1 was covered, 0.6 is left. The next line takes out the part that
      // runs into the wall: (0.6, 0, 0.6) against a normal of (-1, 0, 0) becomes (0, 0, 0.6).
      remaining = remaining * std::max(0.0f, 1.0f - moved / length);
      remaining -= n * Vector3::Dot(remaining, n);
      remaining.y = 0;  // sliding never lifts the capsule; the step and the ground do
    }

    const float down = stepTaken + fall;
    // Looks two skins further than the fall: one for the gap that is kept above the ground, one to
    // notice ground just below a character that is not falling.
    const float probe = down + 2 * skin;
    SweepCollector ground;
    ground.impl = &m;
    ground.mask = Physics::AllLayers;
    ground.from = B(position);
    ground.direction = btVector3(0, -1, 0);
    ground.self = &self;
    ground.selfLayer = layer;
    ground.skipStartOverlap = false;
    m.world.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), B(position)),
                            btTransform(btQuaternion::getIdentity(), B(position + Vector3::Down() * probe)), ground, 0);
    grounded = false;
    if (ground.entry) {
      float distance = ground.fraction * probe;
      // Stops a skin above the ground and goes no lower than asked. With `down` 0.3, skin 0.08 and
      // ground at 0.23 it moves down 0.15.
      float travel = std::min(down, std::max(0.0f, distance - skin));
      const float startFoot = recovered.y - footToCentre;
      // The foot would land on something higher than a step may be. The loop goes round once more,
      // now without stepping, and the obstacle acts as a wall.
      if (stepping && float(ground.point.y()) > startFoot + controller.stepOffset + 0.01f) continue;
      position += Vector3::Down() * travel;
      // Ground that is too steep stops the fall and still sets CollisionBelow, but it does not
      // make the character grounded.
      grounded = V(ground.normal).y >= minGroundY;
      if (grounded || distance - skin <= down) flags |= CollisionBelow;
    } else {
      position += Vector3::Down() * down;
    }
    break;
  }

  place(position);
  // The sweeps worked with the capsule's centre; the object itself sits `offset` away from it. The
  // version noted next keeps Sync from placing the capsule a second time.
  controller.transform().SetPosition(position - offset);
  entry->version = controller.transform().version();
  controller.grounded_ = grounded;
  controller.flags_ = flags;
  const float dt = Time::deltaTime();
  controller.velocity_ = dt > 0 ? (position - start) / dt : Vector3::Zero();
  return flags;
}

// --- settings ---------------------------------------------------------------------------------

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warn("layer out of range 0-31 in IgnoreLayerCollision: ", layerA, ", ", layerB);
    return;
  }
  Impl& m = *impl_;
  const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (ignore) {
    // Both rows are written to keep the matrix symmetric. For a layer with itself the two lines
    // change the same bit.
    m.collisionMatrix[layerA] &= ~bitB;
    m.collisionMatrix[layerB] &= ~bitA;
  } else {
    m.collisionMatrix[layerA] |= bitB;
    m.collisionMatrix[layerB] |= bitA;
  }
  // Existing pairs are filtered afresh.
  for (auto& [id, entry] : m.colliders)
    if (entry->object) {
      // Taking the object out and in again makes Bullet drop its stored pairs and ask the layer
      // filter anew, so the change holds from the next step on.
      m.world.removeCollisionObject(entry->object.get());
      m.world.addCollisionObject(entry->object.get());
    }
  for (auto& [id, body] : m.bodies)
    if (body->inWorld) {
      m.world.removeRigidBody(body->body.get());
      m.world.addRigidBody(body->body.get());
    }
}

bool PhysicsSystem::GetIgnoreLayerCollision(int layerA, int layerB) const {
  // A layer out of range counts as not ignored. The check matters because LayersCollide would wrap
  // 32 round to layer 0.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !impl_->LayersCollide(layerA, layerB);
}

Vector3 PhysicsSystem::gravity() const { return V(impl_->world.getGravity()); }

void PhysicsSystem::SetGravity(Vector3 gravity) {
  if (!guard::Accept("Physics.SetGravity", gravity)) return;
  impl_->world.setGravity(B(gravity));
  // Bullet passes a new world gravity on to active bodies only, so the others are set here. Bodies
  // that have gravity switched off keep their zero.
  for (auto& [id, body] : impl_->bodies)
    if (Rigidbody* rb = body->ref.Get(); rb && rb->useGravity) body->body->setGravity(B(gravity));
}

// --- the static facade -------------------------------------------------------------------------

Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

namespace Physics {

namespace {
// Creates the current world's system on first use. Without a current world it returns null, and
// the functions below answer with a miss, an empty list or a default.
PhysicsSystem* Current() { return World::HasCurrent() ? &PhysicsSystem::Of(World::Current()) : nullptr; }
}  // namespace

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  PhysicsSystem* s = Current();
  return s && s->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
  PhysicsSystem* s = Current();
  return s ? s->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                uint32_t layerMask) {
  PhysicsSystem* s = Current();
  return s && s->SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, uint32_t layerMask) {
  PhysicsSystem* s = Current();
  return s ? s->OverlapSphere(centre, radius, layerMask) : std::vector<Collider*>{};
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsSystem* s = Current()) s->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsSystem* s = Current();
  return s && s->GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 gravity() {
  PhysicsSystem* s = Current();
  // Without a world, the value a new system starts with.
  return s ? s->gravity() : Vector3{0, -9.81f, 0};
}

void SetGravity(Vector3 gravity) {
  if (PhysicsSystem* s = Current()) s->SetGravity(gravity);
}

}  // namespace Physics
}  // namespace platform
