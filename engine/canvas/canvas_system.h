#pragma once
// CanvasSystem: the engine system that knows every enabled canvas and layout group. In the late
// step (after late hooks and late tweens) it re-applies screen size and scale to the canvas roots
// and runs the layout groups, parents before children; nothing is allocated once warm.
#include <vector>

#include "engine/loop/engine.h"
#include "engine/render/component_list.h"

namespace engine {

class Canvas;
class LayoutGroup;
class SceneObject;

class CanvasSystem final : public EngineSystem {
 public:
  [[nodiscard]] int order() const override { return 1000; }
  void LateStep(float delta, float unscaledDelta) override;

  // The running engine's canvas system (created on first use), or nullptr without an engine.
  [[nodiscard]] static CanvasSystem* Current();

  void UpdateRoots();
  void RunLayout();
  // Enabled root canvases in draw order, bottom first: world-space, then screen-space camera,
  // then overlay; within each by sorting order, then hierarchy order.
  void SortedRootCanvases(std::vector<Canvas*>& out) const;

  ComponentList<Canvas> canvases;
  ComponentList<LayoutGroup> layoutGroups;

 private:
  struct LayoutEntry {
    int depth;
    int index;
    LayoutGroup* group;
  };
  std::vector<LayoutEntry> layoutScratch_;
};

// Negative when `a` comes before `b` in a depth-first walk of the scenes (objects that survive
// scene loads first), zero when they are the same object.
int CompareHierarchyOrder(const SceneObject* a, const SceneObject* b);

}  // namespace engine
