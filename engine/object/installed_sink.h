#pragma once
// A process-wide sink of one interface (analytics, haptics, ...): the program or a test installs
// it before an engine starts and keeps it across engines. `InstalledSink<T>` holds it;
// `ScopedSink<T>` installs one for the length of a scope and puts the previous one back.
//
// Main thread only.
#include <memory>
#include <utility>

namespace engine {

template <class T>
class InstalledSink {
 public:
  // Installs `sink` (nullptr: none) and returns the one it replaces.
  static std::shared_ptr<T> Set(std::shared_ptr<T> sink) {
    std::shared_ptr<T> previous = std::move(Slot());
    Slot() = std::move(sink);
    return previous;
  }
  // The installed sink, or nullptr.
  [[nodiscard]] static T* Get() { return Slot().get(); }

 private:
  static std::shared_ptr<T>& Slot() {
    static std::shared_ptr<T> sink;
    return sink;
  }
};

template <class T>
class ScopedSink {
 public:
  explicit ScopedSink(std::shared_ptr<T> sink) : previous_(InstalledSink<T>::Set(std::move(sink))) {}
  ~ScopedSink() { InstalledSink<T>::Set(std::move(previous_)); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  std::shared_ptr<T> previous_;
};

}  // namespace engine
