#pragma once
// Small display components of the HUD.
//
//   LevelText        each time it is enabled writes the level number (from 1) into the label on
//                    its object: "LEVEL 3" with withLevelPrefix, else "3".
//   IProgressBar     a progress value in [0, 1] (not clamped).
//   ProgressBarFill  the progress is its image's fill amount.
//   ProgressBarWidthChange  width = startWidth + (endWidth - startWidth) * p; reading remaps the
//                    width back, so 350 between 100 and 300 reads as 1.25.
//   InfoText         a pooled floating label: AnimateScaleFade pops it in (0.3 s, out-back), keeps
//                    it 0.7 s and fades it in 0.2 s; AnimateTranslateFade moves it by
//                    TranslateOffset in 0.8 s (out-sine) and fades it after 0.7 s in 0.1 s. Both
//                    return it to its pool at the end.
//   Blick            a glint sweeping from fromX to toX in `time`, after startDelay, then again
//                    after every `delay`, while enabled.
#include "core/pool/poolable_element.h"
#include "engine/math/math.h"

namespace engine {
class FieldVisitor;
class Text;
}  // namespace engine

namespace Brightfold::UI {

class LevelText : public Corvo::Core::Base {
 public:
  bool withLevelPrefix = true;
  engine::Ref<engine::Text> text;  // the label on its own object, fetched at creation

  void OnCreate() override;
  void OnEnable() override;

  static void Fields(engine::FieldVisitor& v, LevelText& self);
};

class IProgressBar : public Corvo::Core::Base {
 public:
  [[nodiscard]] virtual float GetProgress() = 0;
  virtual void SetProgress(float progress) = 0;

 protected:
  IProgressBar() = default;
};

class ProgressBarFill : public IProgressBar {
 public:
  [[nodiscard]] float GetProgress() override { return GetFillAmount(); }
  void SetProgress(float progress) override { SetFillAmount(progress); }
};

class ProgressBarWidthChange : public IProgressBar {
 public:
  float startWidth = 0.f;
  float endWidth = 1.f;

  [[nodiscard]] float GetProgress() override;
  void SetProgress(float progress) override;

  static void Fields(engine::FieldVisitor& v, ProgressBarWidthChange& self);
};

class InfoText : public Corvo::Pool::PoolableElement {
 public:
  engine::Vector2 TranslateOffset{0.f, 130.f};
  engine::Ref<engine::Text> textComponent;  // the label on its own object, fetched at creation

  void OnCreate() override;
  void SetText(const std::string& value);
  void AnimateScaleFade();
  void AnimateTranslateFade();

  static void Fields(engine::FieldVisitor& v, InfoText& self);

 private:
  void ReturnToPool();
};

class Blick : public Corvo::Core::Base {
 public:
  float fromX = 0.f;
  float toX = 0.f;
  float time = 1.f;
  float startDelay = 0.f;
  float delay = 1.f;

  void OnEnable() override;

  static void Fields(engine::FieldVisitor& v, Blick& self);

 private:
  void Sweep();
};

}  // namespace Brightfold::UI
