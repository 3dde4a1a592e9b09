#pragma once
// CharacterBagIndexablePosition: the carried stack on the character's back. Slots fill one column
// of `size` items upwards along the anchor's local y, then the next column one step along local z;
// `scale` sizes the items and the spacing alike. Rotation: Euler (30, 180, 0) under the anchor.
//
// Content rule: size at least 1 (it is divided by). The running layout treats a smaller size as 1.
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/items/indexable_position.h"

namespace engine {
class ContentCheck;
}

namespace Brightfold {

class CharacterBagIndexablePosition : public IndexablePosition {
 public:
  engine::Ref<engine::Transform> parent;  // the stack's anchor on the character
  int size = 1;                           // items per column
  float offset = 0.f;                     // spacing between neighbours before scaling
  float scale = 1.f;                      // uniform scale of the items and of the spacing

  engine::Transform* GetIndexableParent(int index) override;
  float GetIndexableScale(int index) override;
  engine::Vector3 GetIndexablePosition(int index) override;
  engine::Quaternion GetIndexableRotation(int index) override;

  static void Fields(engine::FieldVisitor& v, CharacterBagIndexablePosition& self);
  static void CheckContent(const CharacterBagIndexablePosition& self, engine::ContentCheck& check);
};

}  // namespace Brightfold
