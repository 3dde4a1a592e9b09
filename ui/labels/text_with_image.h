#pragma once
// TextWithImage: a text and an icon side by side, centred as a pair on x = 0 of their parent
// whenever the text changes (price labels). Which side is the text is read from the parts: the
// left part is the text when it is a BaseText. Both parts have their pivots at their centres.
//
//   text width 80, icon width 40, gap 10, text at the left: text x = -25, icon x = 45
#include <string>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "ui/labels/base_text.h"

namespace Corvo::UI {

class TextWithImage : public Core::Base {
 public:
  engine::Ref<Core::Base> leftComponent;
  engine::Ref<Core::Base> rightComponent;
  float distanceBetween = 0.f;

  void OnCreate() override;
  virtual void SetupReferences();
  // Places both parts from the text's preferred width and the icon's rectangle width.
  virtual void CenterText();
  void SetText(const std::string& text);

  [[nodiscard]] bool IsTextAtLeft() const { return isTextAtLeft; }
  [[nodiscard]] BaseText* GetText() const { return text.Get(); }

  static void Fields(engine::FieldVisitor& v, TextWithImage& self) {
    v("leftComponent", self.leftComponent);
    v("rightComponent", self.rightComponent);
    v("distanceBetween", self.distanceBetween);
  }

 private:
  bool isTextAtLeft = false;
  engine::Ref<Core::Base> image;
  engine::Ref<BaseText> text;
};

}  // namespace Corvo::UI
