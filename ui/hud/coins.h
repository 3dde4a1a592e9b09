#pragma once
// The coin counter, its flying coin and the coin burst.
//
//   Coins  shows (refreshed: group at scale 1, text = the balance) on AfterGenerationReset, shows
//          on SettingsPopUpHidden, hides on SettingsPopUpShown. The text is the abbreviated value
//          ("950", "1.1K"). Pulse: scale 1.2 in 0.125 s (in-sine) and back in 0.125 s (out-sine),
//          only while the group runs no sequence, so a pulse during a pulse is dropped.
//            RequestCoinPickUpAnimation (point, balance): a pooled CoinImage appears at the point's
//            canvas position and flies to the coin icon in 0.4 s (out-sine); on landing it writes
//            the balance it carries, pulses the group and goes back to its pool.
//            RequestCoinsUpdateToActual (t): counts from the shown value to the balance over t
//            (sequence "c.p"), writing, pulsing and raising RequestCoinCountChangedSound at every
//            step. CoinsCountChanged during a count-up restarts it towards the new balance over
//            what is left of t, measured on unscaled engine time and never below 0 (so neither a
//            clock change nor a pause makes it wrong); otherwise it shows the balance and pulses.
//   CoinsPickUpAnimation  on RequestCoinsPickUpAnimationFrom (from; to the coinsMoveTo marker) or
//          ...FromTo (from, to): shows, and every coin of the burst springs out from the start by a
//          random offset and then flies to the destination; the screen hides 1.5 s after a
//          request (a second request during a burst adds its tweens and keeps the first hide).
#include <string_view>
#include <vector>

#include "core/pool/poolable_element.h"
#include "engine/math/math.h"
#include "ui/canvas/canvas_element.h"

namespace engine {
class FieldVisitor;
class Image;
class Transform;
}  // namespace engine

namespace Corvo::UI {
class ResizableTextHolder;
}

namespace Brightfold::UI {

// A coin flying to the counter; it carries what the counter shows when it lands, so that the
// landing callback holds one pointer only (and a flight allocates nothing once the pool is warm).
class Coins;
class CoinImage : public Corvo::Pool::PoolableElement {
 public:
  engine::Ref<Coins> counter;
  int balance = 0;
  void Land();
};

class Coins : public Corvo::UI::CanvasElement {
 public:
  static constexpr std::string_view CoinsUpdateToActualSequenceId = "c.p";

  // The counter group that pulses.
  struct Holder {
    engine::Ref<Corvo::Core::Base> base;
    void TryRunScaleAnimation();
  };

  Holder holder;
  engine::Ref<Corvo::UI::ResizableTextHolder> text;
  engine::Ref<engine::Image> coinImageHolder;  // the icon a flying coin lands on
  int coinsCountInText = 0;
  float lastCoinsUpdateToActualAnimationTime = 0.f;
  double lastCoinsUpdateToActualTime = 0.0;  // unscaled engine seconds at the count-up's start

  void Subscribe() override;
  void OnAfterGenerationReset();
  void OnCoinsCountChanged();
  void OnRequestCoinPickUpAnimation(engine::Vector3 point, int balance);
  void OnRequestCoinsUpdateToActual(float time);
  void UpdateCoinsText(int value);
  void RunCoinsUpdateToActualAnimation(float time);
  void ReRunCoinsUpdateToActualAnimation();

  static void Fields(engine::FieldVisitor& v, Coins& self);
};

class CoinsPickUpAnimation : public Corvo::UI::CanvasElement {
 public:
  static constexpr float coinsMoveToTime = 0.6f;
  static constexpr engine::Vector2 coinsDeviation{-160.f, 160.f};
  static constexpr engine::Vector2 coinsDeviationTime{0.4f, 0.5f};
  static constexpr engine::Vector2 coinsDelay{0.1f, 0.3f};

  engine::Ref<Corvo::Core::Base> coinHolder;  // where the burst starts
  std::vector<engine::Ref<Corvo::Core::Base>> coins;
  engine::Ref<engine::Transform> coinsMoveTo;  // the default destination
  engine::Vector3 coinsMoveToPosition{0, 0, 0};

  void Subscribe() override;
  void OnRequestFrom(engine::Vector3 from);
  void OnRequestFromTo(engine::Vector3 from, engine::Vector3 to);

  static void Fields(engine::FieldVisitor& v, CoinsPickUpAnimation& self);
};

}  // namespace Brightfold::UI
