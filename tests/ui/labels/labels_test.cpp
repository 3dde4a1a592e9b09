// Text labels: the text-with-icon pair centred as one, plain decimal numbers, and the typed
// reveal that keeps rich-text tags whole.
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/tween/render_shortcuts.h"
#include "ui/labels/base_text.h"
#include "ui/labels/text_with_image.h"

using Corvo::UI::BaseText;
using Corvo::UI::TextWithImage;

namespace {

class Labels : public ::testing::Test {
 protected:
  // A pair under a canvas: a text (its preferred width forced to textWidth when above 0) and a
  // 40-wide icon, the text on the left or on the right.
  TextWithImage* MakePair(bool textAtLeft, float textWidth) {
    auto* root = engine::SceneObject::CreateInactive("Canvas", nullptr, true);
    root->Add<engine::Canvas>();
    auto* pairObject = engine::SceneObject::Create("Pair", root->transform(), true);
    auto* textObject = engine::SceneObject::Create("Text", pairObject->transform(), true);
    label = textObject->Add<engine::Text>();
    label->SetFontSize(40);
    if (textWidth > 0) {
      auto* size = textObject->Add<engine::LayoutSizeOverride>();
      size->SetPreferredWidth(textWidth);
      size->SetLayoutPriority(10);
    }
    text = textObject->Add<BaseText>();
    auto* iconObject = engine::SceneObject::Create("Icon", pairObject->transform(), true);
    iconObject->rectTransform()->SetSizeDelta({40, 40});
    iconObject->Add<engine::Image>();
    icon = iconObject->Add<Corvo::Core::Base>();
    auto* pair = pairObject->Add<TextWithImage>();
    pair->leftComponent = textAtLeft ? static_cast<Corvo::Core::Base*>(text) : icon;
    pair->rightComponent = textAtLeft ? icon : static_cast<Corvo::Core::Base*>(text);
    pair->distanceBetween = 10;
    root->SetActive(true);
    return pair;
  }

  engine::Engine engine;
  engine::Text* label = nullptr;
  BaseText* text = nullptr;
  Corvo::Core::Base* icon = nullptr;
};

TEST_F(Labels, TextWithImageCentresThePairOnEitherSide) {
  struct Case {
    bool textAtLeft;
    float textX, iconX;
  };
  // 130 wide in all, from -65 to 65: the icon's centre sits 20 in from its outer edge.
  for (const Case& c : {Case{true, -25, 45}, Case{false, 25, -45}}) {
    TextWithImage* pair = MakePair(c.textAtLeft, 80);
    EXPECT_EQ(pair->IsTextAtLeft(), c.textAtLeft);
    pair->SetText("80");
    EXPECT_FLOAT_EQ(text->GetAnchoredPositionX(), c.textX) << "text at left " << c.textAtLeft;
    EXPECT_FLOAT_EQ(icon->GetAnchoredPositionX(), c.iconX) << "text at left " << c.textAtLeft;
  }
}

TEST_F(Labels, ARealTextIsMeasuredAgainAtEveryChange) {
  TextWithImage* pair = MakePair(true, -1);
  for (const char* value : {"1", "1200", "98765"}) {
    pair->SetText(value);
    const float tw = text->GetPreferredWidth();
    ASSERT_GT(tw, 0) << value;
    // The pair is centred: the text's left edge and the icon's right edge are equally far out.
    const float left = text->GetAnchoredPositionX() - tw / 2;
    const float right = icon->GetAnchoredPositionX() + 20;
    EXPECT_NEAR(left, -right, 1e-3) << value;
    EXPECT_NEAR(right - left, tw + 10 + 40, 1e-3) << value;
  }
}

TEST_F(Labels, IntegersArePlainDecimal) {
  MakePair(true, -1);
  text->SetText(1200);
  EXPECT_EQ(label->text(), "1200");
  text->SetText(-7);
  EXPECT_EQ(label->text(), "-7");
}

TEST(RevealedText, KeepsTagsWholeAndClosesWhatItOpened) {
  struct Case {
    const char* text;
    int visible;
    const char* shown;
  };
  const Case cases[] = {
      {"Hello", 0, ""},
      {"Hello", 3, "Hel"},
      {"Hello", 9, "Hello"},
      {"<b>Hi</b> there", 1, "<b>H</b>"},
      {"<b>Hi</b> there", 2, "<b>Hi</b>"},
      {"<b>Hi</b> there", 4, "<b>Hi</b> t"},
      {"ab <color=#ff0000>cd</color>", 1, "a"},
      {"ab <color=#ff0000>cd</color>", 4, "ab <color=#ff0000>c</color>"},
      {"a < b", 3, "a <"},            // a lone '<' is a character
      {"caf\xC3\xA9!", 4, "caf\xC3\xA9"},  // a two-byte character is never split
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Tweens::RevealedText(c.text, c.visible), c.shown) << c.text;
  EXPECT_EQ(engine::Tweens::VisibleCharacterCount("<b>Hi</b> there"), 8);
}

TEST_F(Labels, TweenTextTypesTheTextOutOverItsDuration) {
  MakePair(true, -1);
  text->SetText("");
  text->Sequence({text->TweenText("<b>Level</b> 2", 0.7f)});  // 7 characters, 0.1 s each
  std::vector<std::string> seen;
  for (int i = 0; i < 9; ++i) {
    engine.Step(0.1f);
    if (seen.empty() || seen.back() != label->text()) seen.push_back(label->text());
  }
  EXPECT_EQ(seen.front().substr(0, 3), "<b>");
  EXPECT_EQ(seen.back(), "<b>Level</b> 2");
  EXPECT_GE(seen.size(), 6u);
  for (std::size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ(engine::Tweens::VisibleCharacterCount(seen[i]), engine::Tweens::VisibleCharacterCount(seen[i - 1]) + 1)
        << seen[i];
}

}  // namespace
