#include "ui/upgrade/upgrade.h"

#include <algorithm>

#include "core/events/events.h"
#include "engine/content/content_registry.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/economy/upgrades/upgrade_info.h"
#include "ui/canvas/canvas_manager.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Handler;

void Upgrade::Subscribe() {
  Events::AfterGenerationReset += Handler(this, &Upgrade::OnAfterGenerationReset);
  Events::RequestUpgradeInfoShow += Handler(this, &Upgrade::OnRequestUpgradeInfoShow);
  Events::RequestUpgradeInfoHide += Handler(this, &Upgrade::OnRequestUpgradeInfoHide);
}

void Upgrade::OnStartShowing() {
  for (auto& info : infos)
    if (UpgradeInfo* i = info.Get()) i->sceneObject()->SetActive(false);
}

// `at` moved just enough for the whole panel to lie within the canvas, `margin` from its sides and
// bottom and `topMargin` from its top: a station near the screen's edge (or the second panel of a
// station with two) keeps its price and button in reach and clear of the counters.
engine::Vector3 Upgrade::KeptOnScreen(const UpgradeInfo& info, engine::Vector3 at) const {
  const Corvo::UI::CanvasManager* manager = canvasManager.Get();
  const engine::RectTransform* canvas = manager ? manager->CanvasRectTransform() : nullptr;
  const engine::RectTransform* panel = info.rectTransform();
  if (!canvas || !panel) return at;
  const engine::Vector2 scale{canvas->localScale().x, canvas->localScale().y};
  const engine::Vector2 screen{canvas->rect().size().x * scale.x, canvas->rect().size().y * scale.y};
  const engine::Vector2 half{0.5f * panel->rect().size().x * panel->lossyScale().x,
                             0.5f * panel->rect().size().y * panel->lossyScale().y};
  const float side = margin * scale.x, bottom = margin * scale.y, top = topMargin * scale.y;
  if (2.f * half.x + 2.f * side <= screen.x) at.x = std::clamp(at.x, side + half.x, screen.x - side - half.x);
  if (2.f * half.y + bottom + top <= screen.y) at.y = std::clamp(at.y, bottom + half.y, screen.y - top - half.y);
  return at;
}

void Upgrade::OnLateFrame() {
  for (auto& info : infos) {
    UpgradeInfo* i = info.Get();
    IUpgradable* station = i ? i->GetUpgradable() : nullptr;
    engine::Transform* holder = station ? station->holder.Get() : nullptr;
    if (!holder || !i->sceneObject()->IsActiveSelf()) continue;
    i->transform()->SetPosition(KeptOnScreen(*i, GetRectWorldSpacePositionFromWorldSpacePoint(holder->position())));
  }
}

void Upgrade::OnRequestUpgradeInfoShow(IUpgradable* station) {
  UpgradeInfo* free = nullptr;
  for (auto& info : infos) {
    UpgradeInfo* i = info.Get();
    if (i && (!i->GetUpgradable() || i->IsHiding())) {
      free = i;
      break;
    }
  }
  if (!free) {
    // Every panel is taken: the request fails, logged under the screen's name, while the raise's
    // other handlers and the frame go on (thrown out of the raise it would skip them).
    engine::Log::Error("Something wrong with upgrade info.", sceneObject()->name());
    return;
  }
  free->SetUpgradable(station);
  free->sceneObject()->SetActive(true);
  free->Show();
}

void Upgrade::OnRequestUpgradeInfoHide(IUpgradable* station) {
  for (auto& info : infos) {
    UpgradeInfo* i = info.Get();
    if (!i || i->GetUpgradable() != station) continue;
    engine::Ref<UpgradeInfo> panel(i);
    i->Hide([panel] {
      if (UpgradeInfo* p = panel.Get()) {
        p->RemoveUpgradable();
        p->sceneObject()->SetActive(false);
      }
    });
    return;
  }
}

void Upgrade::Fields(engine::FieldVisitor& v, Upgrade& self) {
  v("infos", self.infos);
  v("margin", self.margin);
  v("topMargin", self.topMargin);
}

void RegisterUpgradeScreenContent() {
  engine::ContentRegistry::RegisterComponent<Upgrade>("Upgrade", "CanvasElement");
}

}  // namespace Brightfold::UI
