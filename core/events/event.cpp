/*
 * Holds the parts of the events that do not depend on argument types, and expands the registry
 * macro to list or clear every entry.
 */
#include "core/events/event.h"

#include "core/events/events.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"

namespace Corvo {

// The lambda runs for the first event constructed only, so one hook serves the whole registry.
IEvent::IEvent(std::string eventName) : name(std::move(eventName)) {
  // The registry's subscriber lists are process-wide: a fresh engine starts them empty.
  static const bool resetRegistered = [] {
    engine::Engine::AddResetHook(&Events::ClearAllSubscribers);
    return true;
  }();
  (void)resetRegistered;
}

void IEvent::ThrowSubscribeException() const {
  engine::Log::Error("Event duplicate subscription detected: " + name);
}

// A nested raise overwrites this text, so Call finishes logging before it runs handlers.
std::string& IEvent::LogLine() {
  static std::string line = [] {
    std::string s;
    s.reserve(256);
    return s;
  }();
  return line;
}

const std::array<const IEvent*, Events::kCount>& Events::All() {
#define CORVO_EVENT_ADDRESS(entry, ...) &entry,
  static const std::array<const IEvent*, kCount> all = {CORVO_EVENTS_REGISTRY(CORVO_EVENT_ADDRESS)};
#undef CORVO_EVENT_ADDRESS
  return all;
}

void Events::ClearAllSubscribers() {
#define CORVO_CLEAR_EVENT(entry, ...) entry.ClearSubscribers();
  CORVO_EVENTS_REGISTRY(CORVO_CLEAR_EVENT)
#undef CORVO_CLEAR_EVENT
}

}  // namespace Corvo
