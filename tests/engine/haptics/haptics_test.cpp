// The haptics boundary: the shared sink survives engines, requests without a sink are dropped,
// the recording sink keeps the unscaled time of each request and the logging sink names the
// preset and its duration.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/haptics/haptics.h"
#include "engine/haptics/recording_haptics_sink.h"
#include "engine/log/log.h"

namespace {

using engine::HapticPreset;
using engine::Haptics;
using engine::RecordingHapticsSink;

// Sinks nest like scopes: inner replaces outer while its block runs, and leaving the block puts
// outer back. One engine is built and destroyed inside the block before the preset is played, so
// the test fails if an engine's lifetime clears or replaces the shared sink.
TEST(HapticsSink, TheInstalledSinkOutlivesEnginesAndIsPutBackAfterAScope) {
  auto outer = std::make_shared<RecordingHapticsSink>();
  engine::ScopedHapticsSink keepOuter(outer);
  {
    auto inner = std::make_shared<RecordingHapticsSink>();
    engine::ScopedHapticsSink keepInner(inner);
    { engine::Engine first; }
    engine::Engine second;
    Haptics::PlayPreset(HapticPreset::Success);
    EXPECT_EQ(Haptics::Sink(), inner.get());
    EXPECT_EQ(inner->Count(HapticPreset::Success), 1u);
  }
  EXPECT_EQ(Haptics::Sink(), outer.get());
  // The preset went to inner alone: a request reaches the installed sink, not the sinks of
  // enclosing scopes.
  EXPECT_TRUE(outer->haptics().empty());
  // The local shared_ptr still holds outer, so its list can be read after the sink is removed to
  // show that neither request reached it.
  Haptics::SetSink(nullptr);
  Haptics::PlayPreset(HapticPreset::MediumImpact);  // dropped, nothing to call
  Haptics::Vibrate();
  EXPECT_TRUE(outer->haptics().empty());
}

TEST(HapticsSink, TheRecordingSinkKeepsEachRequestWithTheUnscaledTime) {
  auto sink = std::make_shared<RecordingHapticsSink>();
  engine::ScopedHapticsSink keep(sink);
  engine::Engine e;
  // With a time scale of 0 only the unscaled clock advances: 30 steps of 1/60 s give the 0.5 s
  // expected below, while a sink that stored game time would report 0.
  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 30; ++i) e.Step(1.f / 60.f);
  Haptics::PlayPreset(HapticPreset::MediumImpact);
  Haptics::Vibrate();
  ASSERT_EQ(sink->haptics().size(), 2u);
  EXPECT_FALSE(sink->haptics()[0].plain);
  EXPECT_EQ(sink->haptics()[0].preset, HapticPreset::MediumImpact);
  EXPECT_NEAR(sink->haptics()[0].unscaledTime, 0.5, 1e-6);  // the game's time stood still meanwhile
  EXPECT_TRUE(sink->haptics()[1].plain);
  EXPECT_EQ(sink->PlainCount(), 1u);
  EXPECT_EQ(sink->Count(HapticPreset::MediumImpact), 1u);
  EXPECT_EQ(sink->Count(HapticPreset::Success), 0u);
}

TEST(HapticsSink, TheLoggingSinkNamesThePresetAndItsDuration) {
  // The log is shared, so it is emptied first; the checks below rely on entries 0 to 2 being the
  // three requests.
  engine::Log::Clear();
  engine::LoggingHapticsSink sink;
  sink.PlayPreset(HapticPreset::MediumImpact);
  sink.PlayPreset(HapticPreset::Success);
  sink.Vibrate();
  ASSERT_EQ(engine::Log::Entries().size(), 3u);
  EXPECT_EQ(engine::Log::Entries()[0].message, "Haptic: medium impact, 0.04 s");
  EXPECT_EQ(engine::Log::Entries()[1].message, "Haptic: success, 0.30 s");
  EXPECT_EQ(engine::Log::Entries()[2].message, "Haptic: plain vibration, 0.40 s");
  EXPECT_EQ(engine::Log::Entries()[0].level, engine::LogLevel::Info);
}

}  // namespace
