#pragma once
// PoolableElement: the base of every pooled component. The pools call Subscribe then OnRetrieved
// right after an element is handed out (active), and Unsubscribe then OnReturned right before it
// is parked (still active); deactivation on return kills its sequences through Base's disable hook.
#include "core/base/base.h"

namespace Corvo::Pool {

class PoolableElement : public Core::Base {
 public:
  virtual void Subscribe() {}
  virtual void Unsubscribe() {}
  virtual void OnRetrieved() {}
  virtual void OnReturned() {}
  // Whether PoolsManager::ReturnAllElements takes this class's instances back.
  [[nodiscard]] virtual bool IsReturnToPoolWithAllElements() { return true; }
};

}  // namespace Corvo::Pool
