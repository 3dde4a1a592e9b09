#pragma once
// The headless game a test drives: a fresh engine, a temporary preference store, the project's
// content, the framework's start-up and the game scene; pointer input goes through the real
// canvas dispatch, time advances by frames, and every event raise is recorded in order.
//
//   class Cycle : public game_test::GameFixture {};
//   TEST_F(Cycle, FirstPressStartsPlay) {
//     StartRun();
//     Tap(JoystickCentre());
//     Step();
//     EXPECT_EQ(Count("GameStarted"), 1);
//   }
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_files.h"
#include "core/bootstrap/auto_loader.h"
#include "core/bootstrap/core_content.h"
#include "core/services/corvo_log_manager.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/game_content.h"
#include "game/level/generation_manager.h"
#include "game/settings/level.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/scene/game_scene.h"
#include "game/settings/game_settings.h"

namespace game_test {

class GameFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.f / 60.f;

 protected:
  // Registers the content types and loads the project's content once per test program.
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // A fresh store in a directory of this test's own; no run is started yet.
  void SetUp() override;
  void TearDown() override;

  // A run: a fresh engine on the current store, the start-up, the game scene (which starts the
  // first reset). EndRun quits and destroys the engine, as closing the game does.
  void StartRun(std::uint64_t seed = 1);
  void EndRun();
  [[nodiscard]] bool Running() const { return engine_ != nullptr; }
  [[nodiscard]] engine::Engine& Engine() { return *engine_; }

  // Time.
  void Step(int frames = 1);
  void StepSeconds(float seconds);
  // Steps until `done` holds (checked after each frame); false when `maxSeconds` pass first.
  bool StepUntil(const std::function<bool()>& done, float maxSeconds);

  // Pointer input in screen pixels (bottom-left origin), taken by the dispatch in the next frame.
  void Press(const engine::Vector2& at);
  void MoveTo(const engine::Vector2& to);
  void Release();
  // A press and a release at one point, one frame apart.
  void Tap(const engine::Vector2& at);
  [[nodiscard]] engine::Vector2 JoystickCentre() const;
  // Walks the character to `target` (on the ground plane) by dragging the joystick, as a player
  // does, and lets go within `radius` of it; false when `maxSeconds` pass first.
  bool WalkTo(const engine::Vector3& target, float maxSeconds = 10.f, float radius = 0.3f);
  [[nodiscard]] const engine::Vector2& PointerPosition() const { return pointer_; }

  // Scene queries.
  [[nodiscard]] engine::SceneObject* Find(std::string_view path) const;  // a path from a scene root
  [[nodiscard]] engine::Transform* CharacterTransform() const;
  [[nodiscard]] engine::SceneObject* SpawnedLevel() const;
  // Pays the level's "FinishPlot" in full at once, without coins (the paying itself is the
  // purchase tests' part): the plot turns into the finish, which unlocks it.
  void BuyFinish();

  // The store.
  [[nodiscard]] static std::string StoredText(std::string_view key);
  [[nodiscard]] static int StoredInt(std::string_view key, int fallback = 0);
  [[nodiscard]] static bool Stored(std::string_view key);
  [[nodiscard]] const std::filesystem::path& StorePath() const { return storePath_; }

  // Raised events, in raise order: the event's name, then its arguments as the event log writes
  // them ("RequestCameraFly (1.00, 2.00, 3.00)").
  [[nodiscard]] std::vector<std::string> Raised() const;
  // Only the names, only those in `names` when given.
  [[nodiscard]] std::vector<std::string> RaisedNames(const std::vector<std::string>& names = {}) const;
  [[nodiscard]] int Count(std::string_view name) const;
  void ClearRaised();

  std::filesystem::path dir_;
  std::filesystem::path storePath_;
  std::unique_ptr<engine::Engine> engine_;
  engine::Vector2 pointer_{0, 0};
  bool pressed_ = false;
  std::size_t raisedFrom_ = 0;  // log entries before this one belong to earlier checks
};

// ---- implementation ----------------------------------------------------------------------

inline void GameFixture::SetUpTestSuite() {
  static bool registered = false;
  if (!registered) {
    Corvo::RegisterCoreContent();
    Brightfold::RegisterGameContent();
    registered = true;
  }
  ASSERT_TRUE(engine::Content::Load(BRIGHTFOLD_CONTENT_DIR)) << engine::Content::Database().errors().ToString();
}

inline void GameFixture::TearDownTestSuite() { engine::Content::Unload(); }

inline void GameFixture::SetUp() {
  dir_ = test_files::FreshTestDirectory("brightfold-game");
  storePath_ = dir_ / "prefs.sqlite3";
  engine::Prefs::Open(storePath_.string());
  engine::Log::SetCapacity(1u << 20);
  engine::Log::Clear();
}

inline void GameFixture::TearDown() {
  EndRun();
  engine::Prefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

inline void GameFixture::StartRun(std::uint64_t seed) {
  EndRun();
  engine::EngineConfig cfg;
  cfg.seed = seed;
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::Log::Clear();
  raisedFrom_ = 0;
  pressed_ = false;
  Corvo::Core::AutoLoader::LoadAutoLoadableObjects();
  // Every raise reaches the log manager before its handlers run; the echo writes it to the engine
  // log, which is where the fixture reads the raises back in order.
  Corvo::Utils::CorvoLogManager::SetDevelopmentEcho(true);
  ASSERT_TRUE(Brightfold::LoadGameScene()) << "the game scene did not build";
}

inline void GameFixture::EndRun() {
  if (!engine_) return;
  engine_->NotifyQuit();
  engine_.reset();
}

inline void GameFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
}

inline void GameFixture::StepSeconds(float seconds) {
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  Step(frames);
}

inline bool GameFixture::StepUntil(const std::function<bool()>& done, float maxSeconds) {
  const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) {
    Step();
    if (done()) return true;
  }
  return false;
}

inline void GameFixture::Press(const engine::Vector2& at) {
  pointer_ = at;
  pressed_ = true;
  engine::Input::QueuePointerMove(at);
  engine::Input::QueuePointerDown(at);
}

inline void GameFixture::MoveTo(const engine::Vector2& to) {
  pointer_ = to;
  engine::Input::QueuePointerMove(to);
}

inline void GameFixture::Release() {
  pressed_ = false;
  engine::Input::QueuePointerUp(pointer_);
}

inline void GameFixture::Tap(const engine::Vector2& at) {
  Press(at);
  Step();
  Release();
}

inline engine::SceneObject* GameFixture::Find(std::string_view path) const {
  const std::string p(path);
  const auto slash = p.find('/');
  const std::string rootName = p.substr(0, slash);
  engine::SceneObject* root = engine_->activeScene().FindRoot(rootName);
  if (!root || slash == std::string::npos) return root;
  engine::Transform* t = root->transform()->Find(p.substr(slash + 1));
  return t ? t->sceneObject() : nullptr;
}

inline engine::Vector2 GameFixture::JoystickCentre() const {
  engine::RectTransform* r = Brightfold::JoystickArea();
  if (!r) {
    ADD_FAILURE() << "the game scene has no Game/Canvas/Joystick rectangle";
    return {0, 0};
  }
  return Brightfold::ScreenCentre(*r);
}

inline bool GameFixture::WalkTo(const engine::Vector3& target, float maxSeconds, float radius) {
  const engine::Vector2 centre = JoystickCentre();
  Press(centre);
  Step();
  const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
  const float turn = Brightfold::GameSettings::Get().characterSettings.additionalForwardRotation;
  for (int i = 0; i < frames; ++i) {
    engine::Vector3 to = target - CharacterTransform()->position();
    to.y = 0.f;
    if (engine::Vec3::Magnitude(to) < radius) {
      Release();
      Step();
      return true;
    }
    // The character turns the stick by additionalForwardRotation; close by, a shorter push slows
    // it down so that it stops on the spot.
    const engine::Vector3 stick = engine::Quat::AngleAxis(-turn, engine::Vec3::up) * engine::Vec3::Normalized(to);
    const float reach = engine::Vec3::Magnitude(to) > 1.5f ? 400.f : 120.f;
    MoveTo(centre + engine::Vector2(stick.x, stick.z) * reach);
    Step();
  }
  Release();
  Step();
  return false;
}

inline engine::Transform* GameFixture::CharacterTransform() const {
  auto* manager = Brightfold::PlayerManager::GetInstance();
  auto* character = manager ? manager->GetCharacter() : nullptr;
  return character ? character->transform() : nullptr;
}

inline engine::SceneObject* GameFixture::SpawnedLevel() const {
  auto* generation = Brightfold::GenerationManager::GetInstance();
  auto* level = generation ? generation->GetSpawnedLevel() : nullptr;
  return level ? level->sceneObject() : nullptr;
}

inline void GameFixture::BuyFinish() {
  engine::SceneObject* level = SpawnedLevel();
  engine::Transform* plot = level ? level->transform()->Find("FinishPlot") : nullptr;
  ASSERT_NE(plot, nullptr) << "the level has no FinishPlot";
  auto* place = plot->sceneObject()->Get<Brightfold::PurchasablePlace>();
  ASSERT_NE(place, nullptr);
  place->Purchase(place->GetLeftPriceAmount());
}

inline std::string GameFixture::StoredText(std::string_view key) { return engine::Prefs::GetString(key); }
inline int GameFixture::StoredInt(std::string_view key, int fallback) { return engine::Prefs::GetInt(key, fallback); }
inline bool GameFixture::Stored(std::string_view key) { return engine::Prefs::Contains(key); }

inline std::vector<std::string> GameFixture::Raised() const {
  static constexpr std::string_view kPrefix = "Corvo Log: Events\n";
  std::vector<std::string> out;
  const auto& entries = engine::Log::Entries();
  for (std::size_t i = raisedFrom_; i < entries.size(); ++i)
    if (entries[i].message.starts_with(kPrefix)) out.push_back(entries[i].message.substr(kPrefix.size()));
  return out;
}

inline std::vector<std::string> GameFixture::RaisedNames(const std::vector<std::string>& names) const {
  std::vector<std::string> out;
  for (const std::string& line : Raised()) {
    std::string name = line.substr(0, line.find(' '));
    if (names.empty() || std::find(names.begin(), names.end(), name) != names.end()) out.push_back(std::move(name));
  }
  return out;
}

inline int GameFixture::Count(std::string_view name) const {
  int n = 0;
  for (const std::string& raised : RaisedNames())
    if (raised == name) ++n;
  return n;
}

inline void GameFixture::ClearRaised() { raisedFrom_ = engine::Log::Entries().size(); }

}  // namespace game_test
