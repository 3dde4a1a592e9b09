/*
 * Derives each slot of the carried stack from its index and the authored fields alone, keeping no
 * record of which slots are taken. The holder of the items must therefore hand out the indices
 * itself.
 */
#include "game/items/character_bag_indexable_position.h"

#include "engine/content/content_registry.h"
#include "engine/scene/transform.h"

namespace Brightfold {

engine::Transform* CharacterBagIndexablePosition::GetIndexableParent(int /*index*/) { return parent.Get(); }

float CharacterBagIndexablePosition::GetIndexableScale(int /*index*/) { return scale; }

engine::Vector3 CharacterBagIndexablePosition::GetIndexablePosition(int index) {
  const int column = size < 1 ? 1 : size;  // an authored 0 would divide by zero
  const float step = scale * offset;
  // The remainder gives the height and the quotient the column. With size 5, offset 0.2 and scale
  // 0.5 the step is 0.1, so index 7 lands at y = 0.2, z = 0.1.
  return {0.f, step * static_cast<float>(index % column), step * static_cast<float>(index / column)};
}

engine::Quaternion CharacterBagIndexablePosition::GetIndexableRotation(int /*index*/) {
  return engine::Quat::Euler(30.f, 180.f, 0.f);
}

void CharacterBagIndexablePosition::Fields(engine::FieldVisitor& v, CharacterBagIndexablePosition& self) {
  v("parent", self.parent);
  v("size", self.size);
  v("offset", self.offset);
  v("scale", self.scale);
}

void CharacterBagIndexablePosition::CheckContent(const CharacterBagIndexablePosition& self,
                                                 engine::ContentCheck& check) {
  if (self.size < 1)
    check.Error("size", "items per column must be at least 1 (got " + std::to_string(self.size) + ")");
}

}  // namespace Brightfold
