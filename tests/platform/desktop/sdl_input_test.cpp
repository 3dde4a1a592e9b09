// SDL events become the engine's input: the mouse as the pointer with y flipped to a bottom-left
// origin, touches with their count, keys without auto-repeat, and a clean release on focus loss.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/platform/desktop/sdl_input.h"

using namespace engine;
using engine::desktop::SdlInput;

namespace {

// Hand-built SDL events go into SdlInput::Handle, one engine step follows, and the result is read
// back through the static Input queries. The builders zero the whole event and fill in only the
// fields a test varies, so mouse events come from device 0 unless told otherwise. Expectations on
// Input come after a Frame() call, and several events handled before one step share that frame.
// The coordinate and key mappings are also checked directly, without an engine step.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// Finger positions are fractions of the window from 0 to 1, measured from the top left, unlike the
// mouse's whole window units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  Engine engine;
  SdlInput input;
  // Window size first, then size in pixels. With both equal, one window unit is one pixel, which
  // keeps the expected values in most tests simple.
  void SetUp() override { input.SetSizes({540, 960}, {540, 960}); }
  void Frame() { engine.Step(1.f / 60.f); }
};

TEST_F(SdlInputTest, MouseClickBecomesPointerDownAndUpWithBottomLeftOrigin) {
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetMouseButton());
  // A mouse position means the centre of its pixel, hence the added half: x 100 becomes 100.5, and
  // y 60 becomes 960 - 60.5 = 899.5.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.5f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 960.f - 60.5f);

  input.Handle(MouseMotion(120, 900));
  input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 120, 900));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  // Both events land in one frame and keep the order they were handled in. The assertion stops the
  // test before the indexing below could run past the end.
  ASSERT_EQ(Input::frameEvents().size(), 2u);
  EXPECT_EQ(Input::frameEvents()[0].type, PointerEventType::Move);
  EXPECT_EQ(Input::frameEvents()[1].type, PointerEventType::Up);
  EXPECT_FLOAT_EQ(Input::frameEvents()[1].position.y, 960.f - 900.5f);
}

TEST_F(SdlInputTest, HighDpiWindowScalesMouseToPixels) {
  input.SetSizes({540, 960}, {1080, 1920});
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 0));
  Frame();
  // The half unit is added before scaling by 2: (270 + 0.5) * 2 = 541, and 1920 - (0 + 0.5) * 2 =
  // 1919.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 541.f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 1919.f);
}

// A fixed 1080 x 1920 screen shown at half size between bars in a 1000 x 960 window: positions
// are pixels of that screen, the bars outside its range.
TEST_F(SdlInputTest, APictureShownScaledMapsPositionsOntoItsScreen) {
  input.SetSizes({1000, 960}, {1000, 960});
  input.SetPicture({230, 0, 540, 960}, {1080, 1920});
  struct Case {
    Vector2 position, screen;
  };
  // The picture starts at x 230 and is scaled by 2. Mouse x 769 gives (769.5 - 230) * 2 = 1079,
  // and x 100 in the left bar gives (100.5 - 230) * 2 = -259, not clamped to 0. The touch at the
  // middle gets no half unit: (500 - 230) * 2 = 540.
  for (const Case& c : {Case{input.MouseToScreen(230, 0), {1, 1919}}, Case{input.MouseToScreen(769, 959), {1079, 1}},
                        Case{input.TouchToScreen(0.5f, 0.5f), {540, 960}}, Case{input.MouseToScreen(100, 480), {-259, 959}}}) {
    EXPECT_FLOAT_EQ(c.position.x, c.screen.x);
    EXPECT_FLOAT_EQ(c.position.y, c.screen.y);
  }
  // SetSizes drops the picture set before it, so a picture has to be set again after each change
  // of size.
  input.SetSizes({1000, 960}, {1000, 960});  // the whole window again
  EXPECT_FLOAT_EQ(input.MouseToScreen(230, 0).x, 230.5f);
}

TEST_F(SdlInputTest, OtherButtonsAndTouchEmulatedMouseEventsAreNotThePointer) {
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  input.Handle(MouseMotion(20, 20, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::frameEvents().empty());
}

TEST_F(SdlInputTest, FirstFingerIsThePointerAndEveryFingerCounts) {
  input.Handle(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::touchCount(), 1);
  // Fractions scale straight to pixels: 0.25 * 540 = 135, and 960 - 0.75 * 960 = 240.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 135.f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 240.f);

  // A second finger changes the count only; its motion is not the pointer's.
  input.Handle(Finger(SDL_FINGERDOWN, 2, 0.8f, 0.2f));
  input.Handle(Finger(SDL_FINGERMOTION, 2, 0.9f, 0.1f));
  input.Handle(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f));
  Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  // Two motions were handled, but just the first finger's is recorded, at 0.5 * 540 = 270.
  ASSERT_EQ(Input::frameEvents().size(), 1u);
  EXPECT_FLOAT_EQ(Input::frameEvents()[0].position.x, 270.f);

  // The first finger lifting ends the press; the second does not take it over.
  input.Handle(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  input.Handle(Finger(SDL_FINGERMOTION, 2, 0.7f, 0.1f));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_EQ(Input::touchCount(), 1);
  // The remaining finger's motion adds no Move after the Up, although that finger still counts as
  // a touch.
  ASSERT_EQ(Input::frameEvents().size(), 1u);
  EXPECT_EQ(Input::frameEvents()[0].type, PointerEventType::Up);

  input.Handle(Finger(SDL_FINGERUP, 2, 0.7f, 0.1f));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(SdlInputTest, KeysGoDownOnceAndAutoRepeatIsIgnored) {
  input.Handle(Key(SDL_KEYDOWN, SDLK_d));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  // A repeat is another SDL_KEYDOWN told apart by its flag alone; the key must stay held without a
  // second down.
  input.Handle(Key(SDL_KEYDOWN, SDLK_d, true));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
  input.Handle(Key(SDL_KEYUP, SDLK_d));
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

// MapKey is static, so this needs neither the fixture nor an engine.
TEST(SdlInputKeys, MapsSdlKeysToEngineKeys) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode engine;
  };
  // Return and keypad Enter share one engine key, while keys with no counterpart, such as left
  // Shift, map to None.
  const Case cases[] = {
      {SDLK_a, KeyCode::A},          {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},     {SDLK_SPACE, KeyCode::Space},   {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RIGHT, KeyCode::RightArrow},
      {SDLK_F1, KeyCode::F1},        {SDLK_LSHIFT, KeyCode::None},   {SDLK_CAPSLOCK, KeyCode::None},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlInput::MapKey(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
}

TEST_F(SdlInputTest, ReleaseAllLiftsThePointerAndHeldKeys) {
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 50));
  input.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  Frame();
  // Both holds are confirmed first; otherwise the checks that nothing is held after ReleaseAll
  // would pass without proving anything.
  ASSERT_TRUE(Input::GetMouseButton());
  ASSERT_TRUE(Input::GetKey(KeyCode::Space));
  input.ReleaseAll();
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  // The button's own release afterwards is not a second up.
  input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 50, 50));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp());
}

}  // namespace
