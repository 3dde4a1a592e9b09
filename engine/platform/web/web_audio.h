#pragma once
// WebAudioSink: the engine's audio sink (a MixerSink, at 48 kHz) on the page's Web Audio context. An
// audio worklet plays what the mixer mixes on the page's thread, asking for each chunk over its
// port (a script processor node pulls the mixer instead where the browser has no audio worklets:
// pages not served over HTTPS or from localhost, older browsers). Browsers keep sound off until the
// player touches the page, so the context is made at the first touch, click or key (and resumed by
// a later one if the browser suspends it). Pausing (the page hidden) suspends the context as well
// as the mixer.
#include <memory>
#include <vector>

#include "engine/platform/desktop/mixer_sink.h"

namespace engine::web {

class WebAudioSink final : public desktop::MixerSink {
 public:
  // nullptr, with one warning logged, when the browser has no Web Audio.
  [[nodiscard]] static std::unique_ptr<WebAudioSink> Open();
  ~WebAudioSink() override;
  WebAudioSink(const WebAudioSink&) = delete;
  WebAudioSink& operator=(const WebAudioSink&) = delete;

  void SetPaused(bool paused);
  // Mixes `frames` stereo frames into the sink's buffer and returns it (called by the node).
  float* Pull(int frames);

 private:
  explicit WebAudioSink(int rate);
  std::vector<float> buffer_;
};

}  // namespace engine::web
