#pragma once
// IdleGuide: an arrow that shows a player who stands still where to go next.
//
// Once play has started (GameStarted) and until the level is won (GameSucceed), a player who gives
// no input for `idleSeconds` (unscaled) gets an arrow towards the most useful next step, looked
// for in this order:
//   1. a plot whose remaining price the balance pays;
//   2. a battery pile with batteries, while the carried stack has room;
//   3. a battery belt (spend place) with room, while batteries are carried;
//   4. a coin pile with coins.
// The nearest of the first kind found wins. A target on screen gets `groundArrow`, lying on the
// ground `groundDistance` from the character and turned towards it; a target off screen gets
// `edgeArrow` on the canvas, at the screen's edge (`edgeMargin` canvas units in from the sides
// and bottom, `edgeTopMargin` from the top, below the counters) on the line from the screen's
// centre towards the target, turned towards it. The choice is made again every `refreshSeconds`
// while an arrow shows. The next input (a pointer down, held or moved, a touch, a key) hides both
// and starts the wait again. With nothing useful to point at, no arrow shows.
//
// The developer panel switches the guide off and on (SetGuideEnabled); switched off, no arrow
// shows. It is on at every engine start.
#include "core/base/base_singleton.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/scene/rect_transform.h"

namespace engine {
class FieldVisitor;
}

namespace Brightfold {

enum class GuideTargetKind { None, Plot, BatteryPile, Belt, Coins };

class IdleGuide : public Corvo::Utils::BaseSingleton<IdleGuide> {
 public:
  float idleSeconds = 3.f;
  float refreshSeconds = 0.25f;
  float groundDistance = 1.4f;
  float edgeMargin = 90.f;
  float edgeTopMargin = 340.f;
  engine::Ref<engine::SceneObject> groundArrow;
  engine::Ref<engine::RectTransform> edgeArrow;

  void OnCreate() override;
  void OnDestroy() override;
  void OnLateFrame() override;

  static void SetGuideEnabled(bool enabled);
  [[nodiscard]] static bool IsGuideEnabled() { return s_enabled; }

  // What the guide points at now (None while no arrow shows), and where.
  [[nodiscard]] GuideTargetKind ShownTarget() const { return shown; }
  [[nodiscard]] engine::Vector3 ShownTargetPosition() const { return targetPosition; }
  [[nodiscard]] float IdleTime() const { return idle; }

  static void Fields(engine::FieldVisitor& v, IdleGuide& self);

 private:
  void OnGameStarted();
  void OnGameSucceed();
  void OnAfterGenerationReset();
  void HideArrows();
  // Picks the target from the level as it is now; false when there is nothing to point at.
  bool PickTarget(const engine::Vector3& from, GuideTargetKind& kind, engine::Vector3& at) const;
  void ShowArrowTowards(const engine::Vector3& from, const engine::Vector3& at);

  static void ResetEnabled() { s_enabled = true; }
  static inline bool s_enabled = true;

  bool playing = false;
  float idle = 0.f;
  float sinceRefresh = 0.f;
  GuideTargetKind shown = GuideTargetKind::None;
  engine::Vector3 targetPosition{};
};

void RegisterGuideContent();

}  // namespace Brightfold
