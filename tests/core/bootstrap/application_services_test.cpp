// The application broadcaster, the log manager's texts, the device and frame-rate utilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bootstrap/application_manager.h"
#include "core/events/events.h"
#include "core/services/corvo_device_managment.h"
#include "core/services/corvo_log_manager.h"
#include "core/services/target_frame_rate.h"
#include "engine/engine.h"

using Corvo::Events;
using Corvo::Handler;

namespace {

// The handlers below are free functions and have no object to keep state in, so they append to
// this shared list. SetUp empties it before each test, which lets a test compare the whole list
// and so check order and count together.
std::vector<std::string> g_raised;
void OnPaused() { g_raised.push_back("paused"); }
void OnResumed() { g_raised.push_back("resumed"); }
void OnSceneLoaded() { g_raised.push_back("scene"); }

class ApplicationServices : public ::testing::Test {
 protected:
  void SetUp() override {
    g_raised.clear();
    // The engine member is constructed before SetUp runs, so these subscriptions are made while an
    // engine exists.
    Events::ApplicationPaused += Handler(&OnPaused);
    Events::ApplicationResumed += Handler(&OnResumed);
    Events::SceneLoaded += Handler(&OnSceneLoaded);
  }
  engine::Engine engine;
};

// Losing focus and being paused are two notifications and each raises its own event; they are not
// merged into one. Two notifications out therefore give two "paused" entries, and two back give
// two "resumed" entries, in whichever order focus and pause arrive.
TEST_F(ApplicationServices, BackgroundAndBackRaiseOncePerNotification) {
  Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  engine.NotifyFocus(false);
  engine.NotifyPause(true);
  EXPECT_EQ(g_raised, (std::vector<std::string>{"paused", "paused"}));
  g_raised.clear();
  engine.NotifyPause(false);
  engine.NotifyFocus(true);
  EXPECT_EQ(g_raised, (std::vector<std::string>{"resumed", "resumed"}));
}

TEST_F(ApplicationServices, EverySceneLoadRaisesSceneLoadedAndTheManagerSurvives) {
  Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  engine.LoadScene("First");
  engine.LoadScene("Second");
  EXPECT_EQ(g_raised, (std::vector<std::string>{"scene", "scene"}));
  // The lookup comes after both loads, so finding the manager shows that it outlived them.
  auto* manager = engine.FindFirst<Corvo::Core::ApplicationManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->sceneObject()->name(), "ApplicationManager");
  EXPECT_TRUE(manager->sceneObject()->survivesSceneLoad());
}

// Each loader is asked twice but creates its object once, so exactly one component of each kind
// exists afterwards. The second call has to be harmless because start-up and direct callers may
// both ask.
TEST_F(ApplicationServices, LoadersRunOncePerEngineRun) {
  Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  Corvo::Core::CorvoLogManagerLoader::EnsureTypeInitialized();
  Corvo::Core::CorvoLogManagerLoader::EnsureTypeInitialized();
  EXPECT_EQ(engine.FindAll<Corvo::Core::ApplicationManager>().size(), 1u);
  ASSERT_EQ(engine.FindAll<Corvo::Utils::CorvoLogManager>().size(), 1u);
  auto* log = Corvo::Utils::CorvoLogManager::GetInstance();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->sceneObject()->name(), "CorvoLogManager");
  EXPECT_TRUE(log->sceneObject()->survivesSceneLoad());
  engine.LoadScene("Next");
  // Comparing the pointer, not just checking for null, rules out a replacement instance created
  // during the scene load.
  EXPECT_EQ(Corvo::Utils::CorvoLogManager::GetInstance(), log);
}

TEST(LogManagerTexts, WrapMessageAndCategoryNames) {
  using Corvo::Utils::CorvoLogManager;
  using Corvo::Utils::CorvoLogType;
  EXPECT_EQ(CorvoLogManager::WrapMessage(CorvoLogType::Analytics, "level_start"), "Corvo Log: Analytics\nlevel_start");
  // An empty message still keeps the line break after the category name.
  EXPECT_EQ(CorvoLogManager::WrapMessage(CorvoLogType::Events, ""), "Corvo Log: Events\n");
  const std::pair<CorvoLogType, const char*> names[] = {
      {CorvoLogType::Singleton, "Singleton"}, {CorvoLogType::Analytics, "Analytics"},
      {CorvoLogType::Monetization, "Monetization"}, {CorvoLogType::Events, "Events"}, {CorvoLogType::IAP, "IAP"}};
  // The loop index is compared with the enum value, so the table must stay in value order:
  // Singleton is 0 and IAP is 4. Reordering the enum breaks this test even if the names stay
  // right.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(static_cast<int>(names[i].first), i);
    EXPECT_EQ(Corvo::Utils::ToString(names[i].first), names[i].second);
  }
}

TEST(LogManagerTexts, LogOperationsAreSilent) {
  engine::Engine engine;
  auto* manager = engine::SceneObject::Create("log")->Add<Corvo::Utils::CorvoLogManager>();
  // Cleared after the manager is added, so that only the four Log calls below could leave an
  // entry. The development echo is not switched on here.
  engine::Log::Clear();
  using Corvo::Utils::CorvoLogType;
  Corvo::Utils::CorvoLogManager::Log(CorvoLogType::Events, "a");
  Corvo::Utils::CorvoLogManager::Log(CorvoLogType::Events, "a", manager);
  Corvo::Utils::CorvoLogManager::Log(CorvoLogType::Analytics, {{"level", 3}, {"name", std::string("x")}});
  Corvo::Utils::CorvoLogManager::Log(CorvoLogType::Analytics, "m", {{"level", 3}});
  EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST(DeviceUtilities, TabletIsAboveSevenTenths) {
  struct Case {
    int width, height;
    bool tablet;
  };
  // The results follow width divided by height against a strict limit of 0.7: 1080/1920 is 0.5625
  // and 1536/2048 is 0.75, while 700/1000 sits on the limit and is not a tablet but 701/1000 is.
  // The sides are not swapped for landscape, so 1920/1080, about 1.78, counts as a tablet.
  const Case cases[] = {{1080, 1920, false}, {1536, 2048, true}, {700, 1000, false}, {701, 1000, true}, {1920, 1080, true}};
  engine::Engine engine;
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    EXPECT_EQ(Corvo::Utils::CorvoDeviceManagment::IsTablet(), c.tablet) << c.width << "x" << c.height;
  }
}

TEST(DeviceUtilities, TargetFrameRateAppliesAtCreation) {
  engine::Engine engine;
  // Created inactive so that frameRate can still be changed from its default of 60 before
  // activation applies it.
  auto* go = engine::SceneObject::CreateInactive("fps");
  auto* fps = go->Add<Corvo::Utils::TargetFrameRate>();
  EXPECT_EQ(fps->frameRate, 60);
  fps->frameRate = 30;
  go->SetActive(true);
  EXPECT_EQ(engine.targetFrameRate(), 30);
  // On an active object the component applies its default at once, so the engine goes from 30 back
  // to 60.
  engine::SceneObject::Create("default")->Add<Corvo::Utils::TargetFrameRate>();
  EXPECT_EQ(engine.targetFrameRate(), 60);
}

}  // namespace
