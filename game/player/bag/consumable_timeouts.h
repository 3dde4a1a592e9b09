#pragma once
// Per-type cooldowns of the carried stack. A ConsumableTimeout is one wait of `delay` seconds run
// as a keyed sequence on its host (the stack): "tm.pk.{type value}" between two pick-ups of a
// type, "tm.sp.{type value}" between two hand-overs. The id is made once, at construction, since
// the stack asks for it at every physics step of a trigger contact. A factory holds one timeout
// per ConsumableType, built in the enumeration's value order, and answers by type.
//
// Delays are read from the consumables settings once, when a factory is built. The virtual steps
// (a timeout's SetDelay, a factory's CreateConsumableTimeout) run after the object they belong to
// is constructed: a virtual call from a base constructor would reach the base's own version.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "game/settings/consumable_type.h"

namespace Corvo::Core {
class Base;
}

namespace Brightfold {

class ConsumableTimeout {
 public:
  virtual ~ConsumableTimeout() = default;

  // Reads `delay` from the settings entry of the type.
  virtual void SetDelay() = 0;
  [[nodiscard]] const std::string& GetSequenceId() const { return sequenceId; }

  void RunTimeout();
  [[nodiscard]] bool IsTimeoutRunning();
  [[nodiscard]] ConsumableType GetConsumableType() const { return consumableType; }
  [[nodiscard]] float GetDelay() const { return delay; }

 protected:
  // The sequence id is `idPrefix` followed by the type's value.
  ConsumableTimeout(Corvo::Core::Base* host, ConsumableType type, const char* idPrefix);

  float delay = 0.f;
  engine::Ref<Corvo::Core::Base> host;
  ConsumableType consumableType;
  std::string sequenceId;
};

class ConsumablePickUpTimeOut : public ConsumableTimeout {
 public:
  ConsumablePickUpTimeOut(Corvo::Core::Base* host, ConsumableType type) : ConsumableTimeout(host, type, "tm.pk.") {}
  void SetDelay() override;
};

class ConsumableSpendTimeOut : public ConsumableTimeout {
 public:
  ConsumableSpendTimeOut(Corvo::Core::Base* host, ConsumableType type) : ConsumableTimeout(host, type, "tm.sp.") {}
  void SetDelay() override;
};

class ConsumableTimeOutFactory {
 public:
  virtual ~ConsumableTimeOutFactory() = default;

  // The first timeout of that type; false / nothing for a type the factory has none of.
  [[nodiscard]] bool IsTimeoutRunning(ConsumableType type);
  void RunTimeout(ConsumableType type);
  [[nodiscard]] ConsumableTimeout* Find(ConsumableType type);

  std::vector<std::unique_ptr<ConsumableTimeout>> pickUpTimeOuts;

 protected:
  ConsumableTimeOutFactory() = default;
  // Builds the list through CreateConsumableTimeout, then reads each delay; derived factories call
  // it from their constructor, where their override is the one reached.
  void Build(Corvo::Core::Base* host);
  [[nodiscard]] virtual std::unique_ptr<ConsumableTimeout> CreateConsumableTimeout(Corvo::Core::Base* host,
                                                                                   ConsumableType type) = 0;
};

class ConsumablePickUpTimeOutFactory : public ConsumableTimeOutFactory {
 public:
  explicit ConsumablePickUpTimeOutFactory(Corvo::Core::Base* host) { Build(host); }

 protected:
  [[nodiscard]] std::unique_ptr<ConsumableTimeout> CreateConsumableTimeout(Corvo::Core::Base* host,
                                                                           ConsumableType type) override;
};

class ConsumableSpendTimeOutFactory : public ConsumableTimeOutFactory {
 public:
  explicit ConsumableSpendTimeOutFactory(Corvo::Core::Base* host) { Build(host); }

 protected:
  [[nodiscard]] std::unique_ptr<ConsumableTimeout> CreateConsumableTimeout(Corvo::Core::Base* host,
                                                                           ConsumableType type) override;
};

}  // namespace Brightfold
