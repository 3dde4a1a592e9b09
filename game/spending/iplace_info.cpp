/*
 * Turns trigger contacts into scale tweens of the holder, with entry and exit sharing one path
 * through ScaleHolderTo.
 */
#include "game/spending/iplace_info.h"

#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/character.h"

namespace Brightfold {

namespace {
constexpr float kScaleSeconds = 0.25f;

bool CarriesCharacter(const engine::Collider* other) { return other && other->sceneObject()->Get<Character>(); }
}  // namespace

// Adds a component only when it is absent, so running this again reuses the first pair.
void IPlaceInfo::Reset() {
  engine::BoxCollider* box = GetBoxCollider();
  if (!box) box = sceneObject()->Add<engine::BoxCollider>();
  box->SetIsTrigger(true);
  engine::Rigidbody* body = GetRigidbody();
  if (!body) body = sceneObject()->Add<engine::Rigidbody>();
  body->SetIsKinematic(true);
}

void IPlaceInfo::OnTriggerEnter(engine::Collider* other) {
  if (CarriesCharacter(other)) ScaleHolderIn();
}

void IPlaceInfo::OnTriggerExit(engine::Collider* other) {
  if (CarriesCharacter(other)) ScaleHolderOut();
}

void IPlaceInfo::ScaleHolderIn() { ScaleHolderTo(holderScale); }

void IPlaceInfo::ScaleHolderOut() { ScaleHolderTo(1.f); }

void IPlaceInfo::ScaleHolderTo(float scale) {
  Corvo::Core::Base* h = holder.Get();
  if (!h) return;
  // A character leaving 0.1 s after entering would otherwise have 0.15 s of growth still competing
  // with the shrink for the same scale.
  h->KillSequences();
  h->Sequence({h->Scale(scale, kScaleSeconds).Ease(engine::Ease::InSine)});
}

}  // namespace Brightfold
