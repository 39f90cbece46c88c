#pragma once
// A list of callbacks raised together (focus changes, browser events).
// Listeners are called in the order they were added. A listener may add or
// remove listeners while the list is being raised: one added then waits for
// the next raise, one removed is not called any more. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class ListenerList {
 public:
  using Id = std::uint32_t;  // 0 is never handed out

  Id Add(std::function<void(Args...)> listener) {
    if (!listener) return 0;
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }

  void Remove(Id id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }

  void Clear() { listeners_.clear(); }
  std::size_t Count() const { return listeners_.size(); }

  void Raise(Args... args) {
    const Id newestAtStart = lastId_;
    std::vector<Id> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.first);
    for (Id id : ids) {
      if (id > newestAtStart) break;
      for (const auto& entry : listeners_) {
        if (entry.first != id) continue;
        auto listener = entry.second;  // a copy: the listener may remove itself
        listener(args...);
        break;
      }
    }
  }

 private:
  std::vector<std::pair<Id, std::function<void(Args...)>>> listeners_;
  Id lastId_ = 0;
};

}  // namespace platform
