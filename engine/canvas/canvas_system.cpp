/*
 * Keeps root canvases fitted, runs the layout groups and sorts canvases for drawing. The late step
 * updates the roots before running layout, so that groups see the current root sizes. Sorting goes
 * by render mode, then sorting order, then place in the scene tree.
 */
#include "engine/canvas/canvas_system.h"

#include <algorithm>

#include "engine/canvas/canvas.h"
#include "engine/canvas/layout.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {
int Depth(const SceneObject* g) {
  int d = 0;
  for (; g->parent(); g = g->parent()) ++d;
  return d;
}
// Lower ranks sort first and so draw underneath; overlays come last, on top.
int ModeRank(RenderMode m) {
  switch (m) {
    case RenderMode::WorldSpace: return 0;
    case RenderMode::ScreenSpaceCamera: return 1;
    case RenderMode::ScreenSpaceOverlay: return 2;
  }
  return 2;
}
}  // namespace

// Returns a negative value when a comes first. Both sides are brought to the same depth and then
// climb together until they share a parent, which reduces the question to sibling order. With a at
// depth 3 and b at depth 1, x first climbs two levels.
int CompareHierarchyOrder(const SceneObject* a, const SceneObject* b) {
  if (a == b) return 0;
  int da = Depth(a), db = Depth(b);
  const SceneObject* x = a;
  const SceneObject* y = b;
  while (da > db) {
    x = x->parent();
    --da;
  }
  while (db > da) {
    y = y->parent();
    --db;
  }
  if (x == y) return a == x ? -1 : 1;  // one is an ancestor of the other; the ancestor comes first
  // Separate roots also end this loop, as both parents are then null.
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  if (!x->parent()) {
    // Both roots: surviving objects first, then by position among the scene's roots.
    bool sx = x->survivesSceneLoad(), sy = y->survivesSceneLoad();
    if (sx != sy) return sx ? -1 : 1;
  }
  return x->transform()->GetSiblingIndex() - y->transform()->GetSiblingIndex();
}

CanvasSystem* CanvasSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<CanvasSystem>() : nullptr;
}

void CanvasSystem::LateStep(float, float) {
  UpdateRoots();
  RunLayout();
}

void CanvasSystem::UpdateRoots() {
  for (std::size_t i = 0; i < canvases.size(); ++i) canvases[i]->UpdateRootRect();
}

void CanvasSystem::RunLayout() {
  if (layoutGroups.size() == 0) return;
  layoutScratch_.clear();
  for (std::size_t i = 0; i < layoutGroups.size(); ++i)
    layoutScratch_.push_back({Depth(layoutGroups[i]->sceneObject()), static_cast<int>(i), layoutGroups[i]});
  // Parents first, so a child group lays out inside the size its parent gave it; creation order
  // within a depth.
  std::sort(layoutScratch_.begin(), layoutScratch_.end(), [](const LayoutEntry& l, const LayoutEntry& r) {
    // std::sort is not stable, so the list index breaks ties and keeps groups of equal depth in
    // list order.
    return l.depth != r.depth ? l.depth < r.depth : l.index < r.index;
  });
  for (const LayoutEntry& e : layoutScratch_)
    e.group->SetLayoutNow();
}

void CanvasSystem::SortedRootCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : canvases.items())
    if (c->isRootCanvas()) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Canvas* l, const Canvas* r) {
    int ml = ModeRank(l->renderMode()), mr = ModeRank(r->renderMode());
    if (ml != mr) return ml < mr;
    if (l->sortingOrder() != r->sortingOrder()) return l->sortingOrder() < r->sortingOrder();
    return CompareHierarchyOrder(l->sceneObject(), r->sceneObject()) < 0;
  });
}

}  // namespace engine
