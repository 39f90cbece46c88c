/*
 * Turns changes to a scene object's active flag and component list into life-cycle calls. Attach
 * and SetEnabled call the hooks themselves, while SetActive flips the object's own flag and leaves
 * the consequences to the world. Flags on each component record which hooks have run: OnEnable
 * needs created_, and OnStart waits until PrepareCall first lets a call through. The helpers at
 * the end turn object references into names and back.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warn("layer ", layer, " out of range 0-31 for ", name_);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || IsMarked()) return;
  activeSelf_ = active;
  world_->OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& added = *component;
  added.gameObject_ = this;
  components_.push_back(std::move(component));
  world_->StructureChanged(this);
  if (!isTemplate_) world_->IndexComponent(added);
  // In these cases the component is stored without any hook, and while created_ is false
  // PrepareCall refuses it.
  if (isTemplate_ || !activeInHierarchy_ || world_->buildDepth_ > 0) return;
  // Set before the hook so that OnCreate may switch its own component off and on: the second
  // SetEnabled finds created_ true, runs OnEnable and sets enableCalled_, and the test below then
  // skips a repeat.
  added.created_ = true;
  added.OnCreate();
  if (added.enabled_ && activeInHierarchy_ && !added.enableCalled_ && !added.IsMarked()) {
    added.enableCalled_ = true;
    added.OnEnable();
  }
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->IsMarked() && c->Type().IsA(typeName)) return c.get();
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name_;
  // Ancestors go in front one by one: Blocker, Door/Blocker, Hall/Door/Blocker.
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

void GameObject::Reflect(Reflector<GameObject>& r) {
  r.Field("name", &GameObject::name_)
      .Field("tag", &GameObject::tag_)
      .Property("activeSelf", &GameObject::activeSelf, &GameObject::SetActive)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Property("layer", &GameObject::layer, &GameObject::SetLayer)
      .Op("SetActive", &GameObject::SetActive);
}

// --- Component -----------------------------------------------------------------

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsMarked() && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->IsMarked();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Bumped ahead of the early return, so a switch on an inactive object or inside a build scope
  // counts too.
  if (gameObject_) ++gameObject_->world().activityVersion_;
  if (!gameObject_ || IsMarked() || !gameObject_->activeInHierarchy() || gameObject_->world().buildDepth_ > 0) return;
  // enableCalled_ pairs the hooks: OnDisable runs here only if an OnEnable came before it.
  if (enabled && created_ && !enableCalled_) {
    enableCalled_ = true;
    OnEnable();
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

bool Component::PrepareCall() {
  if (!created_ || !IsActiveAndEnabled()) return false;
  if (!started_) {
    // Set first, so a PrepareCall made from within OnStart does not start the component again.
    started_ = true;
    OnStart();
    // OnStart may have disabled or destroyed its own component, and the caller must then not
    // deliver its callback.
    if (!IsActiveAndEnabled()) return false;
  }
  return true;
}

SequenceId Component::StartSequence(Sequence sequence) {
  if (!gameObject_) return {};
  return gameObject_->world().StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
  if (gameObject_) gameObject_->world().StopSequence(id);
}

void Component::StopAllSequences() {
  if (gameObject_) gameObject_->world().StopSequencesOf(*this);
}

// --- reflection helpers ----------------------------------------------------------

namespace detail {

std::string FormatObjectName(Object* object) {
  if (!object) return "null";
  if (auto* gameObject = dynamic_cast<GameObject*>(object)) return gameObject->name();
  if (auto* component = dynamic_cast<Component*>(object)) return component->name();
  return "object";
}

// The object itself is offered to accepts before its components, which follow in the order they
// were attached; the first one accepted wins.
Object* FindObjectForRef(std::string_view name, const std::type_info&, bool (*accepts)(Object*)) {
  if (!World::HasCurrent()) return nullptr;
  GameObject* object = World::Current().FindIncludingInactive(name);
  if (!object) return nullptr;
  if (accepts(object)) return object;
  for (const auto& c : object->components())
    if (accepts(c.get())) return c.get();
  return nullptr;
}

}  // namespace detail
}  // namespace platform
