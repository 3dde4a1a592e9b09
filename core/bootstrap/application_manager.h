#pragma once
// Application state broadcaster: turns the engine's scene-loaded, focus and pause notifications
// into the events SceneLoaded, ApplicationResumed and ApplicationPaused, each at the moment the
// engine reports it. It survives scene loads.
#include "core/bootstrap/auto_loadable.h"
#include "engine/object/component.h"

namespace Corvo::Core {

class ApplicationManager : public engine::Behaviour {
 public:
  void OnCreate() override;
  void OnAppFocus(bool focused) override;
  void OnAppPause(bool paused) override;
};

// Creates the scene object "ApplicationManager" with its component.
class ApplicationManagerLoader : public AutoLoadable<ApplicationManagerLoader> {
  friend AutoLoadable;
  static void TypeInitializer();
};

// Creates the scene object "CorvoLogManager" with the log manager.
class CorvoLogManagerLoader : public AutoLoadable<CorvoLogManagerLoader> {
  friend AutoLoadable;
  static void TypeInitializer();
};

}  // namespace Corvo::Core
