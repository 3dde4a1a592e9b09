/*
 * Start-up is a walk over a fixed table of function pointers, one row per service, so row order is
 * start-up order.
 */
#include "core/bootstrap/auto_loader.h"

#include "core/bootstrap/application_manager.h"
#include "core/bootstrap/scriptable_manager.h"
#include "core/bootstrap/tween_manager.h"
#include "core/pool/pools_manager.h"

namespace Corvo::Core {

namespace {
template <class T>
constexpr AutoLoader::Entry EntryOf(const char* name) {
  return {name, &T::EnsureTypeInitialized, &T::IsTypeInitialized};
}
}  // namespace

const std::array<AutoLoader::Entry, 5>& AutoLoader::AutoLoadables() {
  // The array size must match the rows: a missing row would leave null pointers that
  // LoadAutoLoadableObjects then calls.
  static const std::array<Entry, 5> entries = {
      EntryOf<Scriptable::ScriptableManager>("ScriptableManager"),
      EntryOf<Pool::PoolsManager>("PoolsManager"),
      EntryOf<ApplicationManagerLoader>("ApplicationManagerLoader"),
      EntryOf<CorvoLogManagerLoader>("CorvoLogManagerLoader"),
      EntryOf<TweenManager>("TweenManager"),
  };
  return entries;
}

void AutoLoader::LoadAutoLoadableObjects() {
  // Repeating the call is harmless, as each service's own flag skips finished work.
  for (const Entry& e : AutoLoadables()) e.ensureInitialized();
}

}  // namespace Corvo::Core
