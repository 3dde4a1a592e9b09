/*
 * Runs the engine inside a browser page. RunInPage creates the WebGL context, attaches the
 * renderer, installs the sound, fits the canvas, registers the browser callbacks and hands the
 * frame loop to the browser. The callbacks and the loop share one heap-allocated Page, reached
 * through their data pointer: input callbacks feed its PageInput, resizes refit the canvas, and
 * visibility changes pause or resume. Each frame then steps the engine by the time since the last
 * one, unless the page is paused.
 */
#include "engine/platform/web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "engine/loop/screen.h"
#include "engine/platform/desktop/gl_api.h"
#include "engine/platform/desktop/gl_renderer.h"
#include "engine/platform/web/page_input.h"
#include "engine/platform/web/web_audio.h"
#include "engine/platform/web/web_storage.h"

namespace engine::desktop {

// Emscripten returns handle 0 when no WebGL context is current.
bool GlContextCurrent() { return emscripten_webgl_get_current_context() != 0; }

}  // namespace engine::desktop

namespace engine::web {

namespace {

// The canvas's offset from the viewport's top-left, for mouse events seen on the whole document.
EM_JS(void, brightfold_canvas_offset, (const char* selector, double* x, double* y), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
  HEAPF64[x >> 3] = r.left;
  HEAPF64[y >> 3] = r.top;
});

// Stops the page's own touch gestures (scrolling, zoom, the long-press menu) over the game.
EM_JS(void, brightfold_quiet_page, (), {
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('contextmenu', stop, { passive: false });
  document.addEventListener('touchmove', stop, { passive: false });
});

// Tells the page that the first frame is on the screen (the loading note goes; tests wait on it).
EM_JS(void, brightfold_first_frame, (), {
  if (typeof Module.onFirstFrame === 'function') Module.onFirstFrame();
});

// State shared by the browser callbacks and the frame loop. They hold its raw address, so it must
// neither move nor be freed once they are registered. The renderer pointer is null until RunInPage
// fills it, and Fit may run only after that.
struct Page {
  PageOptions options;
  Engine& engine;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  desktop::GlRenderer* renderer = nullptr;
  PageInput input;
  double offsetX = 0, offsetY = 0;
  // Milliseconds from emscripten_get_now at the last frame, at the start or at the last resume;
  // Frame takes its delta from it.
  double last = 0;
  bool paused = false;
  long long frames = 0;

  Page(const PageOptions& o, Engine& e) : options(o), engine(e) {}

  // Recomputes everything that depends on the stage's size: the CSS box, the drawing buffer, the
  // canvas offset, the input scales, the engine's screen and the renderer's target. They are
  // updated together because pointer positions and drawing must agree on one size.
  void Fit() {
    double stageW = 0, stageH = 0;
    // A stage that is missing or has no area falls back to a 540x960 box.
    if (emscripten_get_element_css_size(options.stage.c_str(), &stageW, &stageH) != EMSCRIPTEN_RESULT_SUCCESS ||
        stageW <= 0 || stageH <= 0) {
      stageW = 540;
      stageH = 960;
    }
    // The tighter side decides: a 1200x800 stage with aspect 0.5625 gives w = min(1200, 450) = 450
    // and h = 800. A device ratio of 3 capped at 2 then makes a 900x1600 drawing buffer.
    double w = std::min(stageW, stageH * options.aspect);
    double h = w / options.aspect;
    w = std::floor(w);
    h = std::floor(h);
    emscripten_set_element_css_size(options.canvas.c_str(), w, h);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), options.maxPixelRatio);
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    emscripten_set_canvas_element_size(options.canvas.c_str(), pw, ph);
    // Read after the CSS size is set, since resizing can move the canvas within its stage.
    brightfold_canvas_offset(options.canvas.c_str(), &offsetX, &offsetY);
    input.SetSizes({static_cast<float>(w), static_cast<float>(h)}, {pw, ph});
    Screen::SetSize(pw, ph);
    renderer->SetTarget(0, pw, ph);
  }

  void SetPaused(bool p) {
    // Hiding and unloading can both ask for a pause; the second request does nothing, so the
    // engine is notified once per change.
    if (p == paused) return;
    paused = p;
    // Held input is let go before the engine hears of the pause, because the matching release
    // events may not reach a hidden page.
    if (p) input.ReleaseAll();
    engine.NotifyPause(p);
    // The game may have installed another sink (freeing this one): hold whichever is installed.
    if (auto* sink = dynamic_cast<WebAudioSink*>(&engine.System<AudioSystem>().sink())) sink->SetPaused(p);
    // Flushing comes after the notification, so files written by handlers that run during it are
    // included.
    if (p) FlushStorage();
    else last = emscripten_get_now();  // the hidden time is not a frame's delta
  }

  void Frame() {
    if (paused) return;
    const double now = emscripten_get_now();
    // Milliseconds to the seconds Step takes: 16 ms becomes 0.016.
    const auto dt = static_cast<float>((now - last) / 1000.0);
    last = now;
    engine.Step(dt);
    if (++frames == 1) brightfold_first_frame();
  }
};

Page* g_page = nullptr;  // lives as long as the page

// Viewport coordinates made relative to the canvas by the offset Fit stored.
float X(const Page& p, const EmscriptenMouseEvent& e) { return static_cast<float>(e.clientX - p.offsetX); }
float Y(const Page& p, const EmscriptenMouseEvent& e) { return static_cast<float>(e.clientY - p.offsetY); }

// Press is listened for on the canvas, move and release on the whole document, so a drag that
// leaves the canvas is still followed and ended. Returning EM_TRUE suppresses the browser's
// default action; moves and releases leave it to the page.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto& p = *static_cast<Page*>(data);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: p.input.MouseDown(e->button, X(p, *e), Y(p, *e)); return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: p.input.MouseMove(X(p, *e), Y(p, *e)); return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP: p.input.MouseUp(e->button, X(p, *e), Y(p, *e)); return EM_FALSE;
    default: return EM_FALSE;
  }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto& p = *static_cast<Page*>(data);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that did not cause this event; without the check a second finger
    // landing would send the first one's start again.
    if (!t.isChanged) continue;
    const auto x = static_cast<float>(t.clientX - p.offsetX), y = static_cast<float>(t.clientY - p.offsetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: p.input.TouchStart(t.identifier, x, y); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: p.input.TouchMove(t.identifier, x, y); break;
      // Touch end and touch cancel both arrive here, so a cancelled finger does not stay down.
      default: p.input.TouchEnd(t.identifier, x, y); break;
    }
  }
  return EM_TRUE;  // no emulated mouse events, no scrolling or zoom
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  auto& p = *static_cast<Page*>(data);
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    // F3 toggles the gizmos once per press, as repeats are skipped, and still goes on to the
    // engine as an ordinary key.
    if (!e->repeat && std::string_view(e->code) == "F3") p.renderer->SetDrawGizmos(!p.renderer->drawGizmos());
    return p.input.KeyDown(e->code, e->repeat) ? EM_TRUE : EM_FALSE;
  }
  return p.input.KeyUp(e->code) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
  static_cast<Page*>(data)->Fit();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  static_cast<Page*>(data)->SetPaused(e->hidden != 0);
  return EM_FALSE;
}

// Losing focus releases held input but does not pause: a visible page without focus keeps running
// frames.
EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* data) {
  auto& p = *static_cast<Page*>(data);
  if (type == EMSCRIPTEN_EVENT_BLUR) p.input.ReleaseAll();
  p.engine.NotifyFocus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

const char* PageHide(int, const void*, void* data) {
  static_cast<Page*>(data)->SetPaused(true);
  // Null asks the browser for no leave-page confirmation.
  return nullptr;
}

}  // namespace

int RunInPage(const PageOptions& options, Engine& engine, const std::function<void()>& build) {
  auto page = std::make_unique<Page>(options, engine);
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.alpha = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  page->context = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
  // Emscripten reports failure as zero or a negative code. Both error returns come before any
  // callback is registered, so freeing the Page there leaves no pointer to it behind.
  if (page->context <= 0) {
    Log::Error("this browser offers no WebGL 2 on the canvas " + options.canvas, "web page");
    return 1;
  }
  // The context must be current before the GL queries below and before the renderer attaches.
  emscripten_webgl_make_context_current(page->context);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info(std::string(version ? version : "?") + " (" + (gpu ? gpu : "?") + ")", "web page");

  page->renderer = &engine.System<desktop::GlRenderer>();
  try {
    page->renderer->Attach();
  } catch (const std::exception& e) {
    Log::Error(e.what(), "web page");
    return 1;
  }
  page->renderer->SetDrawGizmos(options.gizmos);
  // Without Web Audio, Open returns null and the audio system keeps the sink it already had.
  if (auto sink = WebAudioSink::Open()) engine.System<AudioSystem>().SetSink(std::move(sink));
  page->Fit();
  engine.SetRendering(true);

  const char* canvas = options.canvas.c_str();
  Page* p = page.get();
  emscripten_set_mousedown_callback(canvas, p, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, p, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, p, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(canvas, p, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, p, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, p, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, p, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_TRUE, OnKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_FALSE, OnResize);
  emscripten_set_orientationchange_callback(p, EM_FALSE,
                                            [](int, const EmscriptenOrientationChangeEvent*, void* d) -> EM_BOOL {
                                              static_cast<Page*>(d)->Fit();
                                              return EM_FALSE;
                                            });
  emscripten_set_visibilitychange_callback(p, EM_FALSE, OnVisibility);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_FALSE, OnFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_FALSE, OnFocus);
  emscripten_set_beforeunload_callback(p, PageHide);
  brightfold_quiet_page();

  // The clock starts after build, so the time spent building is not counted in the first frame's
  // delta.
  if (build) build();
  page->last = emscripten_get_now();
  // Ownership is given up because this function returns while the callbacks and the loop go on
  // using the Page.
  g_page = page.release();
  // 0 frames per second: the browser's animation frames (the display's rate, none while hidden).
  emscripten_set_main_loop_arg([](void* d) { static_cast<Page*>(d)->Frame(); }, g_page, 0, EM_FALSE);
  return 0;
}

}  // namespace engine::web
