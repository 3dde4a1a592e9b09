#pragma once
// The browser page's entry point: the game on a WebGL 2 canvas, stepped by the page's animation
// frames, with touch, mouse and keyboard input, Web Audio sound and the app-pause path on the
// page's visibility.
#include <functional>
#include <string>

#include "engine/loop/engine.h"

namespace engine::web {

struct PageOptions {
  std::string canvas = "#canvas";  // the canvas element (CSS selector)
  std::string stage = "#stage";    // the element whose box the canvas is fitted into
  float aspect = 9.f / 16.f;       // width / height of the picture; the rest of the stage is bars
  bool gizmos = false;
  // The drawing buffer has at most this many pixels per CSS pixel: a phone's ratio of 3 would
  // make the scene 2.25 times the pixels of ratio 2 for a picture the eye barely tells apart,
  // and the text drawn at 2 pixels per CSS pixel stays sharp.
  double maxPixelRatio = 2.0;
};

// Creates the WebGL 2 context, the renderer and the sound, turns rendering on, calls build() once
// and schedules the frame loop on the page's animation frames; returns at once (0), and the page
// goes on running the engine, which must outlive the call (it lives until the page closes).
// Returns 1 with an error logged when there is no WebGL 2.
//
// The canvas is the largest box of `aspect` inside the stage, centred, at the device pixel ratio
// capped at `maxPixelRatio` (resizes and rotations follow). The page turning hidden (visibilitychange, pagehide) pauses the
// application: the pause notification, input released, sound held, persistent files flushed;
// turning visible again resumes it without counting the hidden time as a frame.
int RunInPage(const PageOptions& options, Engine& engine, const std::function<void()>& build);

}  // namespace engine::web
