// Startup: the order of the auto-loadable services, one-time initialisers, the settings registry
// and the tweening set-up, over a small packaged content set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bootstrap/application_manager.h"
#include "core/bootstrap/auto_loader.h"
#include "core/bootstrap/core_content.h"
#include "core/bootstrap/scriptable_manager.h"
#include "core/bootstrap/tween_manager.h"
#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "core/services/corvo_log_manager.h"
#include "core/services/corvo_log_type_scriptable.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/tween/tweens.h"

using Corvo::Core::AutoLoader;
using Corvo::Scriptable::IAutoLoadableScriptable;
using Corvo::Scriptable::ScriptableManager;

namespace {

class TestGameSettings : public IAutoLoadableScriptable {
 public:
  float speed = 0.f;
  // Ties the field name "speed" to the member, which is how the packaged value gets into the
  // object.
  static void Fields(engine::FieldVisitor& v, TestGameSettings& self) { v("speed", self.speed); }
};
class TestColorSettings : public IAutoLoadableScriptable {};
class TestCameraSettings : public IAutoLoadableScriptable {};
// Registered like the others, but no asset of this type is packaged; asking for it must raise an
// error.
class TestMissingSettings : public IAutoLoadableScriptable {};
class TestPooled : public Corvo::Pool::PoolableElement {};

class Bootstrap : public ::testing::Test {
 protected:
  // Types are registered before the content set is loaded, and both happen once for the whole
  // suite. The engine is a fixture member instead, so every test starts with a new one while
  // sharing the same content.
  static void SetUpTestSuite() {
    Corvo::RegisterCoreContent();
    using engine::ContentRegistry;
    ContentRegistry::RegisterSettings<TestGameSettings>("TestGameSettings", "IAutoLoadableScriptable");
    ContentRegistry::RegisterSettings<TestColorSettings>("TestColorSettings", "IAutoLoadableScriptable");
    ContentRegistry::RegisterSettings<TestCameraSettings>("TestCameraSettings", "IAutoLoadableScriptable");
    ContentRegistry::RegisterSettings<TestMissingSettings>("TestMissingSettings", "IAutoLoadableScriptable");
    ContentRegistry::RegisterComponent<TestPooled>("TestPooled", "PoolableElement");
    // The path is joined by literal concatenation, so BRIGHTFOLD_TEST_DATA must expand to a string
    // literal. On failure the content errors are printed with the assertion.
    ASSERT_TRUE(engine::Content::Load(BRIGHTFOLD_TEST_DATA "/core/bootstrap"))
        << engine::Content::Database().errors().ToString();
  }
  static void TearDownTestSuite() { engine::Content::Unload(); }
  void SetUp() override { engine::Log::Clear(); }
  engine::Engine engine;
};

// The list of services is compared as a whole, so adding, removing or moving an entry means
// updating this expectation too.
TEST_F(Bootstrap, ServicesComeUpInTheirStartUpOrder) {
  std::vector<std::string> names;
  for (const auto& e : AutoLoader::AutoLoadables()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ScriptableManager", "PoolsManager", "ApplicationManagerLoader",
                                             "CorvoLogManagerLoader", "TweenManager"}));
  // Nothing may be initialised merely because the list was read; the entries turn true only after
  // the load call below.
  for (const auto& e : AutoLoader::AutoLoadables()) EXPECT_FALSE(e.isInitialized()) << e.name;

  AutoLoader::LoadAutoLoadableObjects();
  for (const auto& e : AutoLoader::AutoLoadables()) EXPECT_TRUE(e.isInitialized()) << e.name;
  // TestMissingSettings is registered but has no asset, so it does not add to this count.
  EXPECT_EQ(ScriptableManager::Count(), 3u);
  EXPECT_NE(Corvo::Pool::PoolsManager::FindPool<TestPooled>(), nullptr);
  ASSERT_NE(engine.FindFirst<Corvo::Core::ApplicationManager>(), nullptr);
  auto* log = Corvo::Utils::CorvoLogManager::GetInstance();
  ASSERT_NE(log, nullptr);
  // Must hold before the next line reads through settings, hence ASSERT rather than EXPECT.
  ASSERT_TRUE(log->settings);
  // The vectors are compared element by element, so the order Events, Analytics matters as well as
  // the content.
  EXPECT_EQ(log->settings->logTypes,
            (std::vector<Corvo::Utils::CorvoLogType>{Corvo::Utils::CorvoLogType::Events, Corvo::Utils::CorvoLogType::Analytics}));
  // SetUp cleared the log, so a complete start-up must not write a single line.
  EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(Bootstrap, TweeningSetUp) {
  AutoLoader::LoadAutoLoadableObjects();
  EXPECT_FALSE(engine::Tweens::recycling());
  EXPECT_FALSE(engine::Tweens::safeMode());
  EXPECT_EQ(engine::Tweens::logLevel(), engine::LogLevel::Error);
  EXPECT_EQ(engine::Tweens::tweenCapacity(), 500);
  EXPECT_EQ(engine::Tweens::sequenceCapacity(), 100);
  EXPECT_EQ(engine::Tweens::defaultEase(), engine::Ease::Linear);
  EXPECT_EQ(engine::Tweens::defaultUpdateKind(), engine::UpdateKind::Normal);
  EXPECT_FALSE(engine::Tweens::defaultIndependentUpdate());
  // The fixture subscribes nothing itself, so the one subscriber on each event was added by the
  // start-up.
  EXPECT_EQ(Corvo::Events::ApplicationResumed.SubscriberCount(), 1u);
  EXPECT_EQ(Corvo::Events::ApplicationPaused.SubscriberCount(), 1u);
}

// Some initialisers run here before the loader does, as happens when other code touches a service
// early. The loader must then skip them, and a second full load must change nothing: a repeated
// run would show up as a second subscriber or a second manager object.
TEST_F(Bootstrap, InitialisersThatAlreadyRanAreNotRunAgain) {
  Corvo::Core::TweenManager::EnsureTypeInitialized();
  Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  (void)ScriptableManager::GetSettingsAsset<TestGameSettings>();
  AutoLoader::LoadAutoLoadableObjects();
  AutoLoader::LoadAutoLoadableObjects();
  EXPECT_EQ(Corvo::Events::ApplicationResumed.SubscriberCount(), 1u);
  // Adding an equal handler twice makes the event log an error containing these words, so their
  // absence shows that no initialiser subscribed again.
  EXPECT_FALSE(engine::Log::Contains("duplicate subscription"));
  EXPECT_EQ(engine.FindAll<Corvo::Core::ApplicationManager>().size(), 1u);
  EXPECT_EQ(engine.FindAll<Corvo::Utils::CorvoLogManager>().size(), 1u);
}

TEST_F(Bootstrap, SettingsAssetIsTheSameObjectAcrossCallsAndSceneLoads) {
  AutoLoader::LoadAutoLoadableObjects();
  TestGameSettings* game = ScriptableManager::GetSettingsAsset<TestGameSettings>();
  ASSERT_NE(game, nullptr);
  // The member's own default is 0, so 4.5 can only have come from the packaged content.
  EXPECT_FLOAT_EQ(game->speed, 4.5f);
  // Comparing addresses shows that both ways of asking return the same object rather than a copy.
  EXPECT_EQ(game, &engine::Content::GetSettings<TestGameSettings>());
  for (int i = 0; i < 3; ++i) {
    engine.LoadScene("Scene" + std::to_string(i));
    // The pointer must stay valid and unchanged over scene loads, so callers may keep it.
    EXPECT_EQ(ScriptableManager::GetSettingsAsset<TestGameSettings>(), game);
  }
  // The two types are unrelated classes, so both pointers are converted to their common base to be
  // comparable.
  EXPECT_NE(static_cast<IAutoLoadableScriptable*>(ScriptableManager::GetSettingsAsset<TestColorSettings>()),
            static_cast<IAutoLoadableScriptable*>(game));
}

TEST_F(Bootstrap, AskingForAnUnpackagedTypeNamesIt) {
  // Written as try and catch instead of EXPECT_THROW because the text is examined too: it has to
  // name the type that was asked for. ADD_FAILURE is reached only when nothing was thrown.
  try {
    (void)ScriptableManager::GetSettingsAsset<TestMissingSettings>();
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentMissing& e) {
    EXPECT_NE(std::string(e.what()).find("TestMissingSettings"), std::string::npos) << e.what();
  }
}

// Uses no fixture, because the test needs two engines one after the other. The inner scope
// destroys the first before the second is built.
TEST(BootstrapReset, FreshEngineRunsTheInitialisersAgain) {
  {
    engine::Engine first;
    Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  }
  engine::Engine second;
  // Checked before the next call, since that call would set the state to true again. The
  // initialised mark therefore belongs to one engine's run and not to the process.
  EXPECT_FALSE(Corvo::Core::ApplicationManagerLoader::IsTypeInitialized());
  Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
  EXPECT_EQ(second.FindAll<Corvo::Core::ApplicationManager>().size(), 1u);
}

}  // namespace
