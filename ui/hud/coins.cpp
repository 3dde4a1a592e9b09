/*
 * Keeps a coin counter in step with the balance and plays the flying-coin effects. The counter's
 * text changes in three ways: directly, through a timed count-up, or when a pooled coin lands
 * carrying the balance to show. All three pass through UpdateCoinsText, which remembers the plain
 * number that the next count-up starts from. The second element is purely visual: it scatters a
 * set of coins, gathers them at a point and never touches the number.
 */
#include "ui/hud/coins.h"

#include <algorithm>

#include "core/events/events.h"
#include "core/extensions/extensions.h"
#include "core/pool/pools_manager.h"
#include "engine/canvas/graphic.h"
#include "engine/content/field_visitor.h"
#include "engine/loop/random.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "game/economy/coins/coins_manager.h"
#include "ui/overlays/text_holders.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Handler;
using Corvo::Core::Base;
using engine::Ease;

namespace {

int CurrentBalance() {
  CoinsManager* coins = CoinsManager::GetInstance();
  return coins ? coins->GetCoinsCount() : 0;
}

}  // namespace

// ---- Coins ----------------------------------------------------------------------------------

void Coins::Holder::TryRunScaleAnimation() {
  Base* group = base.Get();
  // A pulse lasts 0.125 + 0.125 = 0.25 s, and requests during it are dropped. Rapid updates
  // therefore give whole pulses instead of restarting the growth each time.
  if (!group || group->IsAnySequenceRunning()) return;
  group->Sequence({group->Scale(1.2f, 0.125f).Ease(Ease::InSine), group->Scale(1.f, 0.125f).Ease(Ease::OutSine)});
}

void Coins::Subscribe() {
  Events::AfterGenerationReset += Handler(this, &Coins::OnAfterGenerationReset);
  Events::SettingsPopUpHidden += Handler(this, &Coins::Show);
  Events::SettingsPopUpShown += Handler(this, &Coins::Hide);
  Events::CoinsCountChanged += Handler(this, &Coins::OnCoinsCountChanged);
  Events::RequestCoinsUpdateToActual += Handler(this, &Coins::OnRequestCoinsUpdateToActual);
  Events::RequestCoinPickUpAnimation += Handler(this, &Coins::OnRequestCoinPickUpAnimation);
}

void Coins::OnAfterGenerationReset() {
  Show();
  if (Base* group = holder.base.Get()) {
    // Kill first, then reset: a pulse stopped halfway would leave the group enlarged, and one
    // still running would overwrite the scale.
    group->KillSequences();
    group->SetScale(1.f);
  }
  UpdateCoinsText(CurrentBalance());
}

void Coins::OnCoinsCountChanged() {
  // During a count-up the text must not jump to the new balance, so the animation is aimed again
  // at it; its own steps supply the pulse.
  if (ContainsSequence(CoinsUpdateToActualSequenceId)) {
    ReRunCoinsUpdateToActualAnimation();
    return;
  }
  UpdateCoinsText(CurrentBalance());
  holder.TryRunScaleAnimation();
}

void Coins::OnRequestCoinPickUpAnimation(engine::Vector3 point, int balance) {
  auto* coin = Corvo::Pool::PoolsManager::RetrieveElement<CoinImage>();
  coin->SetParent(transform());
  coin->SetScale(1.f);
  coin->SetPosition(GetRectWorldSpacePositionFromWorldSpacePoint(point));
  const engine::Image* icon = coinImageHolder.Get();
  // The landing point is read once at launch, so a coin does not follow an icon that moves during
  // the 0.4 s flight.
  const engine::Vector3 landing = icon ? icon->transform()->position() : transform()->position();
  coin->counter = this;
  // An absolute number, not an amount to add: coins carrying 5 and 6 make the text 5 and then 6 as
  // they land.
  coin->balance = balance;
  coin->Sequence({coin->Move(landing, 0.4f).Ease(Ease::OutSine), coin->OnFinish([coin] { coin->Land(); })});
}

void CoinImage::Land() {
  // The counter may have been destroyed during the flight; the coin still goes back to the pool.
  if (Coins* c = counter.Get()) {
    c->UpdateCoinsText(balance);
    c->holder.TryRunScaleAnimation();
    // The coin's tick as it reaches the counter (the throttled source keeps a stream of them soft).
    Corvo::Events::RequestCoinCountChangedSound.Call();
  }
  // Cleared before the return, so a pooled coin keeps no link to its last counter.
  counter.Reset();
  Corvo::Pool::PoolsManager::ReturnElement(this);
}

void Coins::OnRequestCoinsUpdateToActual(float time) { RunCoinsUpdateToActualAnimation(time); }

void Coins::UpdateCoinsText(int value) {
  // Stored even without a label; the abbreviated text could not serve as the start of a count-up.
  coinsCountInText = value;
  if (Corvo::UI::ResizableTextHolder* label = text.Get()) label->SetText(Extensions::GetAbbreviation(value));
}

void Coins::RunCoinsUpdateToActualAnimation(float time) {
  lastCoinsUpdateToActualTime = engine::Time::unscaledTime();
  lastCoinsUpdateToActualAnimationTime = time;
  // Starts from the number on display, not from an earlier balance, so a restarted count-up
  // continues without a jump.
  const float from = static_cast<float>(coinsCountInText);
  const float to = static_cast<float>(CurrentBalance());
  engine::Tween count = engine::Tweens::FromTo(
      [this](float value) {
        // The cast drops the fraction: counting from 10 to 13, a value of 11.7 shows 11.
        UpdateCoinsText(static_cast<int>(value));
        holder.TryRunScaleAnimation();
        Events::RequestCoinCountChangedSound.Call();
      },
      from, to, time);
  count.SetTarget(this);
  Sequence({count}).Id(CoinsUpdateToActualSequenceId);
}

void Coins::ReRunCoinsUpdateToActualAnimation() {
  // Unscaled engine time: a pause (time scale 0) or a change of the device clock neither stops
  // nor skews the count-up, and what is left of it is never negative.
  const float elapsed = static_cast<float>(engine::Time::unscaledTime() - lastCoinsUpdateToActualTime);
  // The end time stays put across restarts. If a 2 s count-up is interrupted after 0.5 s, the new
  // one gets 1.5 s; interrupted again 1 s later, the next gets 0.5 s.
  const float remaining = std::max(0.f, lastCoinsUpdateToActualAnimationTime - elapsed);
  // Killed before the new run, which takes the same id; the text stays at the number reached.
  KillSequence(CoinsUpdateToActualSequenceId);
  RunCoinsUpdateToActualAnimation(remaining);
}

void Coins::Fields(engine::FieldVisitor& v, Coins& self) {
  v("holder", self.holder.base);
  v("text", self.text);
  v("coinImageHolder", self.coinImageHolder);
}

// ---- CoinsPickUpAnimation -------------------------------------------------------------------

void CoinsPickUpAnimation::Subscribe() {
  Events::RequestCoinsPickUpAnimationFrom += Handler(this, &CoinsPickUpAnimation::OnRequestFrom);
  Events::RequestCoinsPickUpAnimationFromTo += Handler(this, &CoinsPickUpAnimation::OnRequestFromTo);
}

void CoinsPickUpAnimation::OnRequestFrom(engine::Vector3 from) {
  const engine::Transform* to = coinsMoveTo.Get();
  // Without a destination the coins spread out and come back to where they started.
  OnRequestFromTo(from, to ? to->position() : from);
}

void CoinsPickUpAnimation::OnRequestFromTo(engine::Vector3 from, engine::Vector3 to) {
  Show();
  Base* start = coinHolder.Get();
  if (start) start->SetPosition(from);
  coinsMoveToPosition = to;
  const engine::Vector3 origin = start ? start->GetPosition() : from;
  for (auto& ref : coins) {
    Base* coin = ref.Get();
    if (!coin) continue;
    coin->SetPosition(origin);
    coin->SetScale(0.f);
    // Both axes draw from the same range, x being its lower and y its upper bound, so the coins
    // scatter over a square.
    const float dx = engine::Random::Range(coinsDeviation.x, coinsDeviation.y);
    const float dy = engine::Random::Range(coinsDeviation.x, coinsDeviation.y);
    const float d = engine::Random::Range(coinsDeviationTime.x, coinsDeviationTime.y);
    const float w = engine::Random::Range(coinsDelay.x, coinsDelay.y);
    coin->Sequence({coin->Move(origin + engine::Vector3{dx, dy, 0.f}, d).Ease(Ease::InSine), coin->Delay(w),
                    coin->Move(coinsMoveToPosition, coinsMoveToTime).Ease(Ease::InSine)});
    // Runs beside the movement. With d = 0.2 and w = 0.1 the coin is full size at 0.2 s, starts
    // shrinking at 0.7 s and is gone at 1.05 s.
    coin->Sequence({coin->Scale(1.f, d).Ease(Ease::InSine), coin->Delay(w + 0.4f),
                    coin->Scale(0.f, 0.35f).Ease(Ease::InSine)});
  }
  // A fixed time, not tied to the coins. Shrinking ends at d + w + 0.75 s, so the two ranges must
  // keep d + w within 0.75 s for each coin to vanish before the hide starts.
  Sequence({Delay(1.5f), OnFinish([this] { Hide(); })});
}

void CoinsPickUpAnimation::Fields(engine::FieldVisitor& v, CoinsPickUpAnimation& self) {
  v("coinHolder", self.coinHolder);
  v("coins", self.coins);
  v("coinsMoveTo", self.coinsMoveTo);
}

}  // namespace Brightfold::UI
