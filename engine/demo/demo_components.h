#pragma once
// Behaviours the demo builder adds to the demo template's objects: a fill that cycles, and a
// button that plays its AudioSource's clip when clicked. (The template itself holds engine types
// only, so the headless build can load and validate it too.)
#include <functional>
#include <string>

#include "engine/canvas/pointer_dispatch.h"
#include "engine/object/component.h"

namespace engine {
class Text;
}  // namespace engine

namespace engine::demo {

// Runs the Image on its object from empty to full every `period` seconds.
class FillCycle : public Behaviour {
 public:
  float period = 4.f;
  void OnFrame() override;
};

// On click: plays the clip of the AudioSource on its object once, counts the click, writes
// "<caption> (n)" into `label` and calls onClick.
class DemoButton : public Behaviour, public PointerClickListener {
 public:
  Ref<Text> label;
  std::string caption = "Play sound";
  std::function<void()> onClick;

  void OnPointerClick(PointerEvent& data) override;
  [[nodiscard]] int clicks() const { return clicks_; }

 private:
  int clicks_ = 0;
};

}  // namespace engine::demo
