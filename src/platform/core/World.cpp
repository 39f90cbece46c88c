/*
 * Keeps a world of objects and components alive through a frame: it creates, copies, activates,
 * finds and frees them, calls their hooks in scene order and resumes timed sequences. Destroying
 * only marks; memory goes in FreeMarked near the end of a frame, so raw pointers taken during a
 * pass hold until then. Activation is split the same way: flags are set over a whole tree first,
 * and the hooks run afterwards. Cached lists (scene order, phase lists, type index) are never
 * patched blindly but compared against version counters that structural, activity and marking
 * changes raise. Scene loads are requests, carried out last in the frame.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/core/CloneContext.h"
#include "platform/core/Log.h"

namespace platform {

// --- timed sequence bookkeeping -----------------------------------------------------

struct SequenceState {
  SequenceId id;
  World* world = nullptr;
  // Owns the coroutine frames; assigning an empty Sequence destroys them, which is allowed only
  // while none of them is executing.
  Sequence root;
  // The handle to continue next: the root when the sequence starts, afterwards whichever sequence
  // last called BeginWait.
  coro::coroutine_handle<> leaf;
  Ref<Component> owner;
  Ref<GameObject> ownerObject;
  const Component* ownerAddress = nullptr;  // for StopSequencesOf while the owner is being freed

  WaitKind wait = WaitKind::None;
  int64_t wakeTicks = 0;
  // Frame in which the current wait began. ResumeSequences asks for a later frame, so even a wait
  // of 0 seconds lasts until the next frame.
  int64_t beginFrame = 0;
  uint64_t endOfFramePassAtWait = 0;
  std::function<bool()> predicate;
  // Intended wake time of the timed wait this sequence last resumed from, so
  // that a following timed wait chains from it (-1: none).
  int64_t chainScaled = -1;
  int64_t chainReal = -1;

  bool finished = false;
  bool failed = false;
  // A stop requested while the body runs is only noted here; Resume frees the frames once control
  // is back.
  bool stopped = false;
  bool running = false;
};

namespace {
World* currentWorld = nullptr;
// Counts end-of-frame passes, shared by all worlds. ResumeSequences raises it before looking at
// any wait.
uint64_t endOfFramePass = 0;
}  // namespace

namespace detail {

// Only flags the end: the frames cannot be destroyed from code still running in them, so
// Resume(SequenceState&) does it after the handle returns.
void SequenceFinished(SequenceState* state) {
  if (state) state->finished = true;
}

void SequenceFailed(SequenceState* state) {
  Log::Error("a timed sequence stopped with an exception");
  if (state) state->failed = true;
}

bool SequenceHasFailed(SequenceState* state) { return state && state->failed; }

void Resume(coro::coroutine_handle<> handle) { handle.resume(); }

// Records on the shared state what the sequence waits for. It does not block or suspend anything
// itself; ResumeSequences reads these fields each frame and decides when the leaf goes on.
void BeginWait(Sequence::Handle waiting, WaitKind kind, double seconds, std::function<bool()> predicate) {
  SequenceState* state = waiting.promise().state;
  if (!state) {
    Log::Error("a sequence waited without being started by StartSequence");
    return;
  }
  const Clock& clock = state->world->clock();
  state->leaf = waiting;
  state->wait = kind;
  state->beginFrame = clock.frameCount;
  state->predicate = std::move(predicate);
  // NaN is the one value that differs from itself; like a negative time it becomes 0, because
  // rounding NaN to ticks has no defined result.
  if (seconds < 0 || !(seconds == seconds)) seconds = 0;
  switch (kind) {
    case WaitKind::Seconds: {
      // Chaining from the intended wake time keeps repeated waits from drifting. At 60 Hz a frame
      // is 11,760,000 ticks and 0.04 s is 28,224,000: the first wait started at 0 ends in frame 3
      // (35,280,000). The second is due at 56,448,000 and ends in frame 5; counted from frame 3's
      // time it would be due at 63,504,000 and end in frame 6.
      int64_t base = state->chainScaled >= 0 ? state->chainScaled : clock.timeTicks;
      state->wakeTicks = base + Time::SecondsToTicks(seconds);
      break;
    }
    case WaitKind::RealSeconds: {
      // Same chaining on the unscaled clock, so this wait also runs out while the time scale is 0.
      int64_t base = state->chainReal >= 0 ? state->chainReal : clock.unscaledTimeTicks;
      state->wakeTicks = base + Time::SecondsToTicks(seconds);
      break;
    }
    case WaitKind::EndOfFrame:
      // A wait begun earlier in the frame stores a number below the coming pass and ends in it.
      // One begun during the pass stores the pass's own number and so waits for the next frame's
      // end, instead of being resumed again in the same pass.
      state->endOfFramePassAtWait = endOfFramePass;
      break;
    default:
      break;
  }
}

}  // namespace detail

namespace {

// Runs the body until its next wait or its end. The old wait is cleared before the handle is
// resumed, because the body calls BeginWait meanwhile and fills the same fields again. The chain
// times survive only for a timed wait that directly follows one of the same kind; after any other
// wait they are -1 and the next one counts from the clock.
void Resume(SequenceState& state) {
  const WaitKind resumedFrom = state.wait;
  state.chainScaled = resumedFrom == WaitKind::Seconds ? state.wakeTicks : -1;
  state.chainReal = resumedFrom == WaitKind::RealSeconds ? state.wakeTicks : -1;
  state.wait = WaitKind::None;
  state.predicate = nullptr;
  state.running = true;
  // Copied first: BeginWait may overwrite state.leaf while this handle is running.
  coro::coroutine_handle<> leaf = state.leaf;
  leaf.resume();
  state.running = false;
  if (state.failed) state.finished = true;
  // The body has suspended or ended by now, so a stop it asked for on itself can take effect.
  if (state.stopped || state.finished) {
    state.finished = true;
    state.root = Sequence();  // destroys the frames
  }
}

// Ends a sequence for good. A suspended one loses its frames at once, which runs the destructors
// of its locals. A running one, for example one that stops itself, goes on to its next suspension
// and is cleaned up by Resume.
void Stop(SequenceState& state) {
  if (state.finished) return;
  state.stopped = true;
  if (!state.running) {
    state.finished = true;
    state.root = Sequence();
  }
}

}  // namespace

// --- world ------------------------------------------------------------------------

World::World() : previous_(currentWorld) { currentWorld = this; }

World::~World() {
  // Objects go before the systems, and currentWorld changes only after both are gone, so code that
  // runs while they are freed can still reach this world if it was the current one.
  Clear();
  systemCache_.clear();
  systemCacheOff_ = true;
  systems_.clear();
  if (currentWorld == this) currentWorld = previous_;
}

// Needs a world to exist; ask HasCurrent first where that is not certain.
World& World::Current() { return *currentWorld; }
bool World::HasCurrent() { return currentWorld != nullptr; }

void World::Clear() {
  for (auto& state : sequences_) Stop(*state);
  sequences_.clear();
  for (GameObject* root : roots_) root->keepAcrossLoads_ = false;
  std::vector<GameObject*> all = roots_;
  all.insert(all.end(), templates_.begin(), templates_.end());
  for (GameObject* object : all) MarkTree(*object);
  FreeMarked();
  storage_.clear();
  roots_.clear();
  templates_.clear();
  ordered_.clear();
  appendedRoots_.clear();
  // Together with orderDirty_ this makes the next OrderedComponents walk from scratch and raise
  // orderedBuild_, by which the phase lists notice that they are out of date.
  orderNeedsWalk_ = true;
  nextOrdered_.clear();
  nextOrderedAt_[0] = nextOrderedAt_[1] = 0;
  attachedUnderMarked_ = false;
  orderDirty_ = true;
  for (PhaseList& phase : phases_) phase.list.clear();
  typeIndex_.clear();
  objectCount_ = 0;
}

// Links the object into exactly one place: its parent's children, the templates or the scene's
// roots. A parent's template state overrides `isTemplate`, so a tree is never half template.
// Templates are never active in the hierarchy. No hooks run here; callers see to activation.
GameObject& World::NewObject(std::string name, GameObject* parent, bool isTemplate) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  // Position in storage_, which lets FreeTree remove the object without searching.
  object.storageIndex_ = storage_.size();
  storage_.push_back(std::move(owned));
  ++objectCount_;
  object.isTemplate_ = isTemplate;
  if (parent) {
    NoteAttached(parent);
    object.isTemplate_ = parent->isTemplate_;
    object.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&object.transform_);
  } else if (isTemplate) {
    templates_.push_back(&object);
  } else {
    roots_.push_back(&object);
  }
  object.activeInHierarchy_ =
      !object.isTemplate_ && object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  StructureChanged(&object, true);
  return object;
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  // A child of a marked parent would be freed with it at the end of the frame, so the object
  // becomes a root instead.
  if (parent && parent->IsMarked()) parent = nullptr;
  GameObject& object = NewObject(std::move(name), parent, false);
  // During a build the hooks wait for the outermost EndBuild.
  if (buildDepth_ > 0) object.pendingActivation_ = true;
  return object;
}

GameObject& World::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

// Copies one object, its components and then its children recursively, parents first. Marked
// components and children are left out. The context collects pairs of old and new handles over the
// whole tree, which is why Finish is called by CopyForInstantiate and not here.
GameObject* World::CopyTree(const GameObject& original, GameObject* parent, CloneContext& context,
                            bool isTemplate) {
  GameObject& copy = NewObject(original.name_, parent, isTemplate);
  // Inactive until the whole tree exists; Instantiate then runs the activations.
  copy.activeInHierarchy_ = false;
  context.Map(original.GetHandle(), copy.GetHandle());
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  // The local values were written straight into the fields, past the setters, so the cached world
  // values have to be marked stale by hand.
  copy.transform_.MarkDirty();
  for (const auto& component : original.components_) {
    if (component->IsMarked()) continue;
    std::unique_ptr<Component> clone = component->Clone();
    context.Map(component->GetHandle(), clone->GetHandle());
    clone->gameObject_ = &copy;
    Component& added = *clone;
    copy.components_.push_back(std::move(clone));
    // Type lists that were already built would otherwise miss the new component. Templates stay
    // out of them.
    if (!isTemplate) IndexComponent(added);
  }
  if (!original.components_.empty()) StructureChanged(&copy);  // the orders walked so far lack them
  for (Transform* child : original.transform_.children_) {
    if (child->gameObject().IsMarked()) continue;
    CopyTree(child->gameObject(), &copy, context, isTemplate);
  }
  return &copy;
}

// Order matters: copy the tree, finish the context, place the copy, set the active flags, and only
// then run hooks. An OnCreate therefore finds the complete tree at its final position. Without a
// position or rotation the copy keeps the original's local values under the new parent.
GameObject& World::CopyForInstantiate(const GameObject& original, GameObject* parent, const Vector3* position,
                                      const Quaternion* rotation) {
  if (parent && parent->IsMarked()) parent = nullptr;
  GameObject* copy;
  {
    CloneContext context;
    copy = CopyTree(original, parent, context, false);
    context.Finish();
  }
  copy->name_ = original.name_ + " (copy)";
  if (position) copy->transform_.SetPosition(*position);
  if (rotation) copy->transform_.SetRotation(*rotation);
  std::vector<GameObject*> activated, deactivated;
  bool parentActive = parent ? parent->activeInHierarchy_ : true;
  RefreshActive(*copy, parentActive, activated, deactivated);
  if (buildDepth_ > 0) {
    for (GameObject* object : activated) object->pendingActivation_ = true;
  } else {
    for (GameObject* object : activated) RunActivation(*object);
  }
  return *copy;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
  return CopyForInstantiate(original, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               GameObject* parent) {
  return CopyForInstantiate(original, parent, &position, &rotation);
}

// Changes only the links and what follows from them. The object becomes the last child or last
// root, and its active state is worked out again because the new parent may be inactive. Any move
// can reorder the scene, hence StructureChanged without an object, which asks for a full walk.
void World::Reparent(GameObject& object, GameObject* newParent) {
  if (newParent && newParent->isTemplate_ != object.isTemplate_) {
    Log::Warn("refused to move ", object.name_, " between the scene and the templates");
    return;
  }
  Transform& t = object.transform_;
  if (t.parent_) {
    auto& siblings = t.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
  } else {
    auto& list = object.isTemplate_ ? templates_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), &object), list.end());
  }
  if (newParent) {
    NoteAttached(newParent);
    t.parent_ = &newParent->transform_;
    newParent->transform_.children_.push_back(&t);
  } else {
    t.parent_ = nullptr;
    (object.isTemplate_ ? templates_ : roots_).push_back(&object);
  }
  StructureChanged();
  if (!object.isTemplate_) OnActiveChanged(object);
}

// Works out activeInHierarchy_ for a subtree: an object counts as active only if it and every
// ancestor are. It collects the objects whose state flipped, parents before children, and calls no
// hooks, so that hooks run later see the flags of the whole tree already settled. Each flip raises
// activityVersion_, which outdates the phase and findable lists.
void World::RefreshActive(GameObject& object, bool parentActive, std::vector<GameObject*>& activated,
                          std::vector<GameObject*>& deactivated) {
  bool now = !object.isTemplate_ && !object.IsMarked() && parentActive && object.activeSelf_;
  if (now != object.activeInHierarchy_) {
    object.activeInHierarchy_ = now;
    ++activityVersion_;
    (now ? activated : deactivated).push_back(&object);
  }
  for (Transform* child : object.transform_.children_)
    RefreshActive(child->gameObject(), now, activated, deactivated);
}

void World::OnActiveChanged(GameObject& object) {
  bool parentActive = true;
  if (Transform* parent = object.transform_.parent_) parentActive = parent->gameObject().activeInHierarchy_;
  std::vector<GameObject*> activated, deactivated;
  RefreshActive(object, parentActive, activated, deactivated);
  if (!deactivated.empty()) {
    // Deactivations come first and take effect even during a build; only activations are put off
    // until EndBuild.
    for (GameObject* o : deactivated) RunDeactivation(*o);
    StopSequencesOfInactive();
  }
  if (buildDepth_ > 0) {
    for (GameObject* o : activated) o->pendingActivation_ = true;
    return;
  }
  for (GameObject* o : activated) RunActivation(*o);
}

void World::RunActivation(GameObject& object) {
  object.pendingActivation_ = false;
  // Index loop: a creation call may add components to this object.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    // Checked for each component, as the previous one's hook may have deactivated or destroyed the
    // object.
    if (!object.activeInHierarchy_ || object.IsMarked()) return;
    Component* c = object.components_[i].get();
    if (c->IsMarked()) continue;
    if (!c->created_) {
      // Set before the call, so that an activation started from within OnCreate does not create
      // the component twice. The same holds for enableCalled_ below.
      c->created_ = true;
      c->OnCreate();
    }
    // Tested after OnCreate, which may have disabled or destroyed the component or switched its
    // object off.
    if (c->enabled_ && !c->enableCalled_ && object.activeInHierarchy_ && !c->IsMarked()) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

void World::RunDeactivation(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    // Pairs the hooks: OnDisable goes only to a component that had its OnEnable, and once for
    // each.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
}

void World::BeginBuild() { ++buildDepth_; }

// Builds nest, and only the outermost end activates what was made, in scene order. The depth is
// already 0 here, so objects created by these hooks are activated at once rather than postponed.
void World::EndBuild() {
  if (buildDepth_ == 0) return;
  if (--buildDepth_ > 0) return;
  std::vector<GameObject*> pending;
  VisitScene([&](GameObject& o) {
    if (o.pendingActivation_) pending.push_back(&o);
    return true;
  });
  // Handles and the checks below, because one activation may destroy or deactivate an object later
  // in the list. An object that is inactive by then loses its flag and is activated through
  // OnActiveChanged when it is switched on.
  std::vector<Ref<GameObject>> refs(pending.begin(), pending.end());
  for (auto& ref : refs) {
    GameObject* o = ref.Get();
    if (o && o->pendingActivation_ && o->activeInHierarchy_ && !o->IsMarked()) RunActivation(*o);
    else if (o) o->pendingActivation_ = false;
  }
}

// --- destruction ---------------------------------------------------------------------

void World::Destroy(GameObject& object, double delaySeconds) {
  if (object.IsMarked()) return;
  if (delaySeconds > 0) {
    double at = Time::TicksToSeconds(clock_.timeTicks) + delaySeconds;
    // The earliest deadline wins. Asked at 10 s for 5 s and at 11 s for 2 s, the object goes at 13
    // s, not 15 s. It is then listed twice in delayedDestroys_; the second entry finds it marked
    // or gone and is dropped.
    if (object.destroyAt_ < 0 || at < object.destroyAt_) object.destroyAt_ = at;
    delayedDestroys_.push_back(Ref<GameObject>(object));
    return;
  }
  MarkTree(object);
  // Only the top of the tree is listed, since FreeTree takes everything below it.
  marked_.push_back(&object);
  orderDirty_ = true;
}

void World::Destroy(Component& component) {
  if (component.IsMarked()) return;
  component.marked_ = true;
  ++markVersion_;
  // Sequences stop right away, while OnDisable and OnDestroy wait for FreeMarked.
  StopSequencesOf(component);
  markedComponents_.push_back(&component);
  orderDirty_ = true;
}

void World::MarkTree(GameObject& object) {
  // A marked object had its subtree marked with it, so there is no need to go down again. Objects
  // put under it afterwards are covered by attachedUnderMarked_.
  if (object.IsMarked()) return;
  object.marked_ = true;
  ++markVersion_;
  for (auto& c : object.components_) {
    if (!c->marked_) {
      c->marked_ = true;
      StopSequencesOf(*c);
    }
  }
  for (Transform* child : object.transform_.children_) MarkTree(child->gameObject());
}

// Frees a whole subtree in passes: detach it, flag every object as freed and inactive, call
// OnDisable throughout, then OnDestroy throughout, and release the memory last. The hooks can
// therefore still reach the tree's other objects and components.
void World::FreeTree(GameObject* object) {
  if (object->freed_) return;
  // Detach the root of the freed tree from its parent or from the root list.
  Transform& t = object->transform_;
  if (t.parent_) {
    auto& siblings = t.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;
  } else {
    auto& list = object->isTemplate_ ? templates_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
  }
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
      stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* o : tree) {
    o->freed_ = true;
    o->activeInHierarchy_ = false;
  }
  ++activityVersion_;
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->created_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
      }
  for (GameObject* o : tree) {
    // Swap-remove from storage; the unique_ptr frees the object and its components.
    size_t index = o->storageIndex_;
    if (index != storage_.size() - 1) {
      std::swap(storage_[index], storage_.back());
      // The object moved into the gap must learn its new place, or its own removal would later hit
      // another one. With five objects and index 1 freed, the one at 4 moves to 1 and stores 1.
      storage_[index]->storageIndex_ = index;
    }
    storage_.pop_back();
    --objectCount_;
  }
}

void World::FreeMarked() {
  // Callbacks during freeing may destroy more; a few rounds settle it.
  for (int round = 0; round < 16 && (!marked_.empty() || !markedComponents_.empty()); ++round) {
    // Must come before anything is freed: the purge reads the marks through the component pointers
    // it removes.
    PurgeMarkedFromIndex();
    // What is freed leaves ordered_ first, so that the next rebuild can start
    // from it (roots made since its build may be freed too: that takes a walk).
    if (!appendedRoots_.empty()) {
      appendedRoots_.clear();
      orderNeedsWalk_ = true;
    }
    if (!orderNeedsWalk_)
      std::erase_if(ordered_, [this](const Component* c) { return c->IsMarked() || IsLeaving(c->gameObject_); });
    std::vector<Component*> components;
    // Taken out of the member list, so that what OnDisable and OnDestroy mark lands in a fresh
    // list for the next round. Whatever is left after the last round stays listed for the next
    // call.
    components.swap(markedComponents_);
    for (Component* c : components) {
      GameObject* owner = c->gameObject_;
      if (!owner || owner->freed_ || owner->IsMarked()) continue;  // goes with its object
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->created_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
      }
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
    std::vector<GameObject*> objects;
    objects.swap(marked_);
    // Handles, not pointers: freeing one tree may free another listed one.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (auto& ref : refs)
      if (GameObject* o = ref.Get()) FreeTree(o);
    orderDirty_ = true;
  }
  // Every marked object went with its tree: nothing is under a marked one now.
  if (marked_.empty()) attachedUnderMarked_ = false;
}

void World::KeepAcrossLoads(GameObject& object) {
  // The flag goes on the root because UnloadScene looks at roots only; the whole tree around the
  // object is kept.
  object.transform_.root().gameObject().keepAcrossLoads_ = true;
}

void World::ProcessDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  double now = Time::TicksToSeconds(clock_.timeTicks);
  std::vector<Ref<GameObject>> waiting;
  waiting.swap(delayedDestroys_);
  for (auto& ref : waiting) {
    GameObject* o = ref.Get();
    if (!o || o->IsMarked()) continue;
    // The slack of 1e-9 s absorbs rounding in the double sums. It is smaller than one tick, about
    // 1.4e-9 s, so nothing goes a full tick early.
    if (o->destroyAt_ >= 0 && o->destroyAt_ <= now + 1e-9) Destroy(*o);
    else delayedDestroys_.push_back(ref);
  }
}

// --- index of components by queried type -------------------------------------------

namespace {
std::vector<bool (*)(const Component*)>& TypeSlotTests() {
  // Created at first use, so a slot can be registered during static initialization, whatever order
  // the source files are initialized in. The list is shared by all worlds.
  static std::vector<bool (*)(const Component*)> tests;
  return tests;
}

// The slots each concrete component type belongs to, worked out once per type.
struct SlotsOfType {
  // How many slot tests this type has been through. If 3 were known at first and 2 came later,
  // IndexComponent runs only tests 3 and 4.
  size_t tested = 0;
  std::vector<uint32_t> matching;
};
std::unordered_map<std::type_index, SlotsOfType>& SlotsByType() {
  static std::unordered_map<std::type_index, SlotsOfType> byType;
  return byType;
}

// Marked itself or under a marked object: it goes at the end of the frame.
bool Leaving(const GameObject* object) {
  for (const Transform* t = &object->transform(); t; t = t->parent())
    if (t->gameObject().IsMarked()) return true;
  return false;
}

// The scene's objects in scene order (as VisitScene), marked ones and their
// subtrees left out, without a call through std::function per object.
template <class Visit>
void WalkScene(const std::vector<GameObject*>& roots, std::vector<GameObject*>& stack, Visit&& visit) {
  stack.clear();
  // Pushed in reverse, so the first root is popped first. Roots A and B, with A1 under A, come out
  // as A, A1, B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->IsMarked()) continue;
    visit(*o);
    const auto& children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}
}  // namespace

// Marking marks a whole subtree, so an unmarked object is under a marked one
// only when it was put there after the marking; until then, the object's own
// flag answers without the walk up.
bool World::IsLeaving(const GameObject* object) const {
  return object->IsMarked() || (attachedUnderMarked_ && Leaving(object));
}

// Decides whether ordered_ can still be extended or needs a full walk. Two changes keep it usable:
// a new root at the very end of roots_, and a change inside a root already listed in
// appendedRoots_. Instantiating a tree at the top level fits both: its root is appended, and its
// children then find that root listed. A child added to an older root falls through to the full
// walk.
void World::StructureChanged(GameObject* object, bool made) {
  orderDirty_ = true;
  ++structureVersion_;
  if (orderNeedsWalk_) return;
  if (!object) {
    orderNeedsWalk_ = true;
    return;
  }
  if (object->isTemplate_) return;  // templates are not in the scene order
  const Transform* top = &object->transform_;
  while (top->parent_) top = top->parent_;
  const GameObject* root = &top->gameObject();
  if (std::find(appendedRoots_.begin(), appendedRoots_.end(), root) != appendedRoots_.end()) return;
  if (made && root == object && !roots_.empty() && roots_.back() == object) {
    appendedRoots_.push_back(object);
    return;
  }
  orderNeedsWalk_ = true;
}

// The components in scene order (a walk would give them), numbered: from
// ordered_ less what was marked, then the roots made since, when nothing else changed.
void World::BuildOrder(std::vector<Component*>& out) const {
  out.clear();
  auto add = [&out](GameObject& o) {
    for (auto& c : o.components_)
      if (!c->IsMarked()) out.push_back(c.get());
  };
  if (orderNeedsWalk_) {
    WalkScene(roots_, walkStack_, add);
  } else {
    // The appended roots stand at the end of roots_, so the old list followed by a walk over them
    // gives the same order as a walk over everything.
    out.reserve(ordered_.size());
    for (Component* c : ordered_)
      if (!c->IsMarked() && !IsLeaving(c->gameObject_)) out.push_back(c);
    WalkScene(appendedRoots_, walkStack_, add);
  }
  // These numbers are the sort key for the type lists in IndexedOfType.
  for (size_t i = 0; i < out.size(); ++i) out[i]->sceneOrder_ = static_cast<uint32_t>(i);
}

void World::NoteAttached(const GameObject* parent) {
  // Walks up through all ancestors, as the parent may itself be unmarked but below a marked
  // object. Once set, the flag stays until FreeMarked has emptied its list.
  if (parent && !attachedUnderMarked_ && Leaving(parent)) attachedUnderMarked_ = true;
}

size_t World::RegisterTypeSlot(TypeTest test) {
  // A slot is the test's position in the list. Tests are never removed, so the number stays valid
  // and means the same in every world.
  TypeSlotTests().push_back(test);
  return TypeSlotTests().size() - 1;
}

bool World::IsFindable(const Component& c) {
  const GameObject* o = c.gameObject_;
  return !c.IsMarked() && c.enabled_ && o->activeInHierarchy_ && !o->IsMarked();
}

void World::IndexComponent(Component& component) const {
  // With no type list in use there is nothing to update: the first query collects the component
  // itself.
  if (typeIndex_.empty() || Leaving(component.gameObject_)) return;
  const Component* c = &component;
  SlotsOfType& slots = SlotsByType()[std::type_index(typeid(*c))];
  const auto& tests = TypeSlotTests();
  for (; slots.tested < tests.size(); ++slots.tested)
    if (tests[slots.tested](c)) slots.matching.push_back(static_cast<uint32_t>(slots.tested));
  for (uint32_t slot : slots.matching)
    if (slot < typeIndex_.size() && typeIndex_[slot].built) {
      // Appended out of order; IndexedOfType sorts again once structureVersion_ has moved.
      typeIndex_[slot].members.push_back(&component);
      ++indexChanges_;
    }
}

void World::PurgeMarkedFromIndex() const {
  for (TypeIndex& index : typeIndex_)
    if (std::erase_if(index.members, [this](const Component* c) { return c->IsMarked() || IsLeaving(c->gameObject_); }))
      ++indexChanges_;
}

void World::AssignSceneOrder() const {
  if (sceneOrderVersion_ == structureVersion_) return;
  // The walk gives the list the next rebuild of ordered_ would make, with the
  // same numbers; that rebuild takes it while nothing was made or marked since.
  BuildOrder(nextOrdered_);
  nextOrderedAt_[0] = structureVersion_;
  nextOrderedAt_[1] = markVersion_;
  sceneOrderVersion_ = structureVersion_;
}

// Returns the components matching a slot's test in scene order, active or not. The list is built
// at the first query and kept up by IndexComponent and PurgeMarkedFromIndex. Callers get the live
// list: creating a component may append to it and a later query may sort it, so copy it before
// running code that does either.
const std::vector<Component*>& World::IndexedOfType(size_t slot) const {
  if (typeIndex_.size() <= slot) typeIndex_.resize(slot + 1);
  TypeIndex& index = typeIndex_[slot];
  if (!index.built) {
    // First query of this type in this world: one pass over every object.
    index.built = true;
    index.sortedVersion = 0;
    ++indexChanges_;
    const TypeTest test = TypeSlotTests()[slot];
    // Storage order follows creation and FreeTree's swaps, not the scene, which is why the members
    // are sorted below.
    for (const auto& object : storage_) {
      if (object->isTemplate_ || object->freed_ || Leaving(object.get())) continue;
      for (const auto& c : object->components_)
        if (!c->IsMarked() && test(c.get())) index.members.push_back(c.get());
    }
  }
  if (index.sortedVersion != structureVersion_) {
    AssignSceneOrder();
    auto bySceneOrder = [](const Component* a, const Component* b) { return a->sceneOrder_ < b->sceneOrder_; };
    if (!std::is_sorted(index.members.begin(), index.members.end(), bySceneOrder)) {
      std::sort(index.members.begin(), index.members.end(), bySceneOrder);
      ++indexChanges_;
    }
    index.sortedVersion = structureVersion_;
  }
  return index.members;
}

const std::vector<Component*>& World::FindableOfType(size_t slot) const {
  const std::vector<Component*>& members = IndexedOfType(slot);
  TypeIndex& index = typeIndex_[slot];
  // Read after IndexedOfType, which may itself raise indexChanges_; an earlier reading would be
  // outdated at once and force a needless refilter at the next query.
  const uint64_t at[4] = {indexChanges_, activityVersion_, markVersion_, structureVersion_};
  if (!index.findableValid || !std::equal(at, at + 4, index.findableAt)) {
    index.findable.clear();
    for (Component* c : members)
      if (IsFindable(*c)) index.findable.push_back(c);
    std::copy(at, at + 4, index.findableAt);
    index.findableValid = true;
  }
  return index.findable;
}

// --- finding -------------------------------------------------------------------------

void World::VisitScene(const std::function<bool(GameObject&)>& visitor) const {
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->IsMarked()) continue;
    // A false result ends the whole visit. Children are pushed after the visitor ran, so those it
    // adds under this object are visited too, whereas new roots are not.
    if (!visitor(*o)) return;
    const auto& children = o->transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

namespace {
// "a/b/c": an object named a (anywhere, in scene order) with the descendant path b/c.
GameObject* FindPath(const World& world, std::string_view path, bool activeOnly) {
  // A leading slash limits the first name to roots. "/Arm/Hand" gives the head "Arm", which must
  // have no parent, and the rest "Hand".
  bool fromRoot = !path.empty() && path.front() == '/';
  if (fromRoot) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  GameObject* found = nullptr;
  world.VisitScene([&](GameObject& o) {
    if (activeOnly && !o.activeInHierarchy()) return true;
    if (fromRoot && o.transform().parent()) return true;
    if (o.name() != head) return true;
    if (rest.empty()) {
      found = &o;
      return false;
    }
    // Walk the rest of the path through children (active ones when asked).
    GameObject* current = &o;
    std::string_view remaining = rest;
    while (current && !remaining.empty()) {
      size_t cut = remaining.find('/');
      std::string_view name = remaining.substr(0, cut);
      GameObject* next = nullptr;
      // The first matching child is followed at each level. If the path breaks off further down,
      // current becomes null and the visit goes on to the next object named like the head.
      for (Transform* child : current->transform().children()) {
        GameObject& c = child->gameObject();
        if (c.IsMarked() || c.name() != name) continue;
        if (activeOnly && !c.activeInHierarchy()) continue;
        next = &c;
        break;
      }
      current = next;
      remaining = cut == std::string_view::npos ? std::string_view{} : remaining.substr(cut + 1);
    }
    if (current) {
      found = current;
      return false;
    }
    return true;
  });
  return found;
}
}  // namespace

GameObject* World::Find(std::string_view nameOrPath) const {
  // A slash makes the text a path, so an object whose own name contains one is not matched by it.
  if (nameOrPath.find('/') != std::string_view::npos) return FindPath(*this, nameOrPath, true);
  GameObject* found = nullptr;
  VisitScene([&](GameObject& o) {
    if (o.activeInHierarchy() && o.name() == nameOrPath) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* World::FindIncludingInactive(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return FindPath(*this, nameOrPath, false);
  GameObject* found = nullptr;
  VisitScene([&](GameObject& o) {
    if (o.name() == nameOrPath) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* World::FindNth(std::string_view name, int index) const {
  GameObject* found = nullptr;
  int seen = 0;
  VisitScene([&](GameObject& o) {
    if (o.activeInHierarchy() && o.name() == name) {
      // Counts matches from 0: index 2 is the third active object of that name. A negative index
      // or one past the last match gives null.
      if (seen++ == index) {
        found = &o;
        return false;
      }
    }
    return true;
  });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  VisitScene([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  VisitScene([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    return true;
  });
  return out;
}

// --- scenes -------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering a known name replaces its builder in place, so the order of SceneNames stays the
  // same.
  for (auto& entry : scenes_)
    if (entry.name == name) {
      entry.builder = std::move(builder);
      return;
    }
  scenes_.push_back({std::move(name), std::move(builder)});
}

bool World::HasScene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneEntry& e) { return e.name == name; });
}

std::vector<std::string> World::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& e : scenes_) names.push_back(e.name);
  return names;
}

bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Warn("no scene named ", name);
    return false;
  }
  // Only a request; RunFrameTicks carries it out at the end of a frame, so callers keep their
  // objects until then. A later request replaces an earlier one.
  pendingScene_ = std::string(name);
  pendingSceneFrame_ = clock_.frameCount;
  return true;
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string_view name) {
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->sceneName = std::string(name);
  if (!HasScene(name)) {
    Log::Warn("no scene named ", name);
    operation->isDone = true;
    return operation;
  }
  pendingScene_ = std::string(name);
  // One frame later than LoadScene: asked for in frame 7, the load happens at the end of frame 8.
  pendingSceneFrame_ = clock_.frameCount + 1;
  operation->progress = 0.5f;
  pendingOperations_.push_back(operation);
  return operation;
}

void World::UnloadScene() {
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (!root->keepAcrossLoads_) {
      MarkTree(*root);
      marked_.push_back(root);
    }
  // A scene's templates go with it: every load builds its own again, so keeping them made each
  // load hold on to the last one's meshes and components.
  for (GameObject* object : std::vector<GameObject*>(templates_))
    if (!object->keepAcrossLoads_) {
      MarkTree(*object);
      marked_.push_back(object);
    }
  // Freed now rather than at the next frame's end, so OnSceneUnloaded and the next scene's builder
  // meet a world already rid of the old objects.
  FreeMarked();
  // Loops over systems_ go by index, which stays valid if a hook adds a system and the vector
  // grows.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloaded();
}

void World::BuildScene(const std::string& name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& e) { return e.name == name; });
  if (it == scenes_.end()) return;
  currentScene_ = name;
  SceneBuilder builder = it->builder;  // the builder may register scenes
  // Objects made by the builder get their hooks only after the whole scene stands, and
  // OnSceneLoaded follows those hooks.
  BeginBuild();
  builder(*this);
  EndBuild();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneLoaded();
}

void World::ApplyPendingLoad() {
  if (pendingScene_.empty()) return;
  std::string name = std::move(pendingScene_);
  // Cleared before the build, so that a LoadScene called by an object of the new scene is kept as
  // the next request. It is applied at the end of a later frame, not within this one.
  pendingScene_.clear();
  UnloadScene();
  BuildScene(name);
  for (auto& operation : pendingOperations_) {
    operation->isDone = true;
    operation->progress = 1.0f;
  }
  pendingOperations_.clear();
}

// --- frame loop -----------------------------------------------------------------------

void World::AddSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
  systemCache_.clear();
}

size_t World::NewSystemSlot() {
  // Shared by all worlds, so each call gives a number not handed out before.
  static size_t next = 0;
  return next++;
}

const std::vector<Component*>& World::OrderedComponents() {
  if (orderDirty_) {
    if (nextOrderedAt_[0] == structureVersion_ && nextOrderedAt_[1] == markVersion_) {
      ordered_.swap(nextOrdered_);  // walked by AssignSceneOrder since the last change
    } else {
      // Built into a second list, since BuildOrder clears its target first and may then read
      // ordered_ as its source.
      BuildOrder(nextOrdered_);
      ordered_.swap(nextOrdered_);
    }
    // The swap left the old order in nextOrdered_; the reset keeps it from being taken for a ready
    // one.
    nextOrderedAt_[0] = nextOrderedAt_[1] = 0;
    appendedRoots_.clear();
    orderNeedsWalk_ = false;
    orderDirty_ = false;
    ++orderedBuild_;
    sceneOrderVersion_ = structureVersion_;
  }
  return ordered_;
}

template <class Keep>
World::PhaseList& World::RefreshPhase(PhaseList& phase, Keep keep) {
  // Called first because it may raise orderedBuild_, which the comparison below depends on.
  const std::vector<Component*>& all = OrderedComponents();
  if (phase.builtFrom != orderedBuild_ || phase.activity != activityVersion_) {
    // The enabled components on active objects, filtered once for every pass
    // refreshed at the same versions (most objects of a scene are inactive pools).
    PhaseList& live = phases_[LivePhase];
    if (live.builtFrom != orderedBuild_ || live.activity != activityVersion_) {
      live.list.clear();
      for (size_t i = 0; i < all.size(); ++i) {
        Component* c = all[i];
        // The position in ordered_ goes along, so that CallPhase can carry on from there in the
        // full list.
        if (c->enabled_ && c->gameObject_->activeInHierarchy_) live.list.push_back({c, i});
      }
      live.builtFrom = orderedBuild_;
      live.activity = activityVersion_;
    }
    phase.list.clear();
    for (const PhaseEntry& entry : live.list)
      if (keep(*entry.component)) phase.list.push_back(entry);
    phase.builtFrom = orderedBuild_;
    phase.activity = activityVersion_;
  }
  return phase;
}

// Calls one hook on the components in scene order, using the short filtered list for as long as
// nobody's active state changes. Components marked to skip this hook are passed over and dropped
// from the list at the end. Components created meanwhile are not in ordered_ yet and wait for a
// later pass.
void World::CallPhase(void (Component::*hook)(), bool Component::*skip, PhaseList& phase) {
  RefreshPhase(phase, [skip](const Component& c) { return !(c.*skip); });
  // The lists are refiltered only at the start of a pass, so they stay valid here;
  // components are freed only at the end of the frame.
  const std::vector<Component*>& all = ordered_;
  const uint64_t activity = activityVersion_;
  const size_t count = phase.list.size();
  bool skipped = false;
  for (size_t k = 0; k < count; ++k) {
    const PhaseEntry entry = phase.list[k];
    Component* c = entry.component;
    if (c->*skip) {
      skipped = true;
      continue;
    }
    if (c->PrepareCall()) (c->*hook)();
    if (activityVersion_ != activity) {
      // A hook changed some activity, so the short list can no longer be relied on, and the rest
      // of ordered_ is gone through with PrepareCall deciding for each. With entries at 2, 5 and
      // 9, if the hook at 5 activates an object at 7, the loop from 6 on still reaches 7 and 9 in
      // this pass. One activated at 3 has to wait for the next.
      for (size_t i = entry.at + 1; i < all.size(); ++i) {
        Component* next = all[i];
        if (next->*skip) continue;
        if (!next->PrepareCall()) continue;
        (next->*hook)();
      }
      return;
    }
  }
  // The early return above can do without this: activityVersion_ has moved, so the next pass
  // filters the list anew.
  if (skipped) std::erase_if(phase.list, [skip](const PhaseEntry& e) { return e.component->*skip; });
}

void World::StartPending() {
  // Works like CallPhase but without a hook: PrepareCall alone is wanted here, ahead of the
  // frame's physics steps and updates. Components found started afterwards leave the list.
  PhaseList& phase = RefreshPhase(phases_[StartPhase], [](const Component& c) { return !c.started_; });
  const std::vector<Component*>& all = ordered_;
  const uint64_t activity = activityVersion_;
  const size_t count = phase.list.size();
  bool started = false;
  for (size_t k = 0; k < count; ++k) {
    const PhaseEntry entry = phase.list[k];
    entry.component->PrepareCall();
    started = started || entry.component->started_;
    if (activityVersion_ != activity) {
      for (size_t i = entry.at + 1; i < all.size(); ++i) all[i]->PrepareCall();
      return;
    }
  }
  if (started) std::erase_if(phase.list, [](const PhaseEntry& e) { return e.component->started_; });
}

void World::RunFrame(double unscaledSeconds) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(unscaledSeconds >= 0)) unscaledSeconds = 0;
  RunFrameTicks(Time::SecondsToTicks(unscaledSeconds));
}

void World::RunFrameTicks(int64_t unscaledTicks) {
  Clock& c = clock_;
  ++c.frameCount;
  c.unscaledDeltaTicks = unscaledTicks;
  c.unscaledTimeTicks += unscaledTicks;
  // Rounded to whole ticks: at time scale 0.5 a 60 Hz frame of 11,760,000 ticks advances game time
  // by 5,880,000.
  int64_t scaled = c.timeScale <= 0 ? 0 : static_cast<int64_t>(std::llround(unscaledTicks * double(c.timeScale)));
  c.deltaTicks = scaled;
  c.timeTicks += scaled;

  // 1. input, starts
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput();
  StartPending();
  // 2. pointer events
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPointerEvents();
  // 3. physics steps
  c.fixedAccumulatorTicks += scaled;
  // Runs as many 0.02 s steps (14,112,000 ticks) as have piled up and carries the rest over. At 60
  // Hz the first frame has 11,760,000 and runs none, the second has 23,520,000, runs one and keeps
  // 9,408,000. After six frames five steps have run and the remainder is exactly 0. One frame of
  // 0.25 s runs 12 steps.
  while (c.fixedAccumulatorTicks >= Time::FixedStepTicks) {
    c.fixedAccumulatorTicks -= Time::FixedStepTicks;
    c.fixedTimeTicks += Time::FixedStepTicks;
    c.inFixedStep = true;
    CallPhase(&Component::OnFixedUpdate, &Component::skipFixedUpdate_, phases_[FixedPhase]);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(Time::fixedDeltaTime());
    c.inFixedStep = false;
  }
  // 4. update
  CallPhase(&Component::OnUpdate, &Component::skipUpdate_, phases_[UpdatePhase]);
  // 5. navigation, sequences
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnNavigation();
  // After OnUpdate and before animation and OnLateUpdate, so what a sequence changes still shows
  // in this frame.
  ResumeSequences(false);
  // 6. animation
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAnimation();
  // 7. late update
  CallPhase(&Component::OnLateUpdate, &Component::skipLateUpdate_, phases_[LateUpdatePhase]);
  // 8. drawing
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnDraw();
  CallPhase(&Component::OnGui, &Component::skipGui_, phases_[GuiPhase]);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPresent();
  // 9. end of frame
  ResumeSequences(true);
  // 10. frees, commit, scene load
  ProcessDelayedDestroys();
  // Runs after the delayed destroys, so those due now go in this frame, and after every pass that
  // holds raw component pointers.
  FreeMarked();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
  if (!pendingScene_.empty() && c.frameCount >= pendingSceneFrame_) ApplyPendingLoad();
}

void World::SendApplicationFocus(bool focused) {
  const std::vector<Component*>& list = OrderedComponents();
  // A copy by handle: a callback may change the scene, and the list returned above is the live
  // one.
  std::vector<Ref<Component>> refs(list.begin(), list.end());
  for (auto& ref : refs)
    if (Component* c = ref.Get(); c && c->created_ && c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
}

// --- sequences ------------------------------------------------------------------------

SequenceId World::StartSequence(Component& owner, Sequence sequence) {
  // Starts the body at once, within this call, up to its first wait. The empty id is returned both
  // when the start is refused and when the sequence already ended in that first run, so there is
  // nothing left to stop in either case.
  if (!sequence.valid() || owner.IsMarked() || !owner.gameObject_ || owner.gameObject_->IsMarked() ||
      !owner.gameObject_->activeInHierarchy_)
    return {};
  auto state = std::make_unique<SequenceState>();
  SequenceState& s = *state;
  s.id = SequenceId{nextSequenceId_++};
  s.world = this;
  s.owner = Ref<Component>(owner);
  s.ownerObject = Ref<GameObject>(owner.gameObject());
  s.ownerAddress = &owner;
  s.root = std::move(sequence);
  // BeginWait finds its state through this pointer. The state sits behind a unique_ptr, so its
  // address stays the same while sequences_ grows.
  s.root.handle_.promise().state = &s;
  s.leaf = s.root.handle_;
  // Listed before it runs, so that stopping by owner also reaches it from inside its own first
  // run.
  sequences_.push_back(std::move(state));
  Resume(s);
  return s.finished ? SequenceId{} : s.id;
}

void World::StopSequence(SequenceId id) {
  if (!id) return;
  for (auto& s : sequences_)
    if (s->id == id) Stop(*s);
}

void World::StopSequencesOf(const Component& owner) {
  for (auto& s : sequences_)
    if (!s->finished && s->ownerAddress == &owner) Stop(*s);
}

void World::StopSequencesOfInactive() {
  for (auto& s : sequences_) {
    if (s->finished) continue;
    GameObject* o = s->ownerObject.Get();
    Component* c = s->owner.Get();
    // A sequence depends on its object being active; disabling only the owner component does not
    // stop it here.
    if (!o || !c || o->IsMarked() || c->IsMarked() || !o->activeInHierarchy_) Stop(*s);
  }
}

size_t World::runningSequenceCount() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](const auto& s) { return !s->finished; }));
}

// Called twice a frame: after navigation for the frame, time and condition waits, and at the end
// for the end-of-frame waits. Sequences started during the pass lie beyond `count` and have
// already had their first run.
void World::ResumeSequences(bool endOfFrame) {
  if (endOfFrame) ++endOfFramePass;
  const Clock& c = clock_;
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    SequenceState* s = sequences_[i].get();
    if (s->finished) continue;
    bool due = false;
    switch (s->wait) {
      case WaitKind::NextFrame: due = !endOfFrame && c.frameCount > s->beginFrame; break;
      case WaitKind::Seconds: due = !endOfFrame && c.frameCount > s->beginFrame && c.timeTicks >= s->wakeTicks; break;
      case WaitKind::RealSeconds:
        due = !endOfFrame && c.frameCount > s->beginFrame && c.unscaledTimeTicks >= s->wakeTicks;
        break;
      // The condition is asked once a frame at most, from the frame after the wait began.
      case WaitKind::Until: due = !endOfFrame && c.frameCount > s->beginFrame && s->predicate && s->predicate(); break;
      case WaitKind::EndOfFrame: due = endOfFrame && s->endOfFramePassAtWait < endOfFramePass; break;
      case WaitKind::None: break;
    }
    // Checked again because the predicate may have stopped this very sequence.
    if (due && !s->finished) Resume(*s);
  }
  // A state still running further up the call stack is kept even when finished, since Resume and
  // StartSequence use it after the body returns.
  std::erase_if(sequences_, [](const auto& s) { return s->finished && !s->running; });
}

}  // namespace platform
