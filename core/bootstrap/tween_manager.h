#pragma once
// The tweening set-up: recycling off, safe mode off, library messages limited to errors, room for
// 500 tweens and 100 sequences, linear as the default ease and the normal per-frame update as the
// default update. It also subscribes two do-nothing handlers to ApplicationResumed and
// ApplicationPaused.
#include "core/bootstrap/auto_loadable.h"

namespace Corvo::Core {

class TweenManager : public AutoLoadable<TweenManager> {
 private:
  friend AutoLoadable;
  static void TypeInitializer();
  static void OnApplicationResumed();
  static void OnApplicationPaused();
};

}  // namespace Corvo::Core
