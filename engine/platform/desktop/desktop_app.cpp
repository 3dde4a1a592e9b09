#include "engine/platform/desktop/desktop_app.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "engine/loop/screen.h"
#include "engine/platform/desktop/audio_device.h"
#include "engine/platform/desktop/frame_pacer.h"
#include "engine/platform/desktop/gl_renderer.h"
#include "engine/platform/desktop/gl_window.h"
#include "engine/platform/desktop/render_target.h"
#include "engine/platform/desktop/sdl_input.h"

namespace engine::desktop {

namespace {

// Atomic so that RequestQuit may be called from a thread other than the one running the loop.
std::atomic<bool> g_quitRequested{false};

// A variable that exists but is empty counts as not set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Everything a run needs: the window with its context, the renderer attached to the engine and
// the sound output. Torn down in reverse, with the context still current for the GL objects.
struct Session {
  Engine& engine;
  std::unique_ptr<GlWindow> window;
  GlRenderer* renderer = nullptr;
  SdlAudioSink* audio = nullptr;  // owned by the engine's audio system while installed; compared, never followed

  Session(Engine& e, const WindowOptions& options, bool hidden, bool sound) : engine(e) {
    // The window comes first because it brings the GL context that the renderer works with.
    window = std::make_unique<GlWindow>(options, hidden);
    renderer = &engine.System<GlRenderer>();
    renderer->Attach();
    renderer->SetDrawGizmos(options.gizmos);
    if (sound)
      if (auto sink = SdlAudioSink::Open()) {
        audio = sink.get();
        engine.System<AudioSystem>().SetSink(std::move(sink));
      }
  }
  ~Session() {
    if (audio) {
      AudioSystem& system = engine.System<AudioSystem>();
      // If the game has installed its own sink, ours is already freed and must not be touched, and
      // the game's stays in place.
      if (&system.sink() == audio) system.SetSink(nullptr);
    }
    if (renderer) renderer->Detach();
    window.reset();
  }
};

double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Wait(double seconds) {
  // Sleep for most of the wait, then yield the last millisecond or so for precision.
  double until = Now() + seconds;
  // SDL_Delay may oversleep, so it stops 1.5 ms early: a 16 ms wait sleeps for 14 ms and the loop
  // below covers the rest. A zero or negative wait returns at once.
  if (seconds > 0.002) SDL_Delay(static_cast<Uint32>((seconds - 0.0015) * 1000.0));
  while (Now() < until) SDL_Delay(0);
}

}  // namespace

// The environment check avoids starting SDL video where no display server is announced. The init
// and quit calls are paired, so the probe leaves no subsystem reference behind.
bool DisplayAvailable() {
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool ok = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

// Just raises the flag; the loop sees it after its current round of events and ends before another
// step.
void RequestQuit() { g_quitRequested = true; }

PortraitLayout LayOutPortrait(Vector2Int px, Vector2Int portrait, const std::string& asideText) {
  PortraitLayout layout;
  const auto w = static_cast<float>(px.x), h = static_cast<float>(px.y);
  layout.shown = {0.f, 0.f, w, h};
  if (portrait.x <= 0 || portrait.y <= 0 || px.x <= 0 || px.y <= 0) return layout;
  // Wider than the shape by more than a pixel's rounding: the game at full height in the middle.
  const float gameWidth = std::round(h * static_cast<float>(portrait.x) / static_cast<float>(portrait.y));
  if (gameWidth + 1.f >= w) return layout;
  layout.shown = {std::floor((w - gameWidth) * 0.5f), 0.f, gameWidth, h};
  const float bar = w - (layout.shown.x + gameWidth);
  layout.aside.text = asideText.empty() ? std::string(" ") : asideText;
  // The right bar, a tenth of its width in from each side; a font that fits the bar's lines.
  layout.aside.rect = {layout.shown.x + gameWidth + bar * 0.1f, 0.f, bar * 0.8f, h};
  layout.aside.style.alignment = TextAnchor::MiddleCenter;
  layout.aside.style.textColor = Color::white();
  std::size_t longest = 1, lineLength = 0;
  for (char c : asideText) {
    lineLength = c == '\n' ? 0 : lineLength + 1;
    longest = std::max(longest, lineLength);
  }
  const float byWidth = bar * 0.8f / (0.6f * static_cast<float>(longest));
  layout.aside.style.fontSize = std::max(8, static_cast<int>(std::min(byWidth, h / 14.f)));
  return layout;
}

int RunWindowed(const WindowOptions& options, Engine& engine, const std::function<void()>& build) {
  std::unique_ptr<Session> session;
  const bool fixedStep = options.fixedFrameTime > 0;
  const bool fixedScreen = options.screenSize.x > 0 && options.screenSize.y > 0;
  std::unique_ptr<RenderTarget> picture;  // the fixed screen, drawn offscreen
  try {
    session = std::make_unique<Session>(engine, options, false, true);
    if (fixedScreen) picture = std::make_unique<RenderTarget>(options.screenSize.x, options.screenSize.y);
  } catch (const std::exception& e) {
    Log::Error(e.what(), "desktop window");
    picture.reset();  // with the context still current
    return 1;
  }
  GlWindow& window = *session->window;
  Log::Info(window.description(), "desktop window");
  // What a player sees has no debug drawing: the debug lines show with the gizmos (F3) only.
  session->renderer->SetDrawDebugLines(options.gizmos);
  SdlInput input;
  Rect shown;  // where the fixed screen's picture lands in the drawable
  PortraitLayout portrait;  // a window wider than the game's shape: the game between bars
  auto applySize = [&] {
    Vector2Int px = window.drawableSize();
    input.SetSizes(window.windowSize(), px);
    if (!fixedScreen) {
      portrait = LayOutPortrait(px, options.portrait, options.asideText);
      if (portrait.letterboxed()) {
        const Vector2Int size{static_cast<int>(portrait.shown.width), static_cast<int>(portrait.shown.height)};
        if (!picture || picture->width() != size.x || picture->height() != size.y) {
          picture.reset();
          picture = std::make_unique<RenderTarget>(size.x, size.y);
        }
      } else {
        picture.reset();
      }
    }
    if (!picture) {
      Screen::SetSize(px.x, px.y);
      session->renderer->SetTarget(0, px.x, px.y);
      return;
    }
    const auto w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
    const float scale = std::min(static_cast<float>(px.x) / w, static_cast<float>(px.y) / h);
    shown = {std::floor((static_cast<float>(px.x) - w * scale) * 0.5f), std::floor((static_cast<float>(px.y) - h * scale) * 0.5f),
             std::round(w * scale), std::round(h * scale)};
    input.SetPicture(shown, {picture->width(), picture->height()});
    Screen::SetSize(picture->width(), picture->height());
    session->renderer->SetTarget(picture->framebuffer(), picture->width(), picture->height());
  };
  // The fixed screen's frame, scaled into the window between black bars.
  auto present = [&] {
    const Vector2Int px = window.drawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, px.x, px.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture->framebuffer());
    const auto x = static_cast<GLint>(shown.x), y = static_cast<GLint>(shown.y);
    glBlitFramebuffer(0, 0, picture->width(), picture->height(), x, y, x + static_cast<GLint>(shown.width),
                      y + static_cast<GLint>(shown.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (portrait.letterboxed()) session->renderer->DrawLabels(0, px.x, px.y, std::span<const GuiLabel>(&portrait.aside, 1));
  };
  applySize();
  engine.SetRendering(true);
  g_quitRequested = false;
  if (build) build();

  FramePacer pacer;
  FixedStepPacer fixedPacer(fixedStep ? options.fixedFrameTime : 1.0);
  bool draw = true;  // at a fixed step: whether this frame is drawn
  double last = Now();
  pacer.Reset(last);
  fixedPacer.Reset(last);
  bool quit = false, paused = false, minimized = false;
  auto setPaused = [&](bool p) {
    if (p == paused) return;
    paused = p;
    if (!fixedStep) engine.NotifyPause(p);
    // The game may have installed another sink (freeing the one the session opened): hold
    // whichever device sink is installed now.
    if (auto* sink = dynamic_cast<SdlAudioSink*>(&engine.System<AudioSystem>().sink())) sink->SetPaused(p);
  };
  auto notifyFocus = [&](bool focused) {
    if (!fixedStep) engine.NotifyFocus(focused);
  };
  while (!quit) {
    SDL_Event e;
    // While minimised nothing is stepped; wait for events instead of spinning.
    bool have = minimized ? SDL_WaitEventTimeout(&e, 100) != 0 : SDL_PollEvent(&e) != 0;
    while (have) {
      if (e.type == SDL_QUIT) {
        quit = true;
      } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == window.windowId()) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: applySize(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: notifyFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (options.windowInput) input.ReleaseAll();
            notifyFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized = true;
            setPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (minimized) {
              minimized = false;
              setPaused(false);
              last = Now();  // the minimised time is not a frame's delta
              pacer.Reset(last);
              fixedPacer.Reset(last);
            }
            break;
          default: break;
        }
      } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        setPaused(true);
      } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        setPaused(false);
      } else {
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F3) {
          session->renderer->SetDrawGizmos(!session->renderer->drawGizmos());
          session->renderer->SetDrawDebugLines(session->renderer->drawGizmos());
        }
        if (options.windowInput) input.Handle(e);
      }
      have = SDL_PollEvent(&e) != 0;
    }
    if (g_quitRequested) quit = true;
    if (quit || minimized) continue;

    if (fixedStep) {
      session->renderer->SetDrawEnabled(draw);
      engine.Step(static_cast<float>(options.fixedFrameTime));
      if (draw) {
        if (picture) present();
        window.Swap();
      }
      const FixedStepPacer::Next next = fixedPacer.FrameDone(Now());
      draw = next.draw;
      Wait(next.wait);
      continue;
    }
    double now = Now();
    auto dt = static_cast<float>(now - last);
    last = now;
    engine.Step(dt);
    if (picture) present();
    window.Swap();
    Wait(pacer.FrameDone(Now(), engine.targetFrameRate()));
  }
  session->renderer->SetDrawEnabled(true);
  engine.NotifyQuit();
  g_quitRequested = false;
  picture.reset();  // with the context still current
  session.reset();
  return 0;
}

struct OffscreenSession::State {
  std::unique_ptr<Session> session;
  std::unique_ptr<RenderTarget> target;
  ~State() {
    target.reset();  // with the context still current
    session.reset();
  }
};

// Missing sizes fall back to 540 x 960. The target is created after the session because it needs
// the GL context, and the screen takes the target's size, not the hidden window's.
OffscreenSession::OffscreenSession(Engine& engine, const WindowOptions& options) : state_(std::make_unique<State>()) {
  int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
  state_->session = std::make_unique<Session>(engine, options, true, false);
  state_->target = std::make_unique<RenderTarget>(w, h);
  Screen::SetSize(w, h);
  state_->session->renderer->SetTarget(state_->target->framebuffer(), w, h);
  engine.SetRendering(true);
}

OffscreenSession::~OffscreenSession() = default;

GlRenderer& OffscreenSession::renderer() { return *state_->session->renderer; }
int OffscreenSession::width() const { return state_->target->width(); }
int OffscreenSession::height() const { return state_->target->height(); }
unsigned OffscreenSession::framebuffer() const { return state_->target->framebuffer(); }
void OffscreenSession::Finish() { glFinish(); }

std::vector<std::uint8_t> OffscreenSession::ReadPixels() {
  glFinish();
  std::vector<std::uint8_t> pixels = state_->target->ReadPixels();
  // The picture is opaque whatever alpha the clear colour had.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

bool OffscreenSession::WritePng(const std::string& path) {
  // The qualifier is needed because the member's own name hides the free function.
  return desktop::WritePng(path, width(), height(), ReadPixels());
}

int RunScreenshot(const std::string& pngPath, float seconds, const WindowOptions& options, Engine& engine,
                  const std::function<void()>& build) {
  if (pngPath.empty()) {
    Log::Error("the screenshot needs a file name", "screenshot");
    return 1;
  }
  if (!std::isfinite(seconds) || seconds < 0.f) {
    Log::Error("the screenshot time must be a number of seconds >= 0", "screenshot");
    return 1;
  }
  std::unique_ptr<OffscreenSession> offscreen;
  try {
    offscreen = std::make_unique<OffscreenSession>(engine, options);
  } catch (const std::exception& e) {
    Log::Error(e.what(), "screenshot");
    return 1;
  }
  GlRenderer& renderer = offscreen->renderer();
  renderer.SetDrawDebugLines(options.gizmos);
  // Wider than the game's shape: the game is drawn at full height into a picture of its own,
  // then shown centred between bars with the aside beside it.
  const PortraitLayout portrait =
      options.screenSize.x > 0 ? PortraitLayout{} : LayOutPortrait({offscreen->width(), offscreen->height()}, options.portrait, options.asideText);
  std::unique_ptr<RenderTarget> picture;
  if (portrait.letterboxed()) {
    picture = std::make_unique<RenderTarget>(static_cast<int>(portrait.shown.width), static_cast<int>(portrait.shown.height));
    Screen::SetSize(picture->width(), picture->height());
    renderer.SetTarget(picture->framebuffer(), picture->width(), picture->height());
  }
  if (build) build();
  // Every frame is stepped; only the last one is drawn.
  int frames = std::max(1, static_cast<int>(std::lround(static_cast<double>(seconds) * 60.0)));
  renderer.SetDrawEnabled(false);
  for (int f = 1; f <= frames; ++f) {
    if (f == frames) renderer.SetDrawEnabled(true);
    engine.Step(1.f / 60.f);
  }
  if (picture) {
    const unsigned target = offscreen->framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, offscreen->width(), offscreen->height());
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    const auto x = static_cast<GLint>(portrait.shown.x);
    glBlitFramebuffer(0, 0, picture->width(), picture->height(), x, 0, x + picture->width(), picture->height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.DrawLabels(target, offscreen->width(), offscreen->height(), std::span<const GuiLabel>(&portrait.aside, 1));
  }
  bool ok = offscreen->WritePng(pngPath);
  picture.reset();  // with the context still current
  engine.NotifyQuit();
  offscreen.reset();
  if (ok) Log::Info("screenshot written after " + std::to_string(frames) + " frames", pngPath);
  return ok ? 0 : 1;
}

}  // namespace engine::desktop
