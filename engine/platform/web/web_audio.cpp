#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/log/log.h"

namespace {

// Creates the page's audio context; returns its sample rate, 0 when there is no Web Audio.
EM_JS(int, brightfold_audio_context, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  Module.brightfoldAudioContext = new Context({ latencyHint: 'interactive' });
  return Module.brightfoldAudioContext.sampleRate | 0;
});

// Connects the node that pulls `sink` to the context's output.
EM_JS(void, brightfold_audio_start, (void* sink), {
  var ctx = Module.brightfoldAudioContext;
  var frames = 1024;
  var node = ctx.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = function (e) {
    var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
    var ptr = Module._brightfold_audio_pull(sink, frames) >> 2;
    for (var i = 0; i < frames; i++) {
      left[i] = HEAPF32[ptr + 2 * i];
      right[i] = HEAPF32[ptr + 2 * i + 1];
    }
  };
  node.connect(ctx.destination);
  // Browsers start sound only from a user gesture: the first one resumes the context.
  var unlock = function () {
    if (ctx.state !== 'suspended' || Module.brightfoldAudioHeld) return;
    ctx.resume();
  };
  ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlock, { capture: true, passive: true });
  });
  Module.brightfoldAudio = { ctx: ctx, node: node, unlock: unlock };
});

EM_JS(void, brightfold_audio_hold, (int held), {
  var audio = Module.brightfoldAudio;
  if (!audio) return;
  Module.brightfoldAudioHeld = !!held;
  if (held) audio.ctx.suspend();
  else audio.ctx.resume();
});

EM_JS(void, brightfold_audio_close, (), {
  var audio = Module.brightfoldAudio;
  if (!audio) return;
  audio.node.disconnect();
  audio.ctx.close();
  ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (type) {
    document.removeEventListener(type, audio.unlock, { capture: true });
  });
  Module.brightfoldAudio = null;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* brightfold_audio_pull(engine::web::WebAudioSink* sink, int frames) {
  return sink->Pull(frames);
}

namespace engine::web {

WebAudioSink::WebAudioSink(int rate) : MixerSink(rate, 2) {}

std::unique_ptr<WebAudioSink> WebAudioSink::Open() {
  const int rate = brightfold_audio_context();
  if (rate <= 0) {
    Log::Warning("this browser has no Web Audio; the game runs without sound", "audio");
    return nullptr;
  }
  std::unique_ptr<WebAudioSink> sink(new WebAudioSink(rate));
  brightfold_audio_start(sink.get());
  return sink;
}

WebAudioSink::~WebAudioSink() { brightfold_audio_close(); }

void WebAudioSink::SetPaused(bool paused) {
  MixerSink::SetPaused(paused);
  brightfold_audio_hold(paused ? 1 : 0);
}

float* WebAudioSink::Pull(int frames) {
  buffer_.resize(static_cast<std::size_t>(frames) * 2);
  mixer_.Mix(buffer_.data(), frames);
  return buffer_.data();
}

}  // namespace engine::web
