#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/log/log.h"

namespace {

// The mixer's rate when the browser has Web Audio, 0 when it has none. The context itself is made
// at the first user gesture (a context made before one starts suspended, and Chromium warns in the
// console on every load), at this rate, which the browser converts to the device's.
constexpr int kMixerRate = 48000;

EM_JS(int, brightfold_audio_available, (int rate), {
  return (window.AudioContext || window.webkitAudioContext) ? rate : 0;
});

// From the first user gesture on (a touch, click or key), a context at `rate` with a node that
// pulls `sink`: an AudioWorkletNode where the browser has audio worklets (secure pages), else a
// ScriptProcessorNode (deprecated, on the page's thread). A later gesture resumes a context the
// browser suspended. Module.brightfoldAudio.kind says which node plays ('none' before the gesture);
// .pulled and .peak count the frames mixed and their loudest sample, for the page's test.
EM_JS(void, brightfold_audio_start, (void* sink, int rate), {
  var Context = window.AudioContext || window.webkitAudioContext;
  var ctx = null;
  var audio = { ctx: null, node: null, kind: 'none', pulled: 0, peak: 0, unlock: null };
  // The audio worklet's processor, run on the browser's audio thread: plays the stereo chunks the
  // page's thread mixes (interleaved Float32Arrays sent over its port) and asks for more whenever
  // less than `queue` frames are queued or asked for, at least `step` frames at a time. Out of
  // chunks it plays silence. The worklet loads this function's text as its module.
  var processor = function () {
    class BrightfoldMixerOutput extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.queue = options.processorOptions.queue;
        this.step = options.processorOptions.step;
        this.chunks = [];
        this.offset = 0;
        this.queued = 0;
        this.asked = 0;
        this.port.onmessage = (e) => {
          this.chunks.push(e.data);
          this.queued += e.data.length / 2;
          this.asked = Math.max(0, this.asked - e.data.length / 2);
        };
        this.ask();
      }
      ask() {
        const want = this.queue - this.queued - this.asked;
        if (want < this.step) return;
        this.asked += want;
        this.port.postMessage(want);
      }
      process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || left;
        let i = 0;
        while (i < left.length && this.chunks.length > 0) {
          const chunk = this.chunks[0];
          while (i < left.length && this.offset < chunk.length) {
            left[i] = chunk[this.offset];
            right[i] = chunk[this.offset + 1];
            this.offset += 2;
            i++;
          }
          if (this.offset >= chunk.length) {
            this.chunks.shift();
            this.offset = 0;
          }
        }
        this.queued -= i;
        this.ask();
        return true;
      }
    }
    registerProcessor('brightfold-mixer-output', BrightfoldMixerOutput);
  };
  Module.brightfoldAudio = audio;
  // Mixes `frames` frames; returns them interleaved in the wasm heap (valid until the next pull).
  var pull = function (frames) {
    var at = Module._brightfold_audio_pull(sink, frames) >> 2;
    var samples = HEAPF32.subarray(at, at + 2 * frames);
    var peak = 0;
    for (var i = 0; i < samples.length; i++) peak = Math.max(peak, Math.abs(samples[i]));
    audio.pulled += frames;
    audio.peak = Math.max(audio.peak, peak);
    return samples;
  };
  var scriptProcessor = function () {
    var frames = 1024;
    var node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var samples = pull(frames);
      for (var i = 0; i < frames; i++) {
        left[i] = samples[2 * i];
        right[i] = samples[2 * i + 1];
      }
    };
    node.connect(ctx.destination);
    audio.node = node;
    audio.kind = 'script-processor';
  };
  var connect = function () {
    if (!ctx.audioWorklet || typeof AudioWorkletNode !== 'function') {
      scriptProcessor();
      return;
    }
    var source = '(' + processor.toString() + ')();';
    var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    ctx.audioWorklet.addModule(url).then(function () {
      URL.revokeObjectURL(url);
      if (Module.brightfoldAudio !== audio) return;  // closed meanwhile
      // About 64 ms queued at 48 kHz: the page's thread answers between its frames.
      var node = new AudioWorkletNode(ctx, 'brightfold-mixer-output', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: { queue: 3072, step: 1024 }
      });
      node.port.onmessage = function (e) {
        var chunk = pull(e.data | 0).slice();
        node.port.postMessage(chunk, [chunk.buffer]);
      };
      node.connect(ctx.destination);
      audio.node = node;
      audio.kind = 'worklet';
    }).catch(function (err) {
      URL.revokeObjectURL(url);
      if (Module.brightfoldAudio !== audio) return;
      console.info('Brightfold: no audio worklet (' + err + '); sound runs on a script processor');
      scriptProcessor();
    });
  };
  audio.unlock = function () {
    if (Module.brightfoldAudioHeld) return;
    // Only an event that activates the page may start sound (a touch's start does not, its end does).
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    if (!ctx) {
      try {
        ctx = new Context({ latencyHint: 'interactive', sampleRate: rate });
      } catch (err) {
        console.warn('Brightfold: this browser offers no sound at ' + rate + ' Hz (' + err + '); the game runs without sound');
        audio.events.forEach(function (type) { document.removeEventListener(type, audio.unlock, { capture: true }); });
        return;
      }
      audio.ctx = ctx;
      connect();
    }
    if (ctx.state === 'suspended') ctx.resume();
  };
  audio.events = ['touchend', 'pointerup', 'pointerdown', 'mousedown', 'keydown'];
  audio.events.forEach(function (type) {
    document.addEventListener(type, audio.unlock, { capture: true, passive: true });
  });
});

EM_JS(void, brightfold_audio_hold, (int held), {
  var audio = Module.brightfoldAudio;
  if (!audio) return;
  Module.brightfoldAudioHeld = !!held;
  if (!audio.ctx) return;
  if (held) audio.ctx.suspend();
  else audio.ctx.resume();
});

EM_JS(void, brightfold_audio_close, (), {
  var audio = Module.brightfoldAudio;
  if (!audio) return;
  if (audio.node) {
    if (audio.node.port) audio.node.port.onmessage = null;
    else audio.node.onaudioprocess = null;
    audio.node.disconnect();
  }
  if (audio.ctx) audio.ctx.close();
  audio.events.forEach(function (type) {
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
  const int rate = brightfold_audio_available(kMixerRate);
  if (rate <= 0) {
    Log::Warning("this browser has no Web Audio; the game runs without sound", "audio");
    return nullptr;
  }
  std::unique_ptr<WebAudioSink> sink(new WebAudioSink(rate));
  brightfold_audio_start(sink.get(), rate);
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
