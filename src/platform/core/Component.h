#pragma once
// Components: the behaviour attached to scene objects.
//
// Life of a component (all calls on the main thread):
//   OnCreate      once, when its object is first active in the hierarchy
//   OnEnable      each time it becomes enabled on an active object
//   OnStart       once, before any other call of the frame loop reaches it
//   OnFixedUpdate / OnUpdate / OnLateUpdate   the frame loop (see World.h)
//   OnDisable     when it or its object stops being active
//   OnDestroy     when it is freed (end of the frame after Destroy, or scene unload)
// A component of an inactive object exists and can be found and called.
// Every component class declares SKORRIN_COMPONENT(ClassName) in its body.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Sequence;
class World;

/// Identifies a running timed sequence for StopSequence. Zero is "none".
struct SequenceId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const SequenceId&) const = default;
};

class Component : public Object {
 public:
  Component() = default;
  /// Copies carry the enabled flag and the fields of the derived class; the
  /// life-cycle state starts afresh.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() { skipUpdate_ = true; }
  virtual void OnLateUpdate() { skipLateUpdate_ = true; }
  virtual void OnFixedUpdate() { skipFixedUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnParticleCollision(GameObject&) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnGui() { skipGui_ = true; }

  /// The concrete type's reflection record (name, fields, operations).
  virtual const TypeInfo& Type() const = 0;
  /// A copy for Instantiate; the copy is not yet attached to an object.
  virtual std::unique_ptr<Component> Clone() const = 0;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and not marked for destruction.
  bool IsActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Starts a timed sequence owned by this component: it runs synchronously up to
  /// its first wait and stops when this component's object is deactivated or
  /// destroyed (not when the component alone is disabled). On an inactive or
  /// marked object nothing starts and the id is zero.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();

  /// Runs OnStart if it has not run yet. Returns false (and runs nothing) when the
  /// component cannot receive frame-loop calls right now. Engine systems call this
  /// before delivering a callback (triggers, collisions, particles).
  bool PrepareCall();

  // Engine bookkeeping, read by the world and by engine systems.
  bool created() const { return created_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class World;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroyCalled_ = false;
  // Set when the base implementation runs, so the frame loop skips the call after.
  bool skipUpdate_ = false;
  bool skipLateUpdate_ = false;
  bool skipFixedUpdate_ = false;
  bool skipGui_ = false;
  uint32_t sceneOrder_ = 0;  // position in scene order, kept by the world's type index
};

}  // namespace platform

/// Declares the boilerplate of a component class: its type record and copying.
#define SKORRIN_COMPONENT(T)                                                                      \
 public:                                                                                          \
  static constexpr const char* StaticTypeName() { return #T; }                                    \
  const ::platform::TypeInfo& Type() const override { return ::platform::TypeInfoOf<T>(); }       \
  std::unique_ptr<::platform::Component> Clone() const override { return std::make_unique<T>(*this); } \
                                                                                                  \
 private:
