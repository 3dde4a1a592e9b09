// The vibration switch and the manager's requests on a recording haptics sink: every rigid
// request, the rate-limited one (also while the game is paused), the success pattern, and
// nothing at all with the switch off.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "audio/vibration/vibration_manager.h"
#include "core/events/events.h"
#include "engine/haptics/recording_haptics_sink.h"
#include "engine/prefs/prefs.h"
#include "support/engine_world.h"

namespace {

using Corvo::Events;
using Corvo::Sound::VibrationManager;
using engine::HapticPreset;

class Vibration : public game_test::EngineWorld<100> {
 protected:
  void SetUp() override {
    EngineWorld::SetUp();
    auto* go = engine::SceneObject::Create("Managers");
    manager = go->Add<VibrationManager>();
  }
  // The unscaled times of the impacts recorded so far, from the first frame of the test.
  std::vector<double> ImpactTimes() const {
    std::vector<double> out;
    for (const engine::RecordedHaptic& h : sink->haptics())
      if (!h.plain && h.preset == HapticPreset::MediumImpact) out.push_back(h.unscaledTime);
    return out;
  }

  std::shared_ptr<engine::RecordingHapticsSink> sink = std::make_shared<engine::RecordingHapticsSink>();
  engine::ScopedHapticsSink installed{sink};
  VibrationManager* manager = nullptr;
};

TEST_F(Vibration, TheSwitchIsOnUntilStoredOffAndTogglingRaisesNothing) {
  EXPECT_TRUE(manager->IsVibrationEnabled());
  EXPECT_FALSE(engine::Prefs::Contains("vibro"));
  manager->ToogleVibration();
  EXPECT_EQ(engine::Prefs::GetInt("vibro", -1), 0);
  EXPECT_FALSE(manager->IsVibrationEnabled());
  manager->ToogleVibration();
  EXPECT_EQ(engine::Prefs::GetInt("vibro", -1), 1);
  engine::Prefs::SetInt("vibro", 3);  // anything but 1 is off
  EXPECT_FALSE(manager->IsVibrationEnabled());
  EXPECT_TRUE(sink->haptics().empty());
}

TEST_F(Vibration, EachRequestPlaysItsPresetWhileTheSwitchIsOn) {
  struct Case {
    bool on;
    std::size_t impacts, successes;
  };
  for (const Case& c : {Case{true, 2, 1}, Case{false, 0, 0}}) {
    SCOPED_TRACE(c.on ? "on" : "off");
    engine::Prefs::SetInt("vibro", c.on ? 1 : 0);
    sink->Clear();
    Events::RequestRigidVibration.Call();
    Events::RequestRigidVibration.Call();
    Events::GameSucceed.Call();
    EXPECT_EQ(sink->Count(HapticPreset::MediumImpact), c.impacts);
    EXPECT_EQ(sink->Count(HapticPreset::Success), c.successes);
  }
  manager->AndroidFix();
  EXPECT_EQ(sink->PlainCount(), 1u);
}

// Mend: the limit ran on scaled time, so with the game paused (time scale 0) it never opened
// again and every later impact was lost. It runs on unscaled time.
TEST_F(Vibration, TheRateLimitOpensAfterItsDelayOfRealTimeAlsoWhilePaused) {
  struct Case {
    const char* name;
    float timeScale;
    bool on;
  };
  for (const Case& c : {Case{"normal time", 1.f, true}, Case{"paused game", 0.f, true}, Case{"slow motion", 0.25f, true},
                        Case{"vibration off: the limit still runs", 1.f, false}}) {
    SCOPED_TRACE(c.name);
    Step(20);  // let a limit from the previous case open
    sink->Clear();
    engine::Prefs::SetInt("vibro", c.on ? 1 : 0);
    engine::Time::SetTimeScale(c.timeScale);
    const double start = engine::Time::unscaledTime();
    // Ten requests within 0.1 s, then one every frame until 0.31 s.
    std::vector<bool> availableAfterEach;
    for (int frame = 0; frame <= 31; ++frame) {
      Events::RequestContiniousRigidVibration.Call();
      availableAfterEach.push_back(manager->isContiniousRigidImpactAvailable);
      Step();
    }
    EXPECT_FALSE(availableAfterEach.front()) << "the first request closes the limit";
    std::vector<double> offsets;
    for (double t : ImpactTimes()) offsets.push_back(t - start);
    if (!c.on) {
      EXPECT_TRUE(offsets.empty());
      continue;
    }
    ASSERT_EQ(offsets.size(), 3u) << "impacts at 0, about 0.15 and about 0.30 s";
    EXPECT_NEAR(offsets[0], 0.0, 1e-9);
    EXPECT_NEAR(offsets[1], 0.15, 0.015);
    EXPECT_NEAR(offsets[2], 0.30, 0.03);
    engine::Time::SetTimeScale(1.f);
  }
}

}  // namespace
