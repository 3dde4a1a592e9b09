#pragma once
// BaseText: a text label with tween operations. The engine text on its own object is fetched on
// first use (and again once it is gone).
//
//   SetText("Level 2"); SetText(1200) shows "1200" (plain decimal, no grouping)
//   TweenColor / TweenFade: the label's colour, or its alpha alone; the caller runs the tween
//   TweenText: types `to` out from the start over duration, rich-text tags kept whole
#include <string>

#include "core/base/base.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Text;
}

namespace Corvo::UI {

class BaseText : public Core::Base {
 public:
  // The label; nullptr when the object carries none.
  [[nodiscard]] engine::Text* TextComponent();
  [[nodiscard]] virtual engine::Text* GetTextComponent() { return TextComponent(); }
  virtual void SetText(const std::string& text);
  virtual void SetText(int value);
  virtual engine::Tween TweenColor(const engine::Color& to, float duration);
  virtual engine::Tween TweenFade(float to, float duration);
  virtual engine::Tween TweenText(const std::string& to, float duration);

 private:
  engine::Ref<engine::Text> cachedTextComponent;
};

}  // namespace Corvo::UI
