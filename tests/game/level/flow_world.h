#pragma once
// A small headless world for the level cycle and saving: a content directory written by the test
// (settings and N tiny level templates), a temporary preference store, a fresh engine and the
// scene-long managers, plus a recorder of the raised events in order.
//
//   FlowWorld world({.levels = 3, .loopFrom = 2});
//   world.Start();            // engine + managers
//   world.Reset();            // RequestForceReset, as the splash raises it
//   world.Step(10);
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "core/bootstrap/core_content.h"
#include "core/events/events.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/prefs/prefs.h"
#include "game/level/game_manager.h"
#include "game/level/generation_manager.h"
#include "game/level/ground_color_manager.h"
#include "game/level/level_content.h"
#include "game/level/level_finish.h"
#include "game/level/levels_manager.h"
#include "game/save/isaveable.h"
#include "game/save/save_content.h"
#include "game/save/save_manager.h"
#include "game/settings/game_layers.h"
#include "game/settings/settings_content.h"

namespace flow_test {

// A saveable whose record is a text the test sets; it remembers what it was given back.
class RecordSaveable : public Brightfold::ISaveable {
 public:
  std::string record;
  std::string applied;
  int noDataCount = 0;

  void OnApplyLoadedData(const std::string& data) override { applied = data; }
  void OnNoLoadedDataFound() override { ++noDataCount; }
  std::string GetSaveData() override { return record; }

  static void Fields(engine::FieldVisitor& v, RecordSaveable& self) { v("record", self.record); }
};

// Counts its own frame hooks, with the level it belongs to.
class FrameProbe : public Corvo::Core::Base {
 public:
  static inline std::vector<std::string> calls;
  void OnFrame() override { calls.push_back(sceneObject()->parent() ? sceneObject()->parent()->name() : "?"); }
};

// Records the raised events of the level cycle, in order.
class EventRecorder : public Corvo::Core::Base {
 public:
  static inline std::vector<std::string> events;
#define FLOW_RECORD(name) \
  void On##name() { events.push_back(#name); }
  FLOW_RECORD(BeforeDataReinitializationReset)
  FLOW_RECORD(RequestLevelIncrease)
  FLOW_RECORD(BeforeGenerationReset)
  FLOW_RECORD(Generation)
  FLOW_RECORD(AfterGenerationPreReset)
  FLOW_RECORD(AfterGenerationReset)
  FLOW_RECORD(AfterGenerationPostReset)
  FLOW_RECORD(GameStarted)
  FLOW_RECORD(GameSucceed)
  FLOW_RECORD(PlayerUnlockedFinish)
  FLOW_RECORD(ResetAvailable)
  FLOW_RECORD(RequestReset)
  FLOW_RECORD(RequestSplash)
  FLOW_RECORD(RequestTemporarySave)
#undef FLOW_RECORD
  void OnCreate() override {
    using Corvo::Events;
    using Corvo::Handler;
    // Subscribed before the managers, so within a phase the recorder runs after them.
    Events::BeforeDataReinitializationReset += Handler(this, &EventRecorder::OnBeforeDataReinitializationReset);
    Events::RequestLevelIncrease += Handler(this, &EventRecorder::OnRequestLevelIncrease);
    Events::BeforeGenerationReset += Handler(this, &EventRecorder::OnBeforeGenerationReset);
    Events::Generation += Handler(this, &EventRecorder::OnGeneration);
    Events::AfterGenerationPreReset += Handler(this, &EventRecorder::OnAfterGenerationPreReset);
    Events::AfterGenerationReset += Handler(this, &EventRecorder::OnAfterGenerationReset);
    Events::AfterGenerationPostReset += Handler(this, &EventRecorder::OnAfterGenerationPostReset);
    Events::GameStarted += Handler(this, &EventRecorder::OnGameStarted);
    Events::GameSucceed += Handler(this, &EventRecorder::OnGameSucceed);
    Events::PlayerUnlockedFinish += Handler(this, &EventRecorder::OnPlayerUnlockedFinish);
    Events::ResetAvailable += Handler(this, &EventRecorder::OnResetAvailable);
    Events::RequestReset += Handler(this, &EventRecorder::OnRequestReset);
    Events::RequestSplash += Handler(this, &EventRecorder::OnRequestSplash);
    Events::RequestTemporarySave += Handler(this, &EventRecorder::OnRequestTemporarySave);
  }
  static int Count(const std::string& name) {
    int n = 0;
    for (const auto& e : events) n += e == name;
    return n;
  }
};

inline void RegisterTestTypes() {
  Corvo::RegisterCoreContent();
  Brightfold::RegisterSettingsContent();
  Brightfold::RegisterLevelContent();
  Brightfold::RegisterSaveContent();
  engine::ContentRegistry::RegisterComponent<RecordSaveable>("RecordSaveable", "ISaveable");
  engine::ContentRegistry::RegisterComponent<FrameProbe>("FrameProbe", "Base");
}

struct FlowOptions {
  int levels = 3;
  int loopFrom = 2;
  float saveDelay = 1.f;
  int paletteSize = 3;
};

using test_files::TempDir;

// Level i (from 0): root "Level<i>" with a Level, an inactive "Finish" (LevelFinish), a "Probe"
// saveable with hash "0" whose record is {"level":i}, and a "Ticker" frame probe.
inline std::string LevelTemplate(int i) {
  return R"({"name": "Level)" + std::to_string(i) + R"(", "components": [{"type": "Level", "fields": {"price": 10}}],
  "children": [
    {"name": "Finish", "active": false, "components": [{"type": "LevelFinish"}]},
    {"name": "Probe", "components": [{"type": "RecordSaveable", "fields": {"saveHash": "0", "record": "{\"level\":)" +
         std::to_string(i) + R"(}"}}]},
    {"name": "Ticker", "components": [{"type": "FrameProbe"}]}
  ]})";
}

inline void WriteContent(const TempDir& dir, const FlowOptions& o) {
  std::string levels;
  for (int i = 0; i < o.levels; ++i) {
    dir.Write("levels/level" + std::to_string(i) + ".template.json", LevelTemplate(i));
    levels += (i ? ", \"level" : "\"level") + std::to_string(i) + "\"";
  }
  dir.Write("settings/game.asset.json", R"({"type": "GameSettings", "fields": {
    "characterSettings": {"speed": 5, "walkToFinishSpeed": 2},
    "saveSettings": {"saveDelay": )" + std::to_string(o.saveDelay) + R"(},
    "levelSettings": {"loopLevelsFromLevel": )" + std::to_string(o.loopFrom) + R"(, "levels": [)" + levels + "]}}}");
  std::string colors;
  for (int i = 0; i < o.paletteSize; ++i)
    colors += std::string(i ? ", " : "") + "{\"main\": [" + std::to_string(0.1f * static_cast<float>(i + 1)) +
              ", 0, 0, 1], \"shadow\": [0, " + std::to_string(0.1f * static_cast<float>(i + 1)) + ", 0, 1]}";
  dir.Write("settings/colors.asset.json",
            R"({"type": "ColorSettings", "fields": {"material": "groundmat", "colors": [)" + colors + "]}}");
  dir.Write("materials/groundmat.material.json", R"({"colors": {"_Color": "#FFFFFF", "_ShadowColor": "#808080"}})");
}

class FlowWorld {
 public:
  explicit FlowWorld(FlowOptions options = {}) : options_(options) {
    RegisterTestTypes();
    Brightfold::ApplyGameLayers();
    WriteContent(content_, options_);
    loaded_ = engine::Content::Load(content_.path().string());
    prefsPath_ = (store_.path() / "prefs.sqlite3").string();
    engine::Prefs::Open(prefsPath_);
    EventRecorder::events.clear();
    FrameProbe::calls.clear();
  }
  ~FlowWorld() {
    engine_.reset();
    engine::Prefs::Close();
    engine::Content::Unload();
  }

  [[nodiscard]] bool loaded() const { return loaded_; }
  [[nodiscard]] std::string errors() const { return engine::Content::Database().errors().ToString(); }

  // A fresh engine with the recorder and the managers (the scene's creation).
  void Start() {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine::Log::Clear();
    EventRecorder::events.clear();
    engine::SceneObject::Create("Recorder")->Add<EventRecorder>();
    managers = engine::SceneObject::Create("Managers");
    gameManager = managers->Add<Brightfold::GameManager>();
    levelsManager = managers->Add<Brightfold::LevelsManager>();
    generationManager = managers->Add<Brightfold::GenerationManager>();
    saveManager = managers->Add<Brightfold::SaveManager>();
  }
  // Closing the program: the engine goes, the store stays on disk.
  void Stop() {
    engine_.reset();
    engine::Prefs::Close();
    engine::Prefs::Open(prefsPath_);
  }

  void Reset() { Corvo::Events::RequestForceReset.Call(); }
  void Step(int frames = 1, float dt = 0.02f) { engine_->Run(frames, dt); }

  // The level object now in the scene, or nullptr.
  [[nodiscard]] engine::SceneObject* LevelObject() const {
    Brightfold::Level* l = generationManager ? generationManager->GetSpawnedLevel() : nullptr;
    return l ? l->sceneObject() : nullptr;
  }
  [[nodiscard]] RecordSaveable* Probe() const {
    engine::SceneObject* level = LevelObject();
    return level ? level->GetInChildren<RecordSaveable>(true) : nullptr;
  }
  // Activating the finish is the unlock.
  void UnlockFinish() const {
    for (const auto& child : LevelObject()->children())
      if (child->name() == "Finish") child->SetActive(true);
  }

  [[nodiscard]] engine::Engine& engine() { return *engine_; }

  engine::SceneObject* managers = nullptr;
  Brightfold::GameManager* gameManager = nullptr;
  Brightfold::LevelsManager* levelsManager = nullptr;
  Brightfold::GenerationManager* generationManager = nullptr;
  Brightfold::SaveManager* saveManager = nullptr;

 private:
  FlowOptions options_;
  TempDir content_;
  TempDir store_;
  std::string prefsPath_;
  bool loaded_ = false;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace flow_test
