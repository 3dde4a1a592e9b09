/*
 * Turns a slot number into a place in a layered grid. The base class splits the number into grid
 * terms and converts the finished local point to world space, while each concrete pile supplies
 * its own centring, scale and rotation.
 */
#include "game/items/pile_indexable_position.h"

#include <string>

#include "engine/content/content_registry.h"
#include "engine/scene/transform.h"

namespace Brightfold {

engine::Transform* PileIndexablePosition::GetIndexableParent(int /*index*/) { return nullptr; }

// The parent is null, so the result has to be a world point; moving or turning the layout's
// transform therefore moves the slots computed afterwards.
engine::Vector3 PileIndexablePosition::GetIndexablePosition(int index) {
  return transform()->TransformPoint(GetLocalPilePoint(index));
}

// The divisions are done on integers before the casts, so each term is a whole number. With xSize
// 3 and zSize 2, slot 7 gives r = 1, c = 2 mod 2 = 0 and l = 7 / 6 = 1.
PileIndexablePosition::Cell PileIndexablePosition::CellOf(int index) const {
  const int x = X();
  const int z = Z();
  return {static_cast<float>(index % x), static_cast<float>((index / x) % z), static_cast<float>(index / (x * z))};
}

void PileIndexablePosition::Fields(engine::FieldVisitor& v, PileIndexablePosition& self) {
  v("xSize", self.xSize);
  v("zSize", self.zSize);
  v("offsetX", self.offsetX);
  v("offsetZ", self.offsetZ);
  v("startOffsetY", self.startOffsetY);
  v("offsetY", self.offsetY);
}

void PileIndexablePosition::CheckContent(const PileIndexablePosition& self, engine::ContentCheck& check) {
  if (self.xSize < 1) check.Error("xSize", "grid size must be at least 1 (got " + std::to_string(self.xSize) + ")");
  if (self.zSize < 1) check.Error("zSize", "grid size must be at least 1 (got " + std::to_string(self.zSize) + ")");
}

float BatteryProducationIndexablePosition::GetIndexableScale(int /*index*/) { return 1.3f; }

engine::Quaternion BatteryProducationIndexablePosition::GetIndexableRotation(int /*index*/) {
  return engine::Quat::Euler(0.f, 0.f, -90.f);
}

// In a grid of 3 by 2, slot 7 (r 1, c 0, l 1) lands at x = offsetX, z = -0.5 offsetZ, one offsetY
// above the bottom layer.
engine::Vector3 BatteryProducationIndexablePosition::GetLocalPilePoint(int index) const {
  const Cell cell = CellOf(index);
  return {offsetX * ((static_cast<float>(X()) - 1.f) / 2.f - cell.c), startOffsetY + offsetY * cell.l,
          offsetZ * ((static_cast<float>(Z()) - 1.f) / 2.f - cell.r)};
}

float SoftProductionIndexablePosition::GetIndexableScale(int /*index*/) { return 1.f; }

engine::Quaternion SoftProductionIndexablePosition::GetIndexableRotation(int /*index*/) {
  return transform()->rotation();
}

// The same slot 7 of a 3 by 2 grid lands here at x = 0, z = -0.5 offsetZ.
engine::Vector3 SoftProductionIndexablePosition::GetLocalPilePoint(int index) const {
  const Cell cell = CellOf(index);
  return {offsetX * (cell.r - (static_cast<float>(X()) - 1.f) / 2.f), startOffsetY + offsetY * cell.l,
          offsetZ * (cell.c - (static_cast<float>(Z()) - 1.f) / 2.f)};
}

}  // namespace Brightfold
