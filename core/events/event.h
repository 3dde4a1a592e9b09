#pragma once
// Named broadcast channels.
//
//   Events::CoinsCountChanged += Handler(this, &Coins::OnCoinsCountChanged);
//   Events::CoinsCountChanged.Call();
//   Events::CoinsCountChanged -= Handler(this, &Coins::OnCoinsCountChanged);
//
// A Handler binds one receiver and one member function (or one free function). Two handlers are
// equal when receiver and function are the same, so a handler built again removes what an earlier
// one added. A handler whose receiver is an engine Object remembers the receiver's ObjectId: once
// that object is freed the next raise skips the handler and then drops it, never calling it, so a
// component that is destroyed without unsubscribing never receives a call into freed memory.
//
// Call reports the raise to the log manager (its text built only when the log writes the events
// category), then calls the subscribers from the newest to the
// oldest by position: with n subscribers at the start it visits positions n-1 down to 0, reading
// whatever the list holds at each position at that moment. So a handler added during a raise is
// not called by it, and a handler that removes itself does not make the walk skip anyone. An
// exception escaping a handler leaves Call at once and reaches the raiser.
//
// Main thread only; no locks, no queues.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/events/event_text.h"
#include "core/services/corvo_log_manager.h"
#include "engine/object/object.h"

namespace Corvo {

template <class... Args>
class Handler {
 public:
  Handler() = default;

  // Member function of a receiver; Recv may be a subclass of the class that declares the function.
  template <class Recv, class C, class F>
    requires std::is_function_v<F> && std::is_base_of_v<C, Recv> &&
             std::is_invocable_v<F C::*, C*, const Args&...>
  Handler(Recv* receiver, F C::*method)
      : invoke_(&InvokeMember<C, F>), receiver_(static_cast<C*>(receiver)) {
    static_assert(sizeof(method) <= sizeof(function_), "member function pointer too large");
    std::memcpy(function_, &method, sizeof(method));
    if constexpr (std::is_base_of_v<engine::Object, Recv>) {
      if (receiver) liveness_ = static_cast<const engine::Object*>(receiver)->id();
    }
  }

  // Free function.
  template <class R, class... A>
    requires std::is_invocable_v<R (*)(A...), const Args&...>
  Handler(R (*function)(A...)) : invoke_(&InvokeFree<R, A...>) {
    static_assert(sizeof(function) <= sizeof(function_));
    std::memcpy(function_, &function, sizeof(function));
  }

  // The invokers copy the function out of the handler before calling it, and nothing reads the
  // handler afterwards, so the call may move or overwrite the handler (a list that holds it may
  // grow or drop entries meanwhile).
  void operator()(const Args&... args) const { invoke_(receiver_, function_, args...); }

  [[nodiscard]] bool IsBound() const { return invoke_ != nullptr; }
  // False once the receiver (an engine Object) has been freed; always true for other receivers.
  [[nodiscard]] bool IsReceiverAlive() const { return !liveness_.IsSet() || engine::Object::IsAlive(liveness_); }

  friend bool operator==(const Handler& a, const Handler& b) {
    return a.invoke_ == b.invoke_ && a.receiver_ == b.receiver_ && a.liveness_ == b.liveness_ &&
           std::memcmp(a.function_, b.function_, sizeof(a.function_)) == 0;
  }

 private:
  using Invoker = void (*)(void* receiver, const unsigned char* function, const Args&... args);

  template <class C, class F>
  static void InvokeMember(void* receiver, const unsigned char* function, const Args&... args) {
    F C::*method;
    std::memcpy(&method, function, sizeof(method));
    (static_cast<C*>(receiver)->*method)(args...);
  }
  template <class R, class... A>
  static void InvokeFree(void*, const unsigned char* function, const Args&... args) {
    R (*fn)(A...);
    std::memcpy(&fn, function, sizeof(fn));
    fn(args...);
  }

  Invoker invoke_ = nullptr;
  void* receiver_ = nullptr;
  engine::ObjectId liveness_{};
  alignas(void*) unsigned char function_[2 * sizeof(void*)]{};
};

// Handler(this, &Coins::OnCoinsCountChanged) deduces its argument types from the function.
template <class Recv, class C, class R, class... A>
Handler(Recv*, R (C::*)(A...)) -> Handler<std::remove_cvref_t<A>...>;
template <class Recv, class C, class R, class... A>
Handler(Recv*, R (C::*)(A...) const) -> Handler<std::remove_cvref_t<A>...>;
template <class R, class... A>
Handler(R (*)(A...)) -> Handler<std::remove_cvref_t<A>...>;

class IEvent {
 public:
  explicit IEvent(std::string name);
  IEvent(const IEvent&) = delete;
  IEvent& operator=(const IEvent&) = delete;

  [[nodiscard]] const std::string& Name() const { return name; }

  // Reports a duplicate subscription to the engine's error log; the caller carries on.
  void ThrowSubscribeException() const;

 protected:
  ~IEvent() = default;
  // Shared buffer for the raise's log line: reused, so a warm raise allocates nothing.
  static std::string& LogLine();

  const std::string name;
};

template <class... Args>
class Event : public IEvent {
  static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");

 public:
  using HandlerType = Handler<Args...>;

  explicit Event(std::string eventName) : IEvent(std::move(eventName)) {}

  void Call(const Args&... parameters) {
    // The line is built only when the log writes the events category; it is the same line either way.
    if (Utils::CorvoLogManager::Writes(Utils::CorvoLogType::Events)) {
      std::string& line = LogLine();
      line.clear();
      line += name;
      detail::AppendCallText(line, parameters...);
      Utils::CorvoLogManager::Log(Utils::CorvoLogType::Events, line);
    }

    // Handlers of freed receivers are skipped here and dropped once the outermost raise of this
    // event has ended (also when it ends by an exception): dropping them while a raise is walking
    // would shift the positions that an outer raise of the same event has still to visit.
    struct RaiseDepth {
      Event& event;
      explicit RaiseDepth(Event& e) : event(e) { ++event.raising_; }
      ~RaiseDepth() {
        if (--event.raising_ == 0 && event.hasDeadReceivers_) event.DropDeadReceivers();
      }
    } depth(*this);

    // Receivers known alive: every subscriber was seen alive when the process had freed
    // checkedAt_ objects. Until another object is freed (a handler may free one during this
    // raise), no receiver needs a look of its own.
    const std::uint64_t freed = engine::Object::FreedCount();
    const bool known = checkedAt_ == freed;
    const std::uint64_t edits = edits_;
    bool allAlive = true;
    for (std::size_t i = subscribers.size(); i-- > 0;) {
      // A handler may have removed others above this position; nothing is left to call there.
      if (i >= subscribers.size()) continue;
      // Called in place: the list may grow or shrink during the call, which a handler survives
      // (see Handler::operator()).
      const HandlerType& handler = subscribers[i];
      if (!(known && engine::Object::FreedCount() == freed) && !handler.IsReceiverAlive()) {
        hasDeadReceivers_ = true;
        allAlive = false;
        continue;
      }
      handler(parameters...);
    }
    // Every subscriber looked at and alive, the list unchanged and nothing freed meanwhile: the
    // next raises may skip the looks until an object is freed.
    if (!known && allAlive && edits_ == edits && engine::Object::FreedCount() == freed) checkedAt_ = freed;
  }

  // Reports a duplicate, then appends in every case (a duplicate is called twice per raise).
  Event& operator+=(const HandlerType& handler) {
    DoubleSubscriptionCheck(handler);
    subscribers.push_back(handler);
    ++edits_;
    if (!handler.IsReceiverAlive()) checkedAt_ = kNotChecked;
    return *this;
  }

  // Removes the first equal subscriber; nothing when there is none.
  Event& operator-=(const HandlerType& handler) {
    for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
      if (*it == handler) {
        subscribers.erase(it);
        ++edits_;
        break;
      }
    }
    return *this;
  }

  void DoubleSubscriptionCheck(const HandlerType& handler) const {
    for (const auto& s : subscribers) {
      if (s == handler) {
        ThrowSubscribeException();
        return;
      }
    }
  }

  [[nodiscard]] std::size_t SubscriberCount() const { return subscribers.size(); }
  // Empties the list (the registry's reset between engine runs).
  void ClearSubscribers() {
    subscribers.clear();
    ++edits_;
  }

 protected:
  std::vector<HandlerType> subscribers;

 private:
  void DropDeadReceivers() {
    std::erase_if(subscribers, [](const HandlerType& h) { return !h.IsReceiverAlive(); });
    ++edits_;
    hasDeadReceivers_ = false;
    checkedAt_ = engine::Object::FreedCount();  // the ones left are alive
  }

  static constexpr std::uint64_t kNotChecked = ~std::uint64_t{0};

  int raising_ = 0;  // raises of this event in progress (a handler may raise it again)
  bool hasDeadReceivers_ = false;
  // Object::FreedCount() when every subscriber was last seen alive; kNotChecked when unknown.
  // Adding a live receiver's handler keeps it (that receiver is alive at the same count).
  std::uint64_t checkedAt_ = kNotChecked;
  std::uint64_t edits_ = 0;  // additions and removals, so a raise knows whether the list changed
};

}  // namespace Corvo
