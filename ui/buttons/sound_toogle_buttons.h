#pragma once
// The game's sound and vibration toggles. Each shows its manager's switch (off when the scene has
// no such manager) and, when clicked, flips it and then asks for a rigid vibration and a click
// sound, in that order: so switching a setting off is neither felt nor heard, and switching it
// on is. A click with no manager in the scene raises "There is no sound manager in the scene." /
// "There is no vibration manager in the scene." (logged by the pointer dispatch).
#include "ui/buttons/toogle_buttons.h"

namespace Brightfold::UI {

class SoundImageToogleButton : public Corvo::UI::ImageToogleButton {
 public:
  void OnToogle() override;
  [[nodiscard]] bool IsToogleOn() override;
};

class SoundSimpleToogleButton : public Corvo::UI::SimpleToogleButton {
 public:
  void OnToogle() override;
  [[nodiscard]] bool IsToogleOn() override;
};

class VibrationImageToogleButton : public Corvo::UI::ImageToogleButton {
 public:
  void OnToogle() override;
  [[nodiscard]] bool IsToogleOn() override;
};

class VibrationSimpleToogleButton : public Corvo::UI::SimpleToogleButton {
 public:
  void OnToogle() override;
  [[nodiscard]] bool IsToogleOn() override;
};

}  // namespace Brightfold::UI
