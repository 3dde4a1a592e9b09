/*
 * Copies a transform's parent and local pose and writes them back on request. Save must come
 * before any restore, or the defaults are applied. Once the transform is gone, each call does
 * nothing.
 */
#include "core/utils/transform_state_saver.h"

namespace Corvo::Utils {

void TransformStateSaver::Save() {
  engine::Transform* t = transform_.Get();
  if (!t) return;
  localPosition_ = t->localPosition();
  localRotation_ = t->localRotation();
  localScale_ = t->localScale();
  parent_ = t->parent();
}

void TransformStateSaver::Restore() {
  // The parent goes first: re-attaching with the world pose kept rewrites the local values, which
  // the next three calls then overwrite.
  RestoreParent();
  RestoreLocalPosition();
  RestoreLocalRotation();
  RestoreScale();
}

void TransformStateSaver::RestoreParent() {
  if (engine::Transform* t = transform_.Get()) t->SetParent(parent_.Get(), true);
}

void TransformStateSaver::RestoreLocalPosition() {
  if (engine::Transform* t = transform_.Get()) t->SetLocalPosition(localPosition_);
}

void TransformStateSaver::RestoreLocalRotation() {
  if (engine::Transform* t = transform_.Get()) t->SetLocalRotation(localRotation_);
}

void TransformStateSaver::RestoreScale() {
  if (engine::Transform* t = transform_.Get()) t->SetLocalScale(localScale_);
}

}  // namespace Corvo::Utils
