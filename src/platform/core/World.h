#pragma once
// The world: every scene object, the templates, the scene list, the clock, the
// timed sequences, and the frame loop that calls components and engine systems.
//
// One frame, in this order:
//   1. systems' OnInput; OnStart of every enabled component not yet started
//   2. systems' OnPointerEvents (button clicks run here)
//   3. zero or more physics steps of 0.02 s of scaled time: OnFixedUpdate of the
//      components, then systems' OnPhysicsStep (simulation, trigger and collision callbacks)
//   4. OnUpdate of every component in scene order
//   5. systems' OnNavigation; sequences waiting for the next frame, seconds or a
//      condition resume
//   6. systems' OnAnimation (state machines, clip events)
//   7. OnLateUpdate
//   8. systems' OnDraw, then components' OnGui, then systems' OnPresent
//   9. sequences waiting for the end of the frame resume
//  10. due delayed destroys are marked; marked objects are freed; systems'
//      OnEndFrame (the store commits); a requested scene load takes effect.
// Scene order is creation order of the roots, depth first through children.
// A component that becomes active during a phase is started just before its
// first call; components added during a phase join the next phase.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace platform {

/// An engine facility driven by the frame loop (physics, navigation, animation,
/// rendering, input, the store). Systems run in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnInput() {}
  virtual void OnPointerEvents() {}
  virtual void OnPhysicsStep(float /*stepSeconds*/) {}
  virtual void OnNavigation() {}
  virtual void OnAnimation() {}
  virtual void OnDraw() {}
  virtual void OnPresent() {}
  virtual void OnEndFrame() {}
  /// After the old scene is gone and before the new one is built.
  virtual void OnSceneUnloaded() {}
  /// After a scene's builder ran and its objects were created.
  virtual void OnSceneLoaded() {}
};

/// A scene load started in the background; completes at a later frame's end.
struct SceneLoadOperation {
  std::string sceneName;
  bool isDone = false;
  float progress = 0.0f;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that free functions and Time read. Set by the constructor;
  /// the last world constructed is current until it is destroyed.
  static World& Current();
  static bool HasCurrent();

  // --- objects -------------------------------------------------------------
  /// A new active scene object (under `parent` if given).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  /// A new template: an asset for Instantiate, outside the scene, never running.
  GameObject& CreateTemplate(std::string name);
  /// Copies a template tree (or any object): world position and rotation as given,
  /// under `parent`; the copy is named after the original with " (copy)"
  /// appended; references inside the tree point into the copy. The copy's
  /// OnCreate/OnEnable run before this returns (if it is active).
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          GameObject* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  /// Marks at once (finds skip it, it gets no further calls, its sequences stop);
  /// frees at the end of the frame. With a delay, counts scaled seconds, also
  /// while the object is inactive.
  void Destroy(GameObject& object, double delaySeconds = 0);
  void Destroy(Component& component);
  /// Keeps a root object (the root of `object`) across scene loads.
  void KeepAcrossLoads(GameObject& object);

  // --- finding (active objects, scene order; marked objects never) ----------
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  /// The K-th (from 0) active object of that name in scene order.
  GameObject* FindNth(std::string_view name, int index) const;
  /// Also inactive objects (the console's `find`).
  GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
  // Both finds read the world's index of components by queried type (see below):
  // they cost the number of scene components of that type, not the scene size.
  template <class T> T* FindObjectOfType() const {
    const std::vector<Component*>& found = FindableOfType(TypeSlot<T>());
    return found.empty() ? nullptr : CastFound<T>(found.front());
  }
  template <class T> std::vector<T*> FindObjectsOfType() const {
    const std::vector<Component*>& found = FindableOfType(TypeSlot<T>());
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(CastFound<T>(c));
    return out;
  }
  /// Also those on inactive objects and disabled ones (never marked ones), scene order.
  template <class T> std::vector<T*> FindObjectsOfTypeIncludingInactive() const {
    std::vector<T*> out;
    for (Component* c : IndexedOfType(TypeSlot<T>()))
      if (!c->IsMarked() && !c->gameObject().IsMarked()) out.push_back(CastFound<T>(c));
    return out;
  }
  /// Visits every scene object (inactive ones too, marked ones not) in scene
  /// order until the visitor returns false.
  void VisitScene(const std::function<bool(GameObject&)>& visitor) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objectCount_; }

  // --- scenes --------------------------------------------------------------
  using SceneBuilder = std::function<void(World&)>;
  /// Registers a scene by name; its index is its registration order.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;
  const std::string& currentScene() const { return currentScene_; }
  /// Replaces the scene at the end of this frame (ApplyPendingLoad does it at
  /// once between frames). False for an unknown scene.
  bool LoadScene(std::string_view name);
  /// Loads in the background: the old scene runs until the load completes at
  /// the end of the next frame.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  /// Performs a pending load now (between frames: the console's `load`).
  void ApplyPendingLoad();
  bool loadPending() const { return !pendingScene_.empty(); }
  /// Objects created inside this scope get their life-cycle calls only when the
  /// outermost scope ends, in scene order (a scene builder runs inside one).
  void BeginBuild();
  void EndBuild();

  // --- frame loop -------------------------------------------------------------
  /// Adds a system; safe also from inside a frame (it joins the phases still to come).
  void AddSystem(std::unique_ptr<EngineSystem> system);
  /// The first system of type T in the order added, or null. Remembered per type
  /// until the next system is added (components look their system up every frame).
  template <class T> T* GetSystem() const {
    static const size_t slot = NewSystemSlot();
    if (slot < systemCache_.size() && systemCache_[slot].known) return static_cast<T*>(systemCache_[slot].system);
    T* found = nullptr;
    for (const auto& s : systems_)
      if (auto* typed = dynamic_cast<T*>(s.get())) {
        found = typed;
        break;
      }
    if (!systemCacheOff_) {
      if (systemCache_.size() <= slot) systemCache_.resize(slot + 1);
      systemCache_[slot] = {true, found};
    }
    return found;
  }
  /// Runs one frame of `unscaledSeconds` of real time.
  void RunFrame(double unscaledSeconds);
  void RunFrameTicks(int64_t unscaledTicks);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  /// Delivers a focus change to every active component (OnApplicationFocus).
  void SendApplicationFocus(bool focused);

  // --- sequences ---------------------------------------------------------------
  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(SequenceId id);
  void StopSequencesOf(const Component& owner);
  size_t runningSequenceCount() const;

  /// Frees everything (scene objects, templates, sequences); used at shutdown.
  void Clear();

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend struct SequenceState;
  friend void detail::BeginWait(Sequence::Handle, WaitKind, double, std::function<bool()>);

  // --- index of components by queried type ------------------------------------
  // Every type ever asked for by FindObject(s)OfType gets a process-wide slot; per
  // slot the world keeps the scene components (templates' never) that are of that
  // type, inactive and disabled ones included. Members join when attached to a
  // scene object and leave when marked; each query filters active/enabled and
  // orders by scene order, refreshed only after the structure changed.
  using TypeTest = bool (*)(const Component*);
  template <class T> static bool IsOfType(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
  static size_t RegisterTypeSlot(TypeTest test);
  template <class T> static size_t TypeSlot() {
    static const size_t slot = RegisterTypeSlot(&IsOfType<T>);
    return slot;
  }
  template <class T> static T* CastFound(Component* c) {
    if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
  }
  static bool IsFindable(const Component& c);
  const std::vector<Component*>& IndexedOfType(size_t slot) const;
  // The findable members of a slot, in scene order; filtered again only after
  // something was made, moved, (de)activated, enabled, disabled or marked.
  const std::vector<Component*>& FindableOfType(size_t slot) const;
  void IndexComponent(Component& component) const;
  void PurgeMarkedFromIndex() const;
  void AssignSceneOrder() const;
  bool IsLeaving(const GameObject* object) const;
  void NoteAttached(const GameObject* parent);
  // `object`: the object made (`made`) or given a component. Objects made at the
  // scene's root, and what is added inside them, only append to the scene order;
  // any other change (or none named) asks for a whole walk at the next rebuild.
  void StructureChanged(GameObject* object = nullptr, bool made = false);

  GameObject& NewObject(std::string name, GameObject* parent, bool isTemplate);
  void Reparent(GameObject& object, GameObject* newParent);
  void RefreshActive(GameObject& object, bool parentActive, std::vector<GameObject*>& activated,
                     std::vector<GameObject*>& deactivated);
  void OnActiveChanged(GameObject& object);
  void RunActivation(GameObject& object);
  void RunDeactivation(GameObject& object);
  void MarkTree(GameObject& object);
  void FreeMarked();
  void FreeTree(GameObject* object);
  void UnloadScene();
  void BuildScene(const std::string& name);
  GameObject& CopyForInstantiate(const GameObject& original, GameObject* parent, const Vector3* position,
                                 const Quaternion* rotation);
  GameObject* CopyTree(const GameObject& original, GameObject* parent, class CloneContext& context,
                       bool isTemplate);
  const std::vector<Component*>& OrderedComponents();
  // The components a frame-loop pass has to visit, in scene order: enabled ones on
  // active objects that override the pass (a component whose base implementation
  // ran leaves the list), or for the start pass those not started yet. Each entry
  // keeps its place in ordered_: when something is activated or enabled during a
  // pass, the rest of that pass goes through every component, as if unfiltered.
  struct PhaseEntry {
    Component* component;
    size_t at;  // index in ordered_
  };
  struct PhaseList {
    uint64_t builtFrom = 0;  // orderedBuild_ the list was filtered from
    uint64_t activity = 0;   // activityVersion_ it was filtered at
    std::vector<PhaseEntry> list;
  };
  // LivePhase: every enabled component on an active object, the others' source.
  enum Phase { FixedPhase, UpdatePhase, LateUpdatePhase, GuiPhase, StartPhase, LivePhase, PhaseCount };
  template <class Keep> PhaseList& RefreshPhase(PhaseList& phase, Keep keep);
  void CallPhase(void (Component::*hook)(), bool Component::*skip, PhaseList& phase);
  void StartPending();
  void ResumeSequences(bool endOfFrame);
  void StopSequencesOfInactive();
  void ProcessDelayedDestroys();

  Clock clock_;
  std::vector<GameObject*> roots_;      // scene roots in creation order
  std::vector<GameObject*> templates_;  // template roots
  std::vector<std::unique_ptr<GameObject>> storage_;  // owns every object
  std::vector<GameObject*> marked_;
  std::vector<Component*> markedComponents_;
  std::vector<Ref<GameObject>> delayedDestroys_;
  size_t objectCount_ = 0;

  std::vector<Component*> ordered_;
  bool orderDirty_ = true;
  uint64_t orderedBuild_ = 0;  // counts rebuilds of ordered_
  uint64_t activityVersion_ = 0;  // counts activations, deactivations, enables and disables
  PhaseList phases_[PhaseCount];
  uint64_t structureVersion_ = 1;
  mutable uint64_t sceneOrderVersion_ = 0;  // structure version the components' order keys are of
  // ordered_ as walked by AssignSceneOrder, and the structure and mark versions it holds for.
  mutable std::vector<Component*> nextOrdered_;
  mutable uint64_t nextOrderedAt_[2] = {0, 0};
  mutable std::vector<GameObject*> walkStack_;
  // An object was put under a marked one since the last frees.
  bool attachedUnderMarked_ = false;
  // What changed since ordered_ was built: new scene roots in creation order, or
  // something else that needs a whole walk.
  std::vector<GameObject*> appendedRoots_;
  bool orderNeedsWalk_ = true;
  void BuildOrder(std::vector<Component*>& out) const;
  struct TypeIndex {
    bool built = false;
    uint64_t sortedVersion = 0;
    std::vector<Component*> members;
    // IsFindable members, and the versions they were filtered at.
    bool findableValid = false;
    uint64_t findableAt[4] = {};
    std::vector<Component*> findable;
  };
  mutable uint64_t indexChanges_ = 0;  // members added, removed or re-sorted in any slot
  uint64_t markVersion_ = 0;           // objects and components marked for destruction
  mutable std::vector<TypeIndex> typeIndex_;  // by slot

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> scenes_;
  std::string currentScene_;
  std::string pendingScene_;
  int64_t pendingSceneFrame_ = 0;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingOperations_;
  int buildDepth_ = 0;
  std::vector<GameObject*> builtDuringScope_;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  // GetSystem's answers by type slot; emptied when a system is added, off while they go.
  struct CachedSystem {
    bool known = false;
    void* system = nullptr;
  };
  static size_t NewSystemSlot();
  mutable std::vector<CachedSystem> systemCache_;
  bool systemCacheOff_ = false;

  std::vector<std::unique_ptr<SequenceState>> sequences_;
  uint64_t nextSequenceId_ = 1;
  bool resumingEndOfFrame_ = false;

  World* previous_ = nullptr;
};

// Free functions on the current world, for game code.
inline GameObject* Find(std::string_view nameOrPath) { return World::Current().Find(nameOrPath); }
inline GameObject* FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
inline std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) {
  return World::Current().FindObjectsWithTag(tag);
}
template <class T> T* FindObjectOfType() { return World::Current().FindObjectOfType<T>(); }
template <class T> std::vector<T*> FindObjectsOfType() { return World::Current().FindObjectsOfType<T>(); }
inline GameObject& CreateObject(std::string name, GameObject* parent = nullptr) {
  return World::Current().CreateObject(std::move(name), parent);
}
inline GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               GameObject* parent = nullptr) {
  return World::Current().Instantiate(original, position, rotation, parent);
}
inline GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr) {
  return World::Current().Instantiate(original, parent);
}
inline void Destroy(GameObject& object, double delaySeconds = 0) { World::Current().Destroy(object, delaySeconds); }
inline void Destroy(Component& component) { World::Current().Destroy(component); }
inline void KeepAcrossLoads(GameObject& object) { World::Current().KeepAcrossLoads(object); }

}  // namespace platform
