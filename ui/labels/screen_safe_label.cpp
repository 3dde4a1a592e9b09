#include "ui/labels/screen_safe_label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "camera/state_machine_camera.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"
#include "engine/loop/screen.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"

namespace Brightfold::UI {

namespace {

float ScreenScale() {
  const int w = engine::Screen::width();
  return w > 0 ? static_cast<float>(w) / 1080.f : 1.f;
}

// The shift along one axis that brings [lo, hi] inside [a, b] (centred when it is wider).
float Into(float lo, float hi, float a, float b) {
  if (hi - lo > b - a) return (a + b) / 2.f - (lo + hi) / 2.f;
  if (lo < a) return a - lo;
  if (hi > b) return b - hi;
  return 0.f;
}

}  // namespace

ScreenBox ScreenSafeArea::SafeRect() const {
  const float m = margin * ScreenScale();
  return {m, m, static_cast<float>(engine::Screen::width()) - m, static_cast<float>(engine::Screen::height()) - m};
}

const ScreenSafeArea::Frame& ScreenSafeArea::ThisFrame() const {
  const std::int64_t now = engine::Time::frameCount();
  if (now == measuredFrame_) return frame_;
  measuredFrame_ = now;
  frame_.covers.clear();
  for (const auto& ref : covers) {
    const engine::RectTransform* r = ref.Get();
    if (!r || !r->sceneObject()->IsActiveInTree()) continue;
    engine::Vector3 c[4];
    r->GetWorldCorners(c);
    // The overlay canvas's world units are screen pixels.
    frame_.covers.push_back({std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)});
  }
  frame_.camera = Corvo::Core::StateMachineCamera::Camera();
  frame_.hasFigure = false;
  if (!frame_.camera) return frame_;
  frame_.view = frame_.camera->CurrentScreenProjection();
  const PlayerManager* players = PlayerManager::GetInstance();
  const Character* character = players ? players->GetCharacter() : nullptr;
  if (!character) return frame_;
  // The figure: from the feet to above the cap, a little wider than the shoulders.
  const engine::Vector3 feet = character->transform()->position();
  const engine::Vector3 right = frame_.camera->transform()->right() * 0.45f;
  const engine::Vector3 up{0, 2.1f, 0};
  ScreenBox& f = frame_.figure;
  f = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
       std::numeric_limits<float>::lowest()};
  for (const engine::Vector3& p : {feet - right, feet + right, feet - right + up, feet + right + up}) {
    const engine::Vector3 s = frame_.view.WorldToScreen(p);
    f = {std::min(f.x0, s.x), std::min(f.y0, s.y), std::max(f.x1, s.x), std::max(f.y1, s.y)};
  }
  frame_.hasFigure = true;
  return frame_;
}

void ScreenSafeArea::Fields(engine::FieldVisitor& v, ScreenSafeArea& self) {
  v("margin", self.margin);
  v("covers", self.covers);
}

engine::Vector2 ScreenSafeLabel::KeepingShift(const ScreenBox& box, const ScreenBox& safe, const std::vector<Cover>& covers) {
  const engine::Vector2 start{Into(box.x0, box.x1, safe.x0, safe.x1), Into(box.y0, box.y1, safe.y0, safe.y1)};
  auto clear = [&](const engine::Vector2& s) {
    const ScreenBox moved = box.Moved(s.x, s.y);
    if (!moved.Inside(safe)) return false;
    for (const Cover& c : covers)
      if (moved.Overlaps(c.box)) return false;
    return true;
  };
  if (clear(start)) return start;
  // Candidates: from the start, beside each cover it meets on each allowed side; then the same
  // from each candidate once more (two covers side by side). Kept in a fixed buffer: a label under
  // the HUD asks every frame, and frames allocate nothing.
  constexpr int kMaxTried = 128;
  std::array<engine::Vector2, kMaxTried> tried;
  int count = 0;
  tried[count++] = start;
  engine::Vector2 best = start;
  float bestLength = std::numeric_limits<float>::max();
  for (int round = 0; round < 2; ++round) {
    const int from = count;
    for (int i = 0; i < from; ++i) {
      const engine::Vector2 s = tried[static_cast<std::size_t>(i)];
      const ScreenBox moved = box.Moved(s.x, s.y);
      for (const Cover& c : covers) {
        if (!moved.Overlaps(c.box)) continue;
        const float gap = 2.f;
        engine::Vector2 sides[4];
        int n = 0;
        sides[n++] = {s.x, s.y + (c.box.y1 - moved.y0) + gap};
        if (!c.upOnly) {
          sides[n++] = {s.x, s.y - (moved.y1 - c.box.y0) - gap};
          sides[n++] = {s.x - (moved.x1 - c.box.x0) - gap, s.y};
          sides[n++] = {s.x + (c.box.x1 - moved.x0) + gap, s.y};
        }
        for (int k = 0; k < n; ++k) {
          if (count < kMaxTried) tried[static_cast<std::size_t>(count++)] = sides[k];
          const float length = std::hypot(sides[k].x, sides[k].y);
          if (length < bestLength && clear(sides[k])) {
            best = sides[k];
            bestLength = length;
          }
        }
      }
    }
    if (bestLength < std::numeric_limits<float>::max()) break;
  }
  return best;
}

bool ScreenSafeLabel::ScreenRect(ScreenBox& out) const {
  const engine::RectTransform* r = rectTransform();
  if (!r) return false;
  // The frame's shared view where there is a safe area; else the camera's own.
  engine::Camera::ScreenProjection own;
  const engine::Camera::ScreenProjection* view = nullptr;
  if (const ScreenSafeArea* area = ScreenSafeArea::GetInstance(); area && area->ThisFrame().camera) {
    view = &area->ThisFrame().view;
  } else if (const engine::Camera* camera = Corvo::Core::StateMachineCamera::Camera()) {
    own = camera->CurrentScreenProjection();
    view = &own;
  }
  if (!view) return false;
  engine::Vector3 c[4], screen[4];
  r->GetWorldCorners(c);
  for (int i = 0; i < 4; ++i) screen[i] = view->WorldToScreen(c[i]);
  out = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
         std::numeric_limits<float>::lowest()};
  for (const engine::Vector3& s : screen) {
    if (s.z <= 0.f) return false;
    out.x0 = std::min(out.x0, s.x);
    out.y0 = std::min(out.y0, s.y);
    out.x1 = std::max(out.x1, s.x);
    out.y1 = std::max(out.y1, s.y);
  }
  return true;
}

void ScreenSafeLabel::OnLateFrame() {
  engine::Transform* t = transform();
  if (!restTaken) {
    rest = t->localPosition();
    restTaken = true;
  }
  // Put back only when a shift moved it: a write would mark the label's transforms as changed.
  if (shift.x != 0.f || shift.y != 0.f) t->SetLocalPosition(rest);
  shift = {0, 0};
  const ScreenSafeArea* area = ScreenSafeArea::GetInstance();
  const engine::Camera* camera = Corvo::Core::StateMachineCamera::Camera();
  ScreenBox box;
  if (!area || !camera || !ScreenRect(box)) return;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  // Off screen by more than its own size: not in view, left alone.
  if (box.x1 < -bw || box.x0 > w + bw || box.y1 < -bh || box.y0 > h + bh) return;

  const ScreenSafeArea::Frame& frame = area->ThisFrame();
  static std::vector<Cover> covers;  // kept: every label asks each frame
  covers.clear();
  for (const ScreenBox& b : frame.covers) covers.push_back({b, false});
  if (keepOffCharacter && frame.hasFigure) covers.push_back({frame.figure, true});
  // The same move across the view at the label's own depth; measured again once, as the label's
  // corners lie at other depths than its centre and the view is in perspective.
  for (int pass = 0; pass < 2; ++pass) {
    const engine::Vector2 s = KeepingShift(box, area->SafeRect(), covers);
    if (s.x == 0.f && s.y == 0.f) break;
    shift = {shift.x + s.x, shift.y + s.y};
    const engine::Vector3 centre = camera->WorldToScreen(t->position());
    const engine::Vector3 a = camera->ScreenToWorld(centre);
    const engine::Vector3 b = camera->ScreenToWorld({centre.x + s.x, centre.y + s.y, centre.z});
    t->SetPosition(t->position() + (b - a));
    if (!ScreenRect(box)) break;
  }
}

void ScreenSafeLabel::Fields(engine::FieldVisitor& v, ScreenSafeLabel& self) { v("keepOffCharacter", self.keepOffCharacter); }

void RegisterScreenSafeLabelContent() {
  engine::ContentRegistry::RegisterComponent<ScreenSafeArea>("ScreenSafeArea", "Base");
  engine::ContentRegistry::RegisterComponent<ScreenSafeLabel>("ScreenSafeLabel", "Base");
}

}  // namespace Brightfold::UI
