/*
 * Hands each Object a slot in a growing table on construction and retires it on destruction, so
 * that stale handles stop resolving. Freed slots are reused under a new generation, and the
 * table's address and size are published for the inline lookup in Ref.
 */
#include "platform/core/Object.h"

#include <vector>

#include "platform/core/CloneContext.h"

namespace platform {

namespace detail {

const HandleSlot* handleSlots = nullptr;
uint32_t handleSlotCount = 0;

namespace {
using Slot = HandleSlot;

struct HandleTable {
  std::vector<Slot> slots{1};  // slot 0 stays empty: the null handle
  std::vector<uint32_t> freeSlots;
};

// Built on first use, so objects constructed during static initialisation find a ready table.
HandleTable& Table() {
  static HandleTable table;
  return table;
}
}  // namespace

void* activeCloneContext = nullptr;  // main thread only, like the rest of the scene

Handle AllocateHandle(Object* object) {
  HandleTable& table = Table();
  uint32_t index;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
    // Growth may move the slots, so the published pointer and count must be refreshed before any
    // handle is resolved.
    handleSlots = table.slots.data();
    handleSlotCount = static_cast<uint32_t>(table.slots.size());
  }
  table.slots[index].object = object;
  return {index, table.slots[index].generation};
}

void ReleaseHandle(Handle handle) {
  HandleTable& table = Table();
  if (handle.index == 0 || handle.index >= table.slots.size()) return;
  Slot& slot = table.slots[handle.index];
  // A mismatch means the slot was already released, so a second release does nothing.
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // Slot 5 at generation 1 moves to 2, so an old {5, 1} resolves to null after reuse.
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  table.freeSlots.push_back(handle.index);
}

void NoteRefCopy(Handle* handle) { static_cast<CloneContext*>(activeCloneContext)->Note(handle); }
void ForgetRef(Handle* handle) { static_cast<CloneContext*>(activeCloneContext)->Forget(handle); }

}  // namespace detail

Object::Object() : handle_(detail::AllocateHandle(this)) {}
// A copy gets its own slot and starts unmarked; sharing the handle would let one destructor retire
// both.
Object::Object(const Object&) : handle_(detail::AllocateHandle(this)) {}
Object::~Object() { detail::ReleaseHandle(handle_); }

}  // namespace platform
