/*
 * Keeps a text and its icon centred as one pair when the text changes. Creation settles which side
 * holds the text, SetText writes the string, and CenterText then measures both parts and places
 * them from left to right.
 */
#include "ui/labels/text_with_image.h"

#include "engine/log/log.h"
#include "engine/object/scene_object.h"

namespace Corvo::UI {

void TextWithImage::OnCreate() {
  // An empty left part also gives false here, and the text is then looked for on the right.
  isTextAtLeft = dynamic_cast<BaseText*>(leftComponent.Get()) != nullptr;
  SetupReferences();
}

void TextWithImage::SetupReferences() {
  if (isTextAtLeft) {
    text = dynamic_cast<BaseText*>(leftComponent.Get());
    image = rightComponent;
  } else {
    text = dynamic_cast<BaseText*>(rightComponent.Get());
    image = leftComponent;
  }
}

void TextWithImage::CenterText() {
  BaseText* t = text.Get();
  Core::Base* icon = image.Get();
  if (!t || !icon) {
    engine::Log::Error("A text-with-icon label has lost its text or its icon (TextWithImage)", sceneObject()->name());
    return;
  }
  // With the text at the right, text 80, icon 40 and gap 10: half is 65, the icon goes to -45 and
  // the text to 25, so the pair spans -65 to 65.
  const float tw = t->GetPreferredWidth();
  const float iw = icon->GetRectWidth();
  const float half = (tw + distanceBetween + iw) / 2.f;
  if (isTextAtLeft) {
    const float textX = tw / 2.f - half;
    t->SetAnchoredPositionX(textX);
    icon->SetAnchoredPositionX(textX + tw / 2.f + distanceBetween + iw / 2.f);
  } else {
    const float imageX = iw / 2.f - half;
    icon->SetAnchoredPositionX(imageX);
    t->SetAnchoredPositionX(imageX + iw / 2.f + distanceBetween + tw / 2.f);
  }
}

void TextWithImage::SetText(const std::string& value) {
  // The string goes in first because CenterText measures the text's preferred width.
  if (BaseText* t = text.Get()) t->SetText(value);
  CenterText();
}

}  // namespace Corvo::UI
