#pragma once
// SdlAudioSink: the engine's audio sink (a MixerSink) on an SDL sound device, which mixes on its
// own thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/desktop/mixer_sink.h"

namespace engine::desktop {

class SdlAudioSink final : public MixerSink {
 public:
  // Opens the default output; nullptr, with one warning logged, when there is no sound device
  // (the engine then keeps its silent sink and the game runs without sound).
  [[nodiscard]] static std::unique_ptr<SdlAudioSink> Open();
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  // The voice bookkeeping without a device, for tests: the mixer is then pulled by hand.
  [[nodiscard]] static std::unique_ptr<SdlAudioSink> WithoutDevice(int rate = 48000, int channels = 2);

 private:
  SdlAudioSink(int rate, int channels);
  static void Callback(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;
  bool subsystem_ = false;
};

}  // namespace engine::desktop
