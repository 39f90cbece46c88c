#pragma once
// Bookkeeping while Instantiate copies a template tree: every Ref copied into
// the copy is noted, and afterwards references that pointed into the template
// are pointed at the matching object or component of the copy.

#include <unordered_map>
#include <unordered_set>

#include "platform/core/Object.h"

namespace platform {

class CloneContext {
 public:
  CloneContext() : previous_(detail::activeCloneContext) { detail::activeCloneContext = this; }
  ~CloneContext() { detail::activeCloneContext = previous_; }
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  void Map(Handle original, Handle copy) { mapping_[Key(original)] = copy; }
  void Note(Handle* ref) { refs_.insert(ref); }
  void Forget(Handle* ref) { refs_.erase(ref); }

  /// Points every noted reference into the template at its copy; ends the context.
  void Finish() {
    detail::activeCloneContext = previous_;
    for (Handle* ref : refs_) {
      auto it = mapping_.find(Key(*ref));
      if (it != mapping_.end()) *ref = it->second;
    }
    refs_.clear();
  }

 private:
  static uint64_t Key(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
  void* previous_;
  std::unordered_map<uint64_t, Handle> mapping_;
  std::unordered_set<Handle*> refs_;
};

}  // namespace platform
