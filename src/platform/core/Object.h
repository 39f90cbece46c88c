#pragma once
// Base of every scene object and component, and the weak handles to them.
//
// Each Object owns a slot in one process-wide handle table. A `Ref<T>` stores
// the slot index and its generation: it reads as null once the object is freed,
// also after the slot has been reused by a newer object. Raw pointers live only
// inside one call; anything kept across frames or waits is a `Ref`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform {

class Object;

struct Handle {
  uint32_t index = 0;       // 0 is never a valid slot
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  bool IsNull() const { return index == 0; }
};

namespace detail {
Handle AllocateHandle(Object* object);
void ReleaseHandle(Handle handle);
// The handle table's slots, read inline: every Ref is resolved through them
// (many thousand times a frame). Updated whenever the table grows.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
extern const HandleSlot* handleSlots;
extern uint32_t handleSlotCount;
inline Object* ResolveHandle(Handle handle) {
  if (handle.index == 0 || handle.index >= handleSlotCount) return nullptr;
  const HandleSlot& slot = handleSlots[handle.index];
  return slot.generation == handle.generation ? slot.object : nullptr;
}
// While a template tree is copied, every Ref copied or assigned is noted so that
// references into the template can be pointed at the copy afterwards.
extern void* activeCloneContext;
void NoteRefCopy(Handle* handle);
void ForgetRef(Handle* handle);
}  // namespace detail

class Object {
 public:
  Object();
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  Handle GetHandle() const { return handle_; }
  /// True from `Destroy` until the object is freed at the end of the frame.
  bool IsMarked() const { return marked_; }

 protected:
  bool marked_ = false;

 private:
  Handle handle_;
};

/// A weak handle to an Object of type T (a GameObject or a component type).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) handle_ = static_cast<const Object*>(target)->GetHandle();
  }
  Ref(T& target) : handle_(static_cast<const Object&>(target).GetHandle()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  Ref(const Ref& other) : handle_(other.handle_) {
    if (detail::activeCloneContext) detail::NoteRefCopy(&handle_);
  }
  Ref& operator=(const Ref& other) {
    handle_ = other.handle_;
    if (detail::activeCloneContext) detail::NoteRefCopy(&handle_);
    return *this;
  }
  ~Ref() {
    if (detail::activeCloneContext) detail::ForgetRef(&handle_);
  }

  /// The target, or null once it is freed.
  T* Get() const { return static_cast<T*>(detail::ResolveHandle(handle_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  /// Null, and also a target marked for destruction this frame.
  bool IsNullOrMarked() const {
    T* target = Get();
    return target == nullptr || static_cast<const Object*>(target)->IsMarked();
  }
  void Reset() { handle_ = {}; }
  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace platform
