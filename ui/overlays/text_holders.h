#pragma once
// Holders that size themselves around a text label, and the horizontal row they may sit in.
//
//   ResizableTextHolder   SetText writes the label, then Resize: the holder's own rectangle width
//                         becomes the label's preferred width plus additionalSize.
//   ResizableTextHolder2  SetText writes the label, then lays out its row (layoutGroup).
//   BaseHorizontalLayoutGroup  places `elements` side by side by their preferred widths with
//                         `spacing` between them: the row starts at 0 (Left), -total/2 (Center) or
//                         -total (Right) and each element is centred in its slot (anchored x).
//                         Its own preferred width is the row's total, so rows nest.
// Missing labels (or labels without an engine text) and elements are skipped.
#include <vector>

#include "core/base/base.h"
#include "engine/object/object.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace Corvo::UI {

class BaseText;

enum class Align { Left = 0, Center = 1, Right = 2 };

class IBaseLayoutGroup : public Core::Base {
 public:
  float spacing = 0.f;
  Align align = Align::Center;
  std::vector<engine::Ref<Core::Base>> elements;  // in order

  virtual void UpdateLayout() = 0;

  static void Fields(engine::FieldVisitor& v, IBaseLayoutGroup& self);

 protected:
  IBaseLayoutGroup() = default;
};

class BaseHorizontalLayoutGroup : public IBaseLayoutGroup {
 public:
  void UpdateLayout() override;
  void UpdateLayotAlignLeft();
  void UpdateLayotAlignCenter();
  void UpdateLayotAlignRight();
  void UpdateLayoutUtil(float startPositionX);
  [[nodiscard]] float GetTotalWidth();
  float GetPreferredWidth() override { return GetTotalWidth(); }
};

class ResizableTextHolder : public Core::Base {
 public:
  float additionalSize = 0.f;
  engine::Ref<BaseText> text;

  void SetText(const std::string& value);
  void Resize();

  static void Fields(engine::FieldVisitor& v, ResizableTextHolder& self);
};

class ResizableTextHolder2 : public Core::Base {
 public:
  engine::Ref<BaseText> text;
  engine::Ref<IBaseLayoutGroup> layoutGroup;

  void SetText(const std::string& value);

  static void Fields(engine::FieldVisitor& v, ResizableTextHolder2& self);
};

}  // namespace Corvo::UI
