// The text reveal: characters appear one at a time over the duration, rich-text tags are kept
// whole and count for nothing, multi-byte characters are never cut, and the label is rewritten
// only when the count changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/text.h"
#include "engine/canvas/text_layout.h"
#include "engine/tween/render_shortcuts.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::TweenFixture;

namespace {

TEST(RevealRichText, KeepsTagsWholeAndCutsOnlyBetweenCharacters) {
  struct Case {
    const char* text;
    std::size_t visible;
    bool richText;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"Hello", 0, true, ""},
      {"Hello", 3, true, "Hel"},
      {"Hello", 9, true, "Hello"},
      {"<color=#FF0000>Hi</color> there", 1, true, "<color=#FF0000>H</color>"},
      {"<color=#FF0000>Hi</color> there", 2, true, "<color=#FF0000>Hi</color>"},
      {"<color=#FF0000>Hi</color> there", 4, true, "<color=#FF0000>Hi</color> t"},
      {"<b><size=40>+5</size></b>", 1, true, "<b><size=40>+</size></b>"},
      {"a<notatag>b", 2, true, "a<"},  // not markup: its characters show
      {"<b>x</b>", 2, false, "<b"},    // without rich text tags are characters
      {"\xC3\xA9t\xC3\xA9", 1, true, "\xC3\xA9"},  // é is one character of two bytes
      {"\xC3\xA9t\xC3\xA9", 3, true, "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.visible));
    EXPECT_EQ(RevealRichText(c.text, c.visible, c.richText), c.shown);
  }
  EXPECT_EQ(VisibleCharacterCount("<color=#FF0000>Hi</color> there"), 8u);
  EXPECT_EQ(VisibleCharacterCount("<b>x</b>", false), 8u);
  EXPECT_EQ(VisibleCharacterCount("\xC3\xA9t\xC3\xA9"), 3u);
}

using RevealTextTween = TweenFixture;

TEST_F(RevealTextTween, ShowsOneMoreCharacterPerStepOfTheDuration) {
  auto* label = SceneObject::Create("label", nullptr, true)->Add<Text>();
  label->SetText("old");
  // 4 visible characters over 0.4 s: one more every 0.1 s, the tags present from the start.
  Tweens::RevealText(label, "<b>GO</b>!!", 0.4f);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    engine.Step(0.1f);
    seen.push_back(label->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"<b>G</b>", "<b>GO</b>", "<b>GO</b>!", "<b>GO</b>!!", "<b>GO</b>!!"}));
}

TEST_F(RevealTextTween, RewritesTheLabelOnlyWhenTheCountChangesAndDiesWithIt) {
  auto* object = SceneObject::Create("label", nullptr, true);
  auto* label = object->Add<Text>();
  Tweens::RevealText(label, "abc", 1.f);
  std::vector<std::string> writes;
  std::string last = label->text();
  for (int i = 0; i < 20; ++i) {  // 0.05 s a frame: about seven frames per character
    engine.Step(0.05f);
    if (label->text() != last) writes.push_back(last = label->text());
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"a", "ab", "abc"}));

  Tween t = Tweens::RevealText(label, "longer text", 1.f);
  Object::DestroyImmediate(object);
  engine.Step(0.5f);  // the tween's target is gone: killed, never writing
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::RevealText(nullptr, "x", 1.f).IsActive(), false);
  EXPECT_TRUE(Log::Contains("RevealText needs a text"));
}

}  // namespace
