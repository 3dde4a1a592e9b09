#pragma once
// The pick-up piles of production places: a grid of xSize by zSize items per layer, layers stacked
// upwards. The slot's point is computed in the layout's own local space and handed out as a world
// point; items are parented to the scene root.
//
//   r = i mod xSize, c = (i div xSize) mod zSize, l = i div (xSize * zSize)
//   SoftProductionIndexablePosition:    (offsetX (r - (X-1)/2), startOffsetY + offsetY l, offsetZ (c - (Z-1)/2)),
//                                       scale 1, the layout's own world rotation.
//   BatteryProducationIndexablePosition: (offsetX ((X-1)/2 - c), startOffsetY + offsetY l, offsetZ ((Z-1)/2 - r)),
//                                       scale 1.3, the fixed world rotation Euler (0, 0, -90).
// The battery pile centres its x term with xSize and its z term with zSize although c runs over
// zSize values and r over xSize values, so a non-square battery grid is shifted (the layouts of the
// levels are authored that way).
//
// Content rule: xSize and zSize at least 1 (they are divided by). The running layout treats a
// smaller size as 1.
#include "engine/content/field_visitor.h"
#include "game/items/indexable_position.h"

namespace engine {
class ContentCheck;
}

namespace Brightfold {

class PileIndexablePosition : public IndexablePosition {
 public:
  int xSize = 1;
  int zSize = 1;
  float offsetX = 0.f;
  float offsetZ = 0.f;
  float startOffsetY = 0.f;
  float offsetY = 0.f;

  engine::Transform* GetIndexableParent(int index) override;
  engine::Vector3 GetIndexablePosition(int index) override;

  // The slot's point in the layout's local space.
  [[nodiscard]] virtual engine::Vector3 GetLocalPilePoint(int index) const = 0;

  static void Fields(engine::FieldVisitor& v, PileIndexablePosition& self);
  static void CheckContent(const PileIndexablePosition& self, engine::ContentCheck& check);

 protected:
  // Grid sizes as the layout uses them (never below 1).
  [[nodiscard]] int X() const { return xSize < 1 ? 1 : xSize; }
  [[nodiscard]] int Z() const { return zSize < 1 ? 1 : zSize; }

  // The r, c and l terms of a slot (see above), as the point's formulas use them.
  struct Cell {
    float r, c, l;
  };
  [[nodiscard]] Cell CellOf(int index) const;
};

class BatteryProducationIndexablePosition : public PileIndexablePosition {
 public:
  float GetIndexableScale(int index) override;
  engine::Quaternion GetIndexableRotation(int index) override;
  engine::Vector3 GetLocalPilePoint(int index) const override;
};

class SoftProductionIndexablePosition : public PileIndexablePosition {
 public:
  float GetIndexableScale(int index) override;
  engine::Quaternion GetIndexableRotation(int index) override;
  engine::Vector3 GetLocalPilePoint(int index) const override;
};

}  // namespace Brightfold
