// The fly on a place's first appearance: a place with no loaded record draws the camera to it on
// its first frame; a place restored from a save does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera_fly_request.h"
#include "core/events/events.h"
#include "core/extensions/prefs_x.h"
#include "engine/engine.h"
#include "engine/prefs/prefs.h"
#include "game/player/player_test_content.h"
#include "game/save/isaveable.h"
#include "game/save/save_manager.h"
#include "game/settings/prefs_keys.h"
#include "support/test_files.h"

using namespace engine;
using Brightfold::CameraFlyRequest;
using Corvo::Events;

namespace {

// The smallest saveable that will do: the callbacks are empty because the tests only care whether
// a record was loaded for its hash.
class Place : public Brightfold::ISaveable {
 public:
  void OnApplyLoadedData(const std::string&) override {}
  void OnNoLoadedDataFound() override {}
  std::string GetSaveData() override { return "{}"; }
};

// Collects the points the camera is asked to fly to, in order, in place of a real camera.
struct Flies {
  std::vector<Vector3> points;
  void OnRequestCameraFly(Vector3 p) { points.push_back(p); }
};

class FlyRequest : public player_test::ContentTest {
 protected:
  void SetUp() override {
    Log::Clear();
    Prefs::Open(dir.File("prefs.sqlite3"));
    Events::RequestCameraFly += Corvo::Handler(&flies, &Flies::OnRequestCameraFly);
  }
  // Closes the database before the temporary directory that holds its file is removed with the
  // fixture.
  void TearDown() override { Prefs::Close(); }
  // The stored records of the level, then the reset that loads them.
  void StoreAndLoad(const std::vector<std::string>& hashes) {
    // Hashes and data are parallel lists matched by index, so one "{}" is stored for each hash.
    Corvo::Utils::PrefsX::SetList<std::string>(Brightfold::PrefsKeys::SaveHashes, hashes);
    Corvo::Utils::PrefsX::SetList<std::string>(Brightfold::PrefsKeys::SaveData,
                                               std::vector<std::string>(hashes.size(), "{}"));
    // The manager of an earlier case is removed at once, so that a new one, with nothing loaded
    // yet, takes its place.
    if (auto* previous = Brightfold::SaveManager::GetInstance()) Object::DestroyNow(previous->sceneObject());
    SceneObject::Create("SaveManager")->Add<Brightfold::SaveManager>();
    // Raised last, because the manager has to exist and the lists have to be stored before the
    // reset makes it load them.
    Events::BeforeGenerationReset.Call();
  }
  // A place with save hash `hash` (full hash "." + hash) at `at`, and its fly request.
  void MakePlace(const std::string& hash, const Vector3& at) {
    // Inactive until the position, the hash and the link to the saveable are set, since the
    // request relies on all three on its first frame.
    auto* go = SceneObject::CreateInactive("Place");
    go->transform()->SetPosition(at);
    auto* place = go->Add<Place>();
    place->saveHash = hash;
    go->Add<CameraFlyRequest>()->saveable = place;
    go->SetActive(true);
  }

  Flies flies;
  Engine engine;
  test_files::TempDir dir;
};

TEST_F(FlyRequest, OnlyAPlaceWithoutALoadedRecordDrawsTheCameraOnItsFirstFrame) {
  struct Case {
    const char* name;
    std::vector<std::string> stored;
    bool flies;
  };
  // MakePlace("3") has the full hash ".3", so only the last row holds a record for it; ".4"
  // belongs to some other place.
  const Case cases[] = {
      {"nothing stored", {}, true},
      {"another place stored", {".4"}, true},
      {"this place stored", {".4", ".3"}, false},
  };
  // Places from earlier cases stay in the scene. They are past their first frame and add no
  // points, so the count of 1 belongs to the new place.
  for (const Case& c : cases) {
    StoreAndLoad(c.stored);
    flies.points.clear();
    MakePlace("3", {5, 0, -2});
    EXPECT_TRUE(flies.points.empty()) << c.name << ": raised at creation";
    engine.Step(0.02f);
    if (c.flies) {
      ASSERT_EQ(flies.points.size(), 1u) << c.name;
      EXPECT_TRUE(Vec3::Approximately(flies.points[0], {5, 0, -2})) << c.name;
    } else {
      EXPECT_TRUE(flies.points.empty()) << c.name;
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << c.name;
    // A second frame must leave the count unchanged: 1 stays 1 and 0 stays 0.
    engine.Step(0.02f);
    EXPECT_EQ(flies.points.size(), c.flies ? 1u : 0u) << c.name << ": only on the first frame";
  }
}

TEST_F(FlyRequest, WithoutASaveManagerThePlaceCountsAsNewAndWithoutASaveableNothingHappens) {
  MakePlace("3", {1, 2, 3});
  // Its saveable stays null, so it must neither raise a fly nor log an error; the single point
  // below is the place's.
  SceneObject::Create("Orphan")->Add<CameraFlyRequest>();
  engine.Step(0.02f);
  ASSERT_EQ(flies.points.size(), 1u);
  EXPECT_TRUE(Vec3::Approximately(flies.points[0], {1, 2, 3}));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

}  // namespace
