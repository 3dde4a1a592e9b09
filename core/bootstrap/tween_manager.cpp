/*
 * Configures the tween library and subscribes to pause and resume, all in one initialiser pass.
 */
#include "core/bootstrap/tween_manager.h"

#include "core/events/events.h"
#include "engine/tween/tweens.h"

namespace Corvo::Core {

void TweenManager::OnApplicationResumed() {}
void TweenManager::OnApplicationPaused() {}

void TweenManager::TypeInitializer() {
  // Static functions bind without a receiver, so these handlers are never dropped as dead.
  Events::ApplicationResumed += Handler(&OnApplicationResumed);
  Events::ApplicationPaused += Handler(&OnApplicationPaused);
  engine::Tweens::Init(false, false, engine::LogLevel::Error);
  engine::Tweens::SetCapacity(500, 100);
  engine::Tweens::SetDefaultEase(engine::Ease::Linear);
  engine::Tweens::SetDefaultUpdateKind(engine::UpdateKind::Normal, false);
}

}  // namespace Corvo::Core
