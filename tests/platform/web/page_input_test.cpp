// The page's mouse, touch and key events become the engine's input as the desktop's do: the
// pointer in drawing pixels with a bottom-left origin (CSS pixels times the device pixel ratio),
// the first finger as the pointer and every finger counted, mouse and fingers never both the
// pointer, keys by KeyboardEvent.code without auto-repeat, and a clean release when the page hides.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/platform/web/page_input.h"

using namespace engine;
using engine::web::PageInput;

namespace {

class PageInputTest : public ::testing::Test {
 protected:
  Engine engine;
  PageInput input;
  void SetUp() override { input.SetSizes({360.f, 640.f}, {1080, 1920}); }  // a phone at ratio 3
  void Frame() { engine.Step(1.f / 60.f); }
};

TEST_F(PageInputTest, MouseIsThePointerInDrawingPixelsWithBottomLeftOrigin) {
  input.MouseDown(2, 10, 10);  // the right button is not the pointer
  Frame();
  EXPECT_TRUE(Input::frameEvents().empty());

  input.MouseDown(0, 100, 40);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 300.f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 1920.f - 120.f);

  input.MouseMove(120, 600);
  input.MouseUp(0, 120, 600);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  ASSERT_EQ(Input::frameEvents().size(), 2u);
  EXPECT_EQ(Input::frameEvents()[0].type, PointerEventType::Move);
  EXPECT_EQ(Input::frameEvents()[1].type, PointerEventType::Up);
  EXPECT_FLOAT_EQ(Input::frameEvents()[1].position.y, 120.f);
}

TEST_F(PageInputTest, FirstFingerIsThePointerEveryFingerCountsAndTheMouseWaits) {
  input.TouchStart(7, 90, 480);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 270.f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 480.f);

  // A second finger changes the count only; neither it nor the mouse moves the pointer.
  input.TouchStart(8, 300, 100);
  input.TouchMove(8, 310, 90);
  input.MouseDown(0, 5, 5);
  input.MouseMove(6, 6);
  input.TouchMove(7, 180, 320);
  Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  ASSERT_EQ(Input::frameEvents().size(), 1u);
  EXPECT_FLOAT_EQ(Input::frameEvents()[0].position.x, 540.f);

  // The first finger lifting ends the press; the second does not take it over.
  input.TouchEnd(7, 180, 320);
  input.TouchMove(8, 200, 90);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_EQ(Input::touchCount(), 1);
  ASSERT_EQ(Input::frameEvents().size(), 1u);

  input.TouchEnd(8, 200, 90);
  input.TouchEnd(8, 200, 90);  // a repeated end (touchcancel after touchend) is ignored
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PageInputTest, KeysByCodeWithoutRepeat) {
  const std::pair<const char*, KeyCode> keys[] = {
      {"KeyA", KeyCode::A},       {"KeyZ", KeyCode::Z},         {"Digit0", KeyCode::Alpha0},
      {"Digit9", KeyCode::Alpha9}, {"Space", KeyCode::Space},   {"Escape", KeyCode::Escape},
      {"Enter", KeyCode::Return}, {"NumpadEnter", KeyCode::Return}, {"ArrowUp", KeyCode::UpArrow},
      {"ArrowLeft", KeyCode::LeftArrow}, {"F1", KeyCode::F1},
      {"F12", static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + 11)},
      {"F13", KeyCode::None},     {"Fx", KeyCode::None},        {"ShiftLeft", KeyCode::None},
      {"Keya", KeyCode::None},    {"", KeyCode::None},
  };
  for (const auto& [code, key] : keys) EXPECT_EQ(PageInput::MapKey(code), key) << code;

  EXPECT_TRUE(input.KeyDown("KeyW", false));
  EXPECT_FALSE(input.KeyDown("ShiftLeft", false)) << "left to the page";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(input.KeyDown("KeyW", true));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "auto-repeat is no new press";
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

TEST_F(PageInputTest, HidingThePageReleasesEverythingHeld) {
  input.TouchStart(1, 10, 10);
  input.TouchStart(2, 20, 20);
  input.KeyDown("Space", false);
  Frame();
  input.ReleaseAll();
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  // A finger lifted after the release changes nothing more.
  input.TouchEnd(1, 10, 10);
  Frame();
  EXPECT_TRUE(Input::frameEvents().empty());
}

}  // namespace
