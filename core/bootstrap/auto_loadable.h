#pragma once
// Self-registering services. A type that implements IAutoLoadable has a one-time type initialiser:
// it runs on the type's first use, or from the bootstrap (AutoLoader), whichever comes first, and
// never twice in one engine run. A fresh engine forgets which ones ran, so every test starts clean.
//
//   class PoolsManager : public Corvo::Core::AutoLoadable<PoolsManager> {
//     friend AutoLoadable;
//     static void TypeInitializer();   // the work, run once
//   };
#include "engine/loop/engine.h"

namespace Corvo::Core {

// Marker of the auto-loadable services; it has no members.
class IAutoLoadable {
 protected:
  IAutoLoadable() = default;
};

template <class T>
class AutoLoadable : public IAutoLoadable {
 public:
  // Runs T::TypeInitializer unless it already ran in this engine run.
  static void EnsureTypeInitialized() {
    if (s_initialized) return;
    s_initialized = true;  // set first: a use of the type from inside its initialiser must not re-enter
    engine::Engine::AddResetHook(&Forget);
    T::TypeInitializer();
  }
  [[nodiscard]] static bool IsTypeInitialized() { return s_initialized; }

 private:
  static void Forget() { s_initialized = false; }
  static inline bool s_initialized = false;
};

}  // namespace Corvo::Core
