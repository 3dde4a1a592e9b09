// The horizontal layout group: positions from preferred widths, spacing, padding, alignment.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Provides a row 400 units wide with 5 units of padding on the left and gaps of 10, which leaves
// 395 units for children. All expected positions below are built from these numbers.
class Row : public ::testing::Test {
 protected:
  // The engine is a member, so it is already constructed when this body creates the scene, even
  // though it is declared further down.
  Row() {
    auto* canvas = SceneObject::Create("Canvas", nullptr, true);
    canvas->Add<Canvas>();
    rowObject = SceneObject::Create("Row", canvas->transform(), true);
    rowObject->rectTransform()->SetSizeDelta({400, 100});
    row = rowObject->Add<HorizontalLayoutGroup>();
    row->SetSpacing(10);
    row->SetPadding({5, 0, 0, 0});
  }
  // Every child made here carries a LayoutSizeOverride, which some tests fetch again to change its
  // flags or its flexible width.
  RectTransform* Child(const char* name, float preferred) {
    auto* go = SceneObject::Create(name, rowObject->transform(), true);
    go->Add<LayoutSizeOverride>()->SetPreferredWidth(preferred);
    return go->rectTransform();
  }
  float CentreX(RectTransform* rt) {
    // Centre of the child relative to the row's left edge.
    return rt->localPosition().x - rowObject->rectTransform()->rect().x;
  }

  Engine engine;
  SceneObject* rowObject;
  HorizontalLayoutGroup* row;
};

TEST_F(Row, ChildrenArePlacedByPreferredWidthWithSpacingAndPadding) {
  auto* a = Child("a", 100);
  auto* b = Child("b", 50);
  auto* c = Child("c", 30);
  engine.Step(0.016f);  // the canvas system lays out in the frame
  EXPECT_FLOAT_EQ(a->rect().width, 100);
  EXPECT_FLOAT_EQ(b->rect().width, 50);
  EXPECT_FLOAT_EQ(CentreX(a), 5 + 50);
  EXPECT_FLOAT_EQ(CentreX(b), 5 + 100 + 10 + 25);
  // Each child's centre is the padding, the widths and gaps before it, and half its own width:
  // here 190.
  EXPECT_FLOAT_EQ(CentreX(c), 5 + 100 + 10 + 50 + 10 + 15);
  // The row's own preferred width includes its padding and the gaps between children, 205 in all.
  EXPECT_FLOAT_EQ(row->preferredWidth(), 5 + 100 + 50 + 30 + 2 * 10);

  // Centred: the 200-wide row (180 of children, 2 gaps of 10) sits in the middle of the 395
  // units inside the padding.
  row->SetChildAlignment(TextAnchor::MiddleCenter);
  // Changes made between frames are applied here directly; the test runs no further frame.
  RebuildLayoutNow(rowObject->rectTransform());
  EXPECT_FLOAT_EQ(CentreX(a), 5 + (395 - 200) / 2.f + 50);
  row->SetReverseArrangement(true);
  RebuildLayoutNow(rowObject->rectTransform());
  // Reversed, c comes first from the left: 5 + 97.5 + 15 = 117.5.
  EXPECT_FLOAT_EQ(CentreX(c), 5 + (395 - 200) / 2.f + 15);
}

TEST_F(Row, IgnoredAndInactiveChildrenTakeNoSpace) {
  auto* a = Child("a", 100);
  auto* skipped = Child("skipped", 70);
  skipped->sceneObject()->Get<LayoutSizeOverride>()->SetIgnoreLayout(true);
  auto* hidden = Child("hidden", 70);
  hidden->sceneObject()->SetActive(false);
  auto* b = Child("b", 50);
  RebuildLayoutNow(rowObject->rectTransform());
  EXPECT_FLOAT_EQ(CentreX(a), 55);
  // Neither the two children nor their gaps count. If both took part, b would be centred at 300
  // and not at 140.
  EXPECT_FLOAT_EQ(CentreX(b), 5 + 100 + 10 + 25);
}

TEST_F(Row, TextAndImageChildrenUseTheirNaturalWidths) {
  auto* labelObject = SceneObject::Create("label", rowObject->transform(), true);
  auto* label = labelObject->Add<Text>();
  label->SetText("1200");
  // The sprite and the image are given plain pointers, so the texture and the sprite are locals
  // that live through the rebuild and the checks.
  auto tex = Texture::FromRGBA(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255), "coin");
  Sprite sprite("coin", tex.get(), Rect{0, 0, 64, 32}, {0.5f, 0.5f}, 200.f);
  auto* iconObject = SceneObject::Create("icon", rowObject->transform(), true);
  iconObject->Add<Image>()->SetSprite(&sprite);
  RebuildLayoutNow(rowObject->rectTransform());
  // Taken from the label itself, so the test does not depend on the measurements of a particular
  // font.
  const float tw = label->preferredWidth();
  EXPECT_FLOAT_EQ(labelObject->rectTransform()->rect().width, tw);
  EXPECT_FLOAT_EQ(iconObject->rectTransform()->rect().width, 32.f) << "64 pixels at 200 pixels per unit";
  EXPECT_FLOAT_EQ(CentreX(iconObject->rectTransform()), 5 + tw + 10 + 16);
}

TEST_F(Row, SpareWidthGoesToFlexibleChildren) {
  auto* a = Child("a", 100);
  auto* b = Child("b", 50);
  a->sceneObject()->Get<LayoutSizeOverride>()->SetFlexibleWidth(1);
  b->sceneObject()->Get<LayoutSizeOverride>()->SetFlexibleWidth(3);
  RebuildLayoutNow(rowObject->rectTransform());
  // What is left of the 395 units after the preferred widths and the gap: 395 - (100 + 50 + 10) =
  // 235.
  const float spare = 395 - 160;
  // The spare width is shared by weight, 1 to 3: a grows by 58.75 to 158.75 and b by 176.25 to
  // 226.25. With the gap of 10 they fill the 395 units exactly.
  EXPECT_FLOAT_EQ(a->rect().width, 100 + spare / 4);
  EXPECT_FLOAT_EQ(b->rect().width, 50 + spare * 3 / 4);
}

}  // namespace
