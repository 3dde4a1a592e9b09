#pragma once
// A per-object callback list (onCapacityChanged, onPurchased and the like), built on the same
// Handler as the named events: `bag.onCapacityChanged += Corvo::Handler(this, &Label::OnCapacityChanged)`
// and `-=` with a handler built again. Unlike a named event it is not logged, allows no duplicate
// report, and calls its handlers in subscription order (oldest first). Handlers added during an
// Invoke are first called by the next one; a handler whose receiver has been freed is dropped,
// never called.
#include <cstddef>
#include <vector>

#include "core/events/event.h"

namespace Corvo {

template <class... Args>
class CallbackList {
 public:
  using HandlerType = Handler<Args...>;

  CallbackList& operator+=(const HandlerType& handler) {
    handlers_.push_back(handler);
    return *this;
  }
  // Removes the last equal handler (the most recent subscription), if any.
  CallbackList& operator-=(const HandlerType& handler) {
    for (std::size_t i = handlers_.size(); i-- > 0;) {
      if (handlers_[i] == handler) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    return *this;
  }

  void Invoke(const Args&... args) {
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0, visited = 0; visited < n && i < handlers_.size(); ++visited) {
      const HandlerType handler = handlers_[i];  // copy: a handler may change the list
      if (!handler.IsReceiverAlive()) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      handler(args...);
      // Step past this handler unless it removed itself (or something before it) meanwhile.
      if (i < handlers_.size() && handlers_[i] == handler) ++i;
    }
  }
  void operator()(const Args&... args) { Invoke(args...); }

  [[nodiscard]] std::size_t Count() const { return handlers_.size(); }
  [[nodiscard]] bool Empty() const { return handlers_.empty(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<HandlerType> handlers_;
};

}  // namespace Corvo
