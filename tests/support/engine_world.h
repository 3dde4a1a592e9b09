#pragma once
// A fresh engine per test with the framework's start-up (settings registry, pools), on a
// preference store in a directory of the test's own (storeDir_); time advances only by Step, one
// frame being 1 / FramesPerSecond seconds (an integer parameter: clang 14, the wasm build's
// compiler, takes no float template arguments). Registering and loading content is the deriving
// fixture's part.
//
//   class ItemsWorld : public game_test::EngineWorld<60> {
//     static void SetUpTestSuite() { ...; ASSERT_TRUE(engine::Content::Load(dir)); }
//   };
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "support/test_files.h"
#include "core/bootstrap/auto_loader.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace game_test {

template <int FramesPerSecond>
class EngineWorld : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.f / static_cast<float>(FramesPerSecond);

 protected:
  void SetUp() override {
    storeDir_ = test_files::FreshTestDirectory("brightfold-store");
    engine::Prefs::Open((storeDir_ / "prefs.sqlite3").string());
    engine::Log::SetCapacity(1u << 18);
    engine::Log::Clear();
    engine_ = std::make_unique<engine::Engine>();
    Corvo::Core::AutoLoader::LoadAutoLoadableObjects();
  }

  void TearDown() override {
    engine_.reset();
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(storeDir_, ignored);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
  }
  // Whole frames covering `seconds` (rounded to the nearest frame).
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

  std::filesystem::path storeDir_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game_test
