/*
 * Counts the time without input in each late frame and, past the threshold, points one of two
 * arrows at the nearest useful place. OnLateFrame drives it all: it asks PickTarget for a target
 * at intervals, keeps the answer, and passes the stored position to ShowArrowTowards, which
 * switches one arrow on and the other off. The game events only set `playing` and clear the state.
 * `shown` also tells whether a target is held, so HideArrows resets it together with the arrows.
 */
#include "game/guide/idle_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "camera/state_machine_camera.h"
#include "core/events/events.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"
#include "engine/input/input.h"
#include "engine/loop/engine.h"
#include "engine/loop/screen.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/production/production_place.h"
#include "game/spending/spend_place.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;

// Measured on the ground plane, so height does not count. Left squared, which is enough for
// comparing.
float FlatDistanceSquared(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The nearest live, active T that `usable` accepts; nullptr when none.
template <class T, class F>
T* Nearest(const Vector3& from, F usable) {
  // Each instantiation has its own buffer, so every lambda in PickTarget gets one. It is cleared
  // before use because pointers from the last search may no longer be valid.
  static std::vector<T*> found;  // kept: the search runs a few times a second while an arrow shows
  found.clear();
  engine::Engine::Current().FindAll<T>(found);
  T* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (T* t : found) {
    if (!t->isActiveAndEnabled() || t->IsDestroyPending() || !usable(*t)) continue;
    const float d = FlatDistanceSquared(from, t->transform()->position());
    // Strictly less, so of two places at equal distance the one found first stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

// The release counts as input too, so the wait starts after the press has ended.
bool AnyInput() {
  return engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonUp(0) ||
         engine::Input::touchCount() > 0 || !engine::Input::frameEvents().empty() || !engine::Input::appliedRaw().empty();
}

}  // namespace

// The flag is static, so this works before a guide exists. Switching on shows nothing at once:
// OnLateFrame holds `idle` at 0 while the guide is off, and the full wait follows.
void IdleGuide::SetGuideEnabled(bool enabled) {
  s_enabled = enabled;
  if (!enabled)
    if (IdleGuide* guide = GetInstance()) guide->HideArrows();
}

void IdleGuide::OnCreate() {
  BaseSingleton::OnCreate();
  // The flag outlives the component, so the engine reset has to turn it back on.
  engine::Engine::AddResetHook(&ResetEnabled);
  Events::GameStarted += Handler(this, &IdleGuide::OnGameStarted);
  Events::GameSucceed += Handler(this, &IdleGuide::OnGameSucceed);
  Events::AfterGenerationReset += Handler(this, &IdleGuide::OnAfterGenerationReset);
  HideArrows();
}

// Mirrors the additions in OnCreate; a handler left behind would be called on a destroyed guide.
void IdleGuide::OnDestroy() {
  Events::GameStarted -= Handler(this, &IdleGuide::OnGameStarted);
  Events::GameSucceed -= Handler(this, &IdleGuide::OnGameSucceed);
  Events::AfterGenerationReset -= Handler(this, &IdleGuide::OnAfterGenerationReset);
}

void IdleGuide::OnGameStarted() {
  playing = true;
  idle = 0.f;
  HideArrows();
}

void IdleGuide::OnGameSucceed() {
  playing = false;
  HideArrows();
}

// Ends play as well, so a newly generated level gets no arrow until its own GameStarted.
void IdleGuide::OnAfterGenerationReset() {
  playing = false;
  idle = 0.f;
  HideArrows();
}

// Either arrow may be unset. With `shown` back at None, the next pick does not wait for
// refreshSeconds.
void IdleGuide::HideArrows() {
  if (engine::SceneObject* g = groundArrow.Get()) g->SetActive(false);
  if (engine::RectTransform* e = edgeArrow.Get()) e->sceneObject()->SetActive(false);
  shown = GuideTargetKind::None;
}

// `kind` and `at` are written only when the result is true. The order of the kinds beats distance:
// with a balance of 50, a far plot with 40 left wins over a battery pile next to the character,
// while a plot with 60 left is passed over. Without a coins manager or a character the balance or
// the carried count is 0, and the steps that need them drop out.
bool IdleGuide::PickTarget(const Vector3& from, GuideTargetKind& kind, Vector3& at) const {
  const CoinsManager* coins = CoinsManager::GetInstance();
  const int balance = coins ? coins->GetCoinsCount() : 0;
  const Character* character = PlayerManager::GetInstance() ? PlayerManager::GetInstance()->GetCharacter() : nullptr;
  const CharacterCarryableBagAbility* bag = character ? character->sceneObject()->Get<CharacterCarryableBagAbility>() : nullptr;
  const int carried = bag ? bag->GetConsumablesCount() : 0;
  // Without a bag there is no room either, so no battery pile is suggested.
  const bool room = bag && !bag->IsBagFull();

  if (auto* plot = Nearest<PurchasablePlace>(from, [balance](const PurchasablePlace& p) {
        return !p.IsPurchased() && p.GetLeftPriceAmount() > 0 && balance >= p.GetLeftPriceAmount();
      })) {
    kind = GuideTargetKind::Plot;
    at = plot->transform()->position();
    return true;
  }
  if (room)
    if (auto* pile = Nearest<ProductionPlace>(from, [](const ProductionPlace& p) {
          return p.GetConsumableType() == ConsumableType::battery && p.HasConsumables();
        })) {
      kind = GuideTargetKind::BatteryPile;
      at = pile->transform()->position();
      return true;
    }
  if (carried > 0)
    if (auto* belt = Nearest<SpendPlace>(from, [](const SpendPlace& s) {
          return s.GetConsumableType() == ConsumableType::battery && !s.IsFull();
        })) {
      kind = GuideTargetKind::Belt;
      at = belt->transform()->position();
      return true;
    }
  // Neither room nor carried items are asked for here, so a full stack with no free belt can still
  // lead to coins.
  if (auto* pile = Nearest<ProductionPlace>(from, [](const ProductionPlace& p) {
        return p.GetConsumableType() == ConsumableType::soft && p.HasConsumables();
      })) {
    kind = GuideTargetKind::Coins;
    at = pile->transform()->position();
    return true;
  }
  return false;
}

void IdleGuide::ShowArrowTowards(const Vector3& from, const Vector3& at) {
  const engine::Camera* camera = Corvo::Core::StateMachineCamera::Camera();
  const Vector3 v = camera ? camera->WorldToViewport(at) : Vector3{0.5f, 0.5f, 1.f};
  // On screen: inside the view, below the counters' strip and clear of the edges.
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // Margins are meant for a width of 1080: at 540 the scale is 0.5 and a top margin of 340 becomes
  // 170 pixels. On a 1080 by 1920 screen the upper limit below is 1 - 340/1920, about 0.82.
  const float scale = w > 0.f ? w / 1080.f : 1.f;
  const bool onScreen = v.z > 0.f && v.x > 0.06f && v.x < 0.94f && v.y > 0.06f && v.y < 1.f - edgeTopMargin * scale / std::max(h, 1.f);
  engine::SceneObject* ground = groundArrow.Get();
  engine::RectTransform* edge = edgeArrow.Get();
  // The ground arrow also stands in when there is no camera or no edge arrow.
  if (onScreen || !camera || !edge) {
    if (edge) edge->sceneObject()->SetActive(false);
    if (!ground) return;
    Vector3 d{at.x - from.x, 0.f, at.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Standing on the target gives no direction; a fixed one avoids dividing by almost zero.
    if (length < 1e-3f) d = {0.f, 0.f, 1.f};
    else d = {d.x / length, 0.f, d.z / length};
    // Keeps the arrow half a unit short of the target: with groundDistance 1.4, a target 1.2 away
    // puts it at 0.7, and one nearer than 0.5 puts it at the character.
    const float distance = std::min(groundDistance, std::max(0.f, length - 0.5f));
    ground->transform()->SetPosition({from.x + d.x * distance, from.y + 0.06f, from.z + d.z * distance});
    // Lying flat (its up turned to the ground's forward), then turned about the vertical.
    const float yaw = std::atan2(d.x, d.z) * 180.f / kPi;
    ground->transform()->SetRotation(engine::Quat::Euler(90.f, yaw, 0.f));
    ground->SetActive(true);
    return;
  }
  if (ground) ground->SetActive(false);
  // At the screen's edge, on the line from the centre towards the target (mirrored when it is
  // behind the camera), turned towards it.
  const engine::Vector2 centre{w / 2.f, h / 2.f};
  engine::Vector2 p{v.x * w, v.y * h};
  if (v.z < 0.f) p = {2.f * centre.x - p.x, 2.f * centre.y - p.y};
  engine::Vector2 d{p.x - centre.x, p.y - centre.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  d = length > 1e-3f ? engine::Vector2{d.x / length, d.y / length} : engine::Vector2{0.f, -1.f};
  const float left = edgeMargin * scale, right = w - edgeMargin * scale, bottom = edgeMargin * scale,
              top = h - edgeTopMargin * scale;
  // Finds the smallest step along `d` that meets a margin line; components near zero are skipped
  // to avoid the division. At 1080 by 1920 with margins 90 and 340, d = (0.6, 0.8) reaches the
  // right line after 450/0.6 = 750 and the top after 620/0.8 = 775, so 750 wins and the arrow
  // lands at (990, 1560).
  float t = std::numeric_limits<float>::max();
  if (d.x > 1e-4f) t = std::min(t, (right - centre.x) / d.x);
  if (d.x < -1e-4f) t = std::min(t, (left - centre.x) / d.x);
  if (d.y > 1e-4f) t = std::min(t, (top - centre.y) / d.y);
  if (d.y < -1e-4f) t = std::min(t, (bottom - centre.y) / d.y);
  edge->transform()->SetPosition({centre.x + d.x * t, centre.y + d.y * t, 0.f});
  // Straight up gives 0 and right gives -90 degrees, a clockwise turn for an image that points up
  // when unturned.
  edge->transform()->SetLocalRotation(engine::Quat::Euler(0.f, 0.f, -std::atan2(d.x, d.y) * 180.f / kPi));
  edge->sceneObject()->SetActive(true);
}

void IdleGuide::OnLateFrame() {
  const Character* character = PlayerManager::GetInstance() ? PlayerManager::GetInstance()->GetCharacter() : nullptr;
  if (AnyInput() || !playing || !s_enabled || !character) {
    idle = 0.f;
    if (shown != GuideTargetKind::None) HideArrows();
    return;
  }
  idle += engine::Time::unscaledDeltaTime();
  if (idle < idleSeconds) return;
  sinceRefresh += engine::Time::unscaledDeltaTime();
  const Vector3 from = character->transform()->position();
  // Between picks the stored position is used, so a place that has just become useless may be
  // pointed at until the next refresh.
  if (shown == GuideTargetKind::None || sinceRefresh >= refreshSeconds) {
    sinceRefresh = 0.f;
    GuideTargetKind kind = GuideTargetKind::None;
    Vector3 at{};
    // `shown` stays None here, so the search repeats next frame and an arrow appears as soon as
    // something becomes useful.
    if (!PickTarget(from, kind, at)) {
      HideArrows();
      return;
    }
    shown = kind;
    targetPosition = at;
  }
  // Placed every frame: the camera and the character may still settle.
  ShowArrowTowards(from, targetPosition);
}

void IdleGuide::Fields(engine::FieldVisitor& v, IdleGuide& self) {
  v("idleSeconds", self.idleSeconds);
  v("refreshSeconds", self.refreshSeconds);
  v("groundDistance", self.groundDistance);
  v("edgeMargin", self.edgeMargin);
  v("edgeTopMargin", self.edgeTopMargin);
  v("groundArrow", self.groundArrow);
  v("edgeArrow", self.edgeArrow);
}

void RegisterGuideContent() { engine::ContentRegistry::RegisterComponent<IdleGuide>("IdleGuide", "Base"); }

}  // namespace Brightfold
