/*
 * Routes text writes and tweens through one engine text fetched on demand, so a label needs no
 * creation step before use.
 */
#include "ui/labels/base_text.h"

#include "engine/canvas/text.h"
#include "engine/object/scene_object.h"
#include "engine/tween/render_shortcuts.h"

namespace Corvo::UI {

engine::Text* BaseText::TextComponent() {
  // An empty reference triggers a new lookup, so an object without a text is searched again at
  // each call.
  if (!cachedTextComponent.Get()) cachedTextComponent = Get<engine::Text>();
  return cachedTextComponent.Get();
}

void BaseText::SetText(const std::string& text) {
  if (engine::Text* label = TextComponent()) label->SetText(text);
}

// Passes through the virtual string overload, so overriding that one changes how numbers are
// written too.
void BaseText::SetText(int value) { SetText(std::to_string(value)); }

engine::Tween BaseText::TweenColor(const engine::Color& to, float duration) {
  return engine::Tweens::ToColor(TextComponent(), to, duration);
}

engine::Tween BaseText::TweenFade(float to, float duration) {
  return engine::Tweens::Fade(TextComponent(), to, duration);
}

engine::Tween BaseText::TweenText(const std::string& to, float duration) {
  return engine::Tweens::TypeText(TextComponent(), to, duration);
}

}  // namespace Corvo::UI
