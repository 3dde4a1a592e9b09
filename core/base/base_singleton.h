#pragma once
// BaseSingleton<T>: a Base subclass T with one process-wide instance, registered at creation.
//
//   class CoinsManager : public Corvo::Utils::BaseSingleton<CoinsManager> {
//     void OnCreate() override { BaseSingleton::OnCreate(); ... }
//   };
//   CoinsManager::GetInstance()->...
//
// Creating a second one while the first still exists logs "<object name> dublicated." and the new
// one replaces it: the last one created wins. GetInstance returns nullptr before the first one is
// created and once the registered one has been destroyed (it is held as a liveness-checked
// reference), and a fresh engine starts with none.
#include "core/base/base.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/object/object.h"

namespace Corvo::Utils {

template <class T>
class BaseSingleton : public Core::Base {
 public:
  [[nodiscard]] static T* GetInstance() { return s_instance.Get(); }

  // The creation hook; subclasses extend it and call it first.
  void OnCreate() override {
    engine::Engine::AddResetHook(&ResetInstance);
    if (s_instance) engine::Log::Error(sceneObject()->name() + " dublicated.", sceneObject()->name());
    s_instance = static_cast<T*>(this);
  }

 protected:
  BaseSingleton() = default;

 private:
  static void ResetInstance() { s_instance.Reset(); }
  static inline engine::Ref<T> s_instance;
};

}  // namespace Corvo::Utils
