#pragma once
// An audio device for tests: installed into the running engine's audio system, it keeps every
// voice the system hands over, and notes each voice's start (the first frame it sounds) with the
// clip's name and the engine's unscaled time.
//
//   RecordingMixer& mixer = RecordingMixer::Install();
//   ...step...
//   EXPECT_EQ(mixer.StartsOf("click"), 1);
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/loop/time.h"

namespace game_test {

class RecordingMixer final : public engine::AudioMixerSink {
 public:
  struct Start {
    std::string clip;
    double unscaledTime;
  };

  // Installs a fresh recorder into the running engine's audio system (which owns it).
  static RecordingMixer& Install() {
    auto mixer = std::make_unique<RecordingMixer>();
    RecordingMixer& ref = *mixer;
    engine::AudioSystem::Current()->SetSink(std::move(mixer));
    return ref;
  }

  void SubmitVoices(const engine::AudioVoice* voices, std::size_t count) override {
    current_.assign(voices, voices + count);
    for (const engine::AudioVoice& v : current_)
      if (v.clip && seen_.insert(v.id).second) starts_.push_back({v.clip->name(), engine::Time::unscaledTime()});
  }

  [[nodiscard]] const std::vector<Start>& starts() const { return starts_; }
  [[nodiscard]] int StartsOf(std::string_view clip) const {
    int n = 0;
    for (const Start& s : starts_)
      if (s.clip == clip) ++n;
    return n;
  }
  // The voice of that clip sounding in the last frame, or nullptr.
  [[nodiscard]] const engine::AudioVoice* Sounding(std::string_view clip) const {
    for (const engine::AudioVoice& v : current_)
      if (v.clip && v.clip->name() == clip && !v.paused) return &v;
    return nullptr;
  }
  void ClearStarts() { starts_.clear(); }

 private:
  std::vector<engine::AudioVoice> current_;
  std::set<std::uint64_t> seen_;
  std::vector<Start> starts_;
};

}  // namespace game_test
