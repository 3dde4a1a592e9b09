#pragma once
// AudioSystem: the engine system that advances every enabled AudioSource with the unscaled frame
// time and hands the sounding voices to the sink (silent by default; the platform installs a
// device). Nothing is allocated once warm.
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/loop/engine.h"
#include "engine/render/component_list.h"

namespace engine {

class AudioSource;

class AudioSystem final : public EngineSystem {
 public:
  AudioSystem();
  [[nodiscard]] int order() const override { return 200; }
  void FrameStep(float delta, float unscaledDelta) override;

  // The running engine's audio system (created on first use), or nullptr without an engine.
  [[nodiscard]] static AudioSystem* Current();

  // Takes ownership; nullptr restores the silent sink.
  void SetSink(std::unique_ptr<AudioMixerSink> sink);
  [[nodiscard]] AudioMixerSink& sink() { return *sink_; }
  [[nodiscard]] float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float v);
  // The voices handed to the sink this frame.
  [[nodiscard]] const std::vector<AudioVoice>& voices() const { return voices_; }

  ComponentList<AudioSource> sources;

  // Voice ids are unique for the life of the process.
  [[nodiscard]] static std::uint64_t NextVoiceId();

 private:
  std::unique_ptr<AudioMixerSink> sink_;
  std::vector<AudioVoice> voices_;
  float masterVolume_ = 1.f;
};

}  // namespace engine
