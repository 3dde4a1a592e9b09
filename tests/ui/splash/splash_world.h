#pragma once
// A fresh engine with the game scene's screen layer: the application broadcaster, a canvas with
// its manager and the splash with its cover graphic, loaded the way the program loads the scene
// (its objects, then the scene-loaded notification). Every RequestForceReset is recorded with the
// test clock and the cover's alpha at that moment.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/test_files.h"
#include "core/base/base.h"
#include "core/bootstrap/application_manager.h"
#include "core/bootstrap/core_content.h"
#include "core/events/events.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/graphic.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/object/layers.h"
#include "engine/object/scene_object.h"
#include "ui/canvas/canvas_manager.h"
#include "ui/splash/splash.h"
#include "ui/ui_content.h"

namespace splash_test {

struct Reset {
  double at;
  float coverAlpha;  // -1 without a cover graphic
};

class SplashWorld {
 public:
  static constexpr float kDt = 0.02f;

  SplashWorld() {
    current_ = this;
    Corvo::Core::ApplicationManagerLoader::EnsureTypeInitialized();
    Corvo::Events::RequestForceReset += Corvo::Handler(&OnRequestForceReset);
  }
  ~SplashWorld() { current_ = nullptr; }
  SplashWorld(const SplashWorld&) = delete;
  SplashWorld& operator=(const SplashWorld&) = delete;

  void LoadScene(bool withCover = true, float hideTime = 0.f) {
    const int ui = engine::Layers::NameToLayer("UI");
    engine.LoadScene("Game", [&] {
      auto* root = engine::SceneObject::CreateInactive("Canvas", nullptr, true);
      root->SetLayer(ui);
      root->Add<engine::Canvas>();
      root->Add<engine::CanvasScaling>();
      root->Add<Corvo::UI::CanvasManager>();
      auto* splashObject = engine::SceneObject::Create("Splash", root->transform(), true);
      splashObject->SetLayer(ui);
      splash = splashObject->Add<Brightfold::UI::Splash>();
      splash->fadeInTime = 0.3f;
      splash->additionalDelay = 0.2f;
      splash->fadeOutTime = 0.3f;
      splash->hideTime = hideTime;
      if (withCover) {
        auto* coverObject = engine::SceneObject::Create("Cover", splashObject->transform(), true);
        coverObject->SetLayer(ui);
        cover = coverObject->Add<engine::Image>();
        splash->background = coverObject->Add<Corvo::Core::Base>();
      }
      root->SetActive(true);
    });
  }

  // The same screen layer from a content template, instantiated into the loading scene.
  bool LoadSceneFromContent(engine::ContentDatabase& db) {
    Corvo::RegisterCoreContent();
    Brightfold::RegisterUiContent();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("brightfold-splash-" + test_files::RunId());
    std::filesystem::create_directories(dir);
    // The cover's Base is a CustomFadeAll, the framework's placeable Base.
    std::ofstream(dir / "screens.template.json") << R"({
  "name": "Screens", "rect": {}, "layer": "UI",
  "components": [ { "type": "Canvas" }, { "type": "CanvasScaling" }, { "type": "CanvasManager" } ],
  "children": [
    { "name": "Splash", "layer": "UI", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
      "components": [ { "type": "Splash", "fields": {
          "showTime": 0, "hideTime": 0, "fadeInTime": 0.25, "additionalDelay": 0.5, "fadeOutTime": 0.125,
          "background": { "ref": "Splash/Cover" } } } ],
      "children": [
        { "name": "Cover", "layer": "UI", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "Image", "fields": { "color": [0, 0, 0, 1] } }, { "type": "CustomFadeAll" } ] } ] } ]
})";
    const bool ok = db.Load(dir.string());
    std::filesystem::remove_all(dir);
    if (!ok) return false;
    engine.LoadScene("Game", [&] {
      engine::SceneObject* root = db.GetTemplate("screens")->Instantiate();
      splash = root->GetInChildren<Brightfold::UI::Splash>(true);
      cover = root->GetInChildren<engine::Image>(true);
    });
    return true;
  }

  void Frame() {
    clock += kDt;  // what happens inside the step carries the time at its end
    engine.Step(kDt);
  }
  void Run(double seconds) {
    for (double end = clock + seconds - 1e-9; clock < end;) Frame();
  }
  [[nodiscard]] float Alpha() const { return cover.Get() ? cover->color().a : -1.f; }

  engine::Engine engine;
  double clock = 0;
  std::vector<Reset> resets;
  Brightfold::UI::Splash* splash = nullptr;
  engine::Ref<engine::Image> cover;

 private:
  static void OnRequestForceReset() {
    if (current_) current_->resets.push_back({current_->clock, current_->Alpha()});
  }
  static inline SplashWorld* current_ = nullptr;
};

}  // namespace splash_test
