/*
 * Save has to run before Unparent, because Restore knows only what Save stored; with nothing saved
 * it would detach the object and zero its local pose.
 */
#include "core/utils/parent_restore.h"

#include "engine/scene/transform.h"

namespace Corvo::Utils {

void ParentRestore::Save() {
  engine::Transform* t = transform();
  parent_ = t->parent();
  localPosition_ = t->localPosition();
  localEulerAngles_ = t->localEulerAngles();
}

void ParentRestore::Restore() {
  engine::Transform* t = transform();
  // The parent is set first because the local values below are relative to it.
  t->SetParent(parent_.Get(), true);
  t->SetLocalPosition(localPosition_);
  t->SetLocalEulerAngles(localEulerAngles_);
}

void ParentRestore::Unparent() { transform()->SetParent(nullptr, true); }

}  // namespace Corvo::Utils
