/*
 * Builds one cooldown per listed item type and answers whether it is still running. No time is
 * counted here: RunTimeout starts a delay sequence on the host under the timeout's id, and
 * IsTimeoutRunning asks the host whether a sequence with that id still exists. The two kinds of
 * timeout differ in id prefix and in the settings field their delay comes from.
 */
#include "game/player/bag/consumable_timeouts.h"

#include "core/base/base.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

namespace {
// A type left out of this list gets no timeout, so it reads as never cooling down and RunTimeout
// does nothing for it.
constexpr ConsumableType kTypesInValueOrder[] = {ConsumableType::soft_video, ConsumableType::soft,
                                                 ConsumableType::battery};

const ConsumableInfo& InfoOf(ConsumableType type) {
  return GameSettings::Get().consumablesSettings.GetInfoByType(type);
}
}  // namespace

ConsumableTimeout::ConsumableTimeout(Corvo::Core::Base* h, ConsumableType type, const char* idPrefix)
    : host(h), consumableType(type), sequenceId(idPrefix + std::to_string(static_cast<int>(type))) {}

void ConsumableTimeout::RunTimeout() {
  Corvo::Core::Base* h = host.Get();
  // With the host gone no wait can start, and IsTimeoutRunning then answers false.
  if (!h) return;
  h->Sequence({h->Delay(delay)}).Id(sequenceId);
}

bool ConsumableTimeout::IsTimeoutRunning() {
  Corvo::Core::Base* h = host.Get();
  return h && h->ContainsSequence(sequenceId);
}

void ConsumablePickUpTimeOut::SetDelay() { delay = InfoOf(consumableType).characterPickUpDelay; }

void ConsumableSpendTimeOut::SetDelay() { delay = InfoOf(consumableType).characterSpendDelay; }

void ConsumableTimeOutFactory::Build(Corvo::Core::Base* host) {
  // Building again replaces the old timeouts, since Find returns the first match and would keep
  // answering with a stale delay.
  pickUpTimeOuts.clear();
  for (ConsumableType type : kTypesInValueOrder) {
    std::unique_ptr<ConsumableTimeout> timeout = CreateConsumableTimeout(host, type);
    timeout->SetDelay();
    pickUpTimeOuts.push_back(std::move(timeout));
  }
}

ConsumableTimeout* ConsumableTimeOutFactory::Find(ConsumableType type) {
  for (const auto& t : pickUpTimeOuts)
    if (t->GetConsumableType() == type) return t.get();
  return nullptr;
}

bool ConsumableTimeOutFactory::IsTimeoutRunning(ConsumableType type) {
  ConsumableTimeout* t = Find(type);
  return t && t->IsTimeoutRunning();
}

void ConsumableTimeOutFactory::RunTimeout(ConsumableType type) {
  if (ConsumableTimeout* t = Find(type)) t->RunTimeout();
}

std::unique_ptr<ConsumableTimeout> ConsumablePickUpTimeOutFactory::CreateConsumableTimeout(Corvo::Core::Base* host,
                                                                                         ConsumableType type) {
  return std::make_unique<ConsumablePickUpTimeOut>(host, type);
}

std::unique_ptr<ConsumableTimeout> ConsumableSpendTimeOutFactory::CreateConsumableTimeout(Corvo::Core::Base* host,
                                                                                        ConsumableType type) {
  return std::make_unique<ConsumableSpendTimeOut>(host, type);
}

}  // namespace Brightfold
