#pragma once
// The start-up routine: runs the type initialisers of the auto-loadable services, in this order,
// before the first scene is loaded: ScriptableManager (every settings asset), PoolsManager (every
// pooled template), ApplicationManagerLoader, CorvoLogManagerLoader, TweenManager. An initialiser
// that already ran in this engine run (because its type was used earlier) is not run again.
//
// Needs a running engine and the loaded content; the game registers its own content types and
// loads the content first.
#include <array>

namespace Corvo::Core {

class AutoLoader {
 public:
  struct Entry {
    const char* name;
    void (*ensureInitialized)();
    bool (*isInitialized)();
  };
  // The auto-loadable services in start-up order.
  [[nodiscard]] static const std::array<Entry, 5>& AutoLoadables();
  static void LoadAutoLoadableObjects();
};

}  // namespace Corvo::Core
