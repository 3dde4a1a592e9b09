// The windowed loop end to end: SDL events pushed into the real event queue reach the game — a
// click on the demo's button through Input and the canvas event system to its click handler,
// window focus and minimising as application notifications, and closing as the quit one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/platform/desktop/audio_device.h"
#include "engine/demo/demo_components.h"
#include "engine/demo/demo_scene.h"
#include "engine/platform/desktop/desktop_app.h"
#include "engine/render/camera.h"
#include "platform/desktop/display.h"

using namespace engine;

namespace {

EngineConfig Rendered() {
  EngineConfig c;
  c.rendering = true;
  return c;
}

Uint32 WindowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

// Screen point (bottom-left origin) to window coordinates (top-left origin).
void PushMouse(Uint32 type, const Vector2& screen) {
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = WindowId();
    e.motion.x = static_cast<Sint32>(screen.x);
    e.motion.y = h - 1 - static_cast<Sint32>(screen.y);
  } else {
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(screen.x);
    e.button.y = h - 1 - static_cast<Sint32>(screen.y);
  }
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

Vector2 CenterOf(const char* path) {
  Transform* t = Engine::Current().activeScene().FindRoot("Demo")->transform()->Find(path);
  Vector3 c[4];
  static_cast<RectTransform*>(t)->GetWorldCorners(c);
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Plays a script of pushed events, one step per frame, then asks the loop to end.
class Script : public Behaviour {
 public:
  std::vector<std::function<void()>> steps;
  int frame = 0;
  void OnFrame() override {
    if (frame < static_cast<int>(steps.size())) steps[static_cast<std::size_t>(frame)]();
    else desktop::RequestQuit();
    ++frame;
  }
};

TEST(DisplayWindow, ClickOnTheButtonReachesItsHandlerThroughSdlEvents) {
  REQUIRE_DISPLAY();
  // The loop steps by the real time a frame took, and a slow frame (a loaded machine, the
  // sanitizers, software GL) may take longer than the 0.25 s chime: the engine would end the
  // chime in the frame that starts it. Frames of at most 1/20 s keep it sounding until checked.
  EngineConfig config = Rendered();
  config.maximumDeltaTime = 1.f / 20.f;
  Engine engine(config);
  demo::DemoButton* button = nullptr;
  int clicksSeen = 0;
  bool chimeSounded = false;
  bool haveDevice = false;
  int deviceVoices = 0;
  auto build = [&] {
    demo::BuildDemoScene();
    button = Engine::Current().FindFirst<demo::DemoButton>();
    ASSERT_NE(button, nullptr);
    button->onClick = [&] { ++clicksSeen; };
    // The device's thread plays the mixer in real time and would finish the chime before a slow
    // frame reaches the check; held, the mixer keeps every voice it is given.
    if (auto* device = dynamic_cast<desktop::SdlAudioSink*>(&AudioSystem::Current()->sink())) device->SetPaused(true);
    auto* script = SceneObject::Create("script")->Add<Script>();
    auto nothing = [] {};
    auto soundCheck = [&] {
      for (const AudioVoice& v : AudioSystem::Current()->voices())
        if (v.clip && v.clip->name() == "demo_chime") chimeSounded = true;
      if (auto* device = dynamic_cast<desktop::SdlAudioSink*>(&AudioSystem::Current()->sink())) {
        haveDevice = true;
        deviceVoices = device->mixer().activeVoices();
      }
    };
    script->steps = {
        nothing,
        // A press and release on the panel above: not the button.
        [] {
          PushMouse(SDL_MOUSEMOTION, CenterOf("Interface/Panel"));
          PushMouse(SDL_MOUSEBUTTONDOWN, CenterOf("Interface/Panel"));
        },
        [] { PushMouse(SDL_MOUSEBUTTONUP, CenterOf("Interface/Panel")); },
        nothing,
        // Pressed on the button, released on it a frame later: one click.
        [] {
          PushMouse(SDL_MOUSEMOTION, CenterOf("Interface/Button"));
          PushMouse(SDL_MOUSEBUTTONDOWN, CenterOf("Interface/Button"));
        },
        [] { PushMouse(SDL_MOUSEBUTTONUP, CenterOf("Interface/Button") + Vector2(3, 2)); },
        nothing,
        soundCheck,
        // Pressed on the button but released away from it: no click.
        [] { PushMouse(SDL_MOUSEBUTTONDOWN, CenterOf("Interface/Button")); },
        [] { PushMouse(SDL_MOUSEBUTTONUP, CenterOf("Interface/Panel")); },
        nothing,
    };
  };
  ASSERT_EQ(desktop::RunWindowed({}, engine, build), 0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->clicks(), 1);
  EXPECT_EQ(clicksSeen, 1);
  EXPECT_TRUE(chimeSounded);
  // With a sound device (SDL's dummy driver under the test wrapper) the chime reaches its mixer.
  if (haveDevice) {
    EXPECT_EQ(deviceVoices, 1);
  }
  Text* caption = button->label.Get();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Play sound (1)");
}

// Records the application notifications a component receives.
class Recorder : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void OnAppFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
  void OnAppPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
  void OnAppQuit() override { log->push_back("quit"); }
};

TEST(DisplayWindow, WindowEventsBecomeApplicationNotificationsAndQuitEndsTheLoop) {
  REQUIRE_DISPLAY();
  Engine engine(Rendered());
  std::vector<std::string> log;
  int framesAfterClose = -1;
  auto build = [&] {
    auto* go = SceneObject::Create("recorder");
    go->Add<Recorder>()->log = &log;
    auto* script = go->Add<Script>();
    script->steps = {
        [] {},
        [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
        [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); },
        // The game replaces the sound output the window opened (freeing it); pausing must not
        // reach the freed one.
        [] { AudioSystem::Current()->SetSink(desktop::SdlAudioSink::WithoutDevice()); },
        // Minimised and restored between two frames: paused, then resumed, before the next step.
        [] {
          PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
          PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        },
        [&] {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
          framesAfterClose = 0;
        },
        [&] { ++framesAfterClose; },
        [&] { ++framesAfterClose; },
    };
  };
  ASSERT_EQ(desktop::RunWindowed({}, engine, build), 0);
  // Focus events from the window manager itself may come too; ours are in order among them.
  std::vector<std::string> expected = {"blur", "focus", "pause", "resume", "quit"};
  std::vector<std::string> mine;
  for (const std::string& s : log)
    if (mine.size() < expected.size() && s == expected[mine.size()]) mine.push_back(s);
  EXPECT_EQ(mine, expected);
  EXPECT_EQ(log.back(), "quit");
  EXPECT_EQ(framesAfterClose, 0) << "no frame runs after the window is closed";
}

}  // namespace
