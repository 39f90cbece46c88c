#pragma once
// A scene object: name, tag, layer, own active flag, transform and components.
// The world owns every object; an object owns its components. Create objects
// through World::CreateObject (or platform::CreateObject), never with new.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer 0..31; values outside are refused with a log line.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its ancestors, part of the scene (not a template).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs OnCreate (first time) and OnEnable of the components of this
  /// object and its active children before it returns, parents first; deactivating
  /// runs OnDisable at once and stops the timed sequences of the deactivated objects.
  void SetActive(bool active);

  /// A template (an asset that Instantiate copies) never runs life-cycle calls.
  bool isTemplate() const { return isTemplate_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  /// Adds a component. On an object active in a running scene, its OnCreate and
  /// OnEnable run before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  template <class T> T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsMarked())
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->IsMarked())
        if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    return out;
  }
  /// This object first, then its children depth first; inactive children are
  /// skipped unless asked for.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children()) {
      const GameObject& object = child->gameObject();
      if (!includeInactive && !object.activeSelf()) continue;
      if (T* found = object.GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// A component by its reflected type name (or a base's name); null if none.
  Component* GetComponentByTypeName(std::string_view typeName) const;

  /// "Hall/Door/Blocker": names from the root down.
  std::string Path() const;

  static void Reflect(Reflector<GameObject>& r);
  static constexpr const char* StaticTypeName() { return "GameObject"; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (const auto& c : components_)
      if (!c->IsMarked())
        if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    for (Transform* child : transform_.children()) {
      const GameObject& object = child->gameObject();
      if (!includeInactive && !object.activeSelf()) continue;
      object.CollectInChildren<T>(out, includeInactive);
    }
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool keepAcrossLoads_ = false;
  bool freed_ = false;
  bool pendingActivation_ = false;  // built inside a build scope, activation due at its end
  size_t storageIndex_ = 0;
  double destroyAt_ = -1;  // scheduled Destroy(obj, seconds), in scaled seconds
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace platform
