// The content validator on the project's own content and on a broken copy of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content_fixture.h"
#include "engine/content/content.h"
#include "engine/content/validate.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

using namespace engine;
using namespace content_test;

namespace {

// The parts of the project's content that use only the engine's own types (the framework, the
// game and the desktop demo add content whose types their own programs register).
void CopyEngineContent(const ScratchContent& c) {
  // The tests work on a copy, so the one that breaks files never touches the project's own.
  const std::filesystem::path src(BRIGHTFOLD_CONTENT_DIR);
  for (const char* dir : {"materials", "sprites", "sounds", "animations"})
    std::filesystem::copy(src / dir, c.path() / dir, std::filesystem::copy_options::recursive);
  // Unlike the recursive copy above, copy_file creates no directories, so this one must exist
  // first.
  std::filesystem::create_directories(c.path() / "demo");
  for (const char* file : {"demo/demo_scene.template.json", "demo/crate.template.json"})
    std::filesystem::copy_file(src / file, c.path() / file);
}

// Counts line ends, so text after the last one is not counted: "a\nb\n" gives 2, "a\nb" gives 1.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// No registration callback is passed, so the content must load with the engine's own types alone.
TEST(Validate, EngineContentOfTheProjectPassesAndReportsWhatItLoaded) {
  ScratchContent c;
  CopyEngineContent(c);
  std::ostringstream out, err;
  // The error text is printed with a failure, since the return value alone would not tell which
  // file was refused.
  EXPECT_EQ(RunValidate(c.dir(), out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("no errors"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  template: "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  material: "), std::string::npos) << out.str();
  // The expected number is counted from the folder, so adding a sound does not break the test.
  // This iterator does not descend into subfolders although the copy does, so the numbers agree as
  // long as the sounds lie directly in that folder.
  int sounds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BRIGHTFOLD_CONTENT_DIR) + "/sounds"))
    sounds += entry.path().extension() == ".wav";
  // The line end is part of the search, so an expected 1 cannot match a printed 1 followed by more
  // digits.
  EXPECT_NE(out.str().find("  audio: " + std::to_string(sounds) + "\n"), std::string::npos) << out.str();
}

TEST(Validate, TheDemoSceneInstantiatesWithItsAssets) {
  ScratchContent c;
  CopyEngineContent(c);
  ContentDatabase db;
  // This loads directly, not through RunValidate, because the test needs the database afterwards
  // to instantiate from and compare with.
  ASSERT_TRUE(db.Load(c.dir())) << db.errors().ToString();
  Engine engine;
  SceneObject* demo = db.GetTemplate("demo_scene")->Instantiate();
  Transform* ground = demo->transform()->Find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* renderer = ground->Get<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // A material and a texture are both called "ground"; the type given to Get keeps them apart.
  EXPECT_EQ(renderer->sharedMaterial(), db.Get<Material>("ground"));
  EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), db.Get<Texture>("ground"));
  EXPECT_EQ(db.Get<Texture>("ground")->filterMode(), FilterMode::Trilinear) << "the material's filter reaches the picture";
  EXPECT_EQ(ground->Get<MeshFilter>()->sharedMesh(), Mesh::Primitive("plane"));
  EXPECT_FALSE(renderer->castShadows());
  EXPECT_EQ(ground->Get<BoxCollider>()->size(), Vector3(10, 0.1f, 10));

  // Engine components read through their accessors: enums, colours, flag lists, nested states.
  auto* camera = demo->transform()->Find("Main Camera")->Get<Camera>();
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 50.f);
  EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->sceneObject()->tag(), "MainCamera");
  auto* sun = demo->transform()->Find("Sun")->Get<Light>();
  EXPECT_EQ(sun->type(), LightType::Directional);
  EXPECT_EQ(sun->shadows(), LightShadows::Soft);
  auto* crateA = demo->transform()->Find("Crate A")->Get<Rigidbody>();
  auto* crateB = demo->transform()->Find("Crate B")->Get<Rigidbody>();
  // Both crates are instances of one template. Crate A at 2 shows that the override giving Crate B
  // its 5 stays with that instance.
  EXPECT_FLOAT_EQ(crateA->mass(), 2.f);
  EXPECT_FLOAT_EQ(crateB->mass(), 5.f) << "the override of the second instance";
  EXPECT_EQ(crateA->constraints(), RigidbodyConstraints::FreezeRotationY);
  EXPECT_TRUE(demo->transform()->Find("Coin")->Get<Animator>()->HasState("Bob"));
  EXPECT_EQ(demo->transform()->Find("Click")->Get<AudioSource>()->clip(), db.Get<AudioClip>("click"));
  // Ten steps of 1/60 second, about 0.17 seconds in all, so errors that appear only while the
  // scene runs are counted too.
  engine.Run(10, 1.f / 60.f);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// Six faults of different kinds go into one copy, and a single run has to report them all.
TEST(Validate, BrokenCopyListsEveryErrorAndFails) {
  ScratchContent c;
  CopyEngineContent(c);
  // Changes only the first occurrence of the text. The ASSERT leaves this lambda alone, not the
  // test, so after a missing text the test goes on and its later checks fail as well.
  auto replace = [&](const std::string& rel, const std::string& from, const std::string& to) {
    std::ifstream in(c.path() / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << rel << " has no " << from;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the new text is on disk before
    // the next edit or the validator reads it.
    std::ofstream(c.path() / rel, std::ios::trunc) << text;
  };
  replace("demo/demo_scene.template.json", "\"fieldOfView\": 50", "\"fieldOfView\": \"wide\"");
  replace("demo/demo_scene.template.json", "\"materials\": [\"ground\"]", "\"materials\": [\"grund\"]");
  // The scene uses this crate twice, yet the wrong type counts once, in the crate's own file.
  replace("demo/crate.template.json", "\"type\": \"BoxCollider\"", "\"type\": \"BoxColider\"");
  replace("materials/ground.material.json", "\"texture\": \"ground\"", "\"texture\": \"groundd\"");
  // This edit reads the file again and so keeps the one before it. Both faults sit in one texture
  // slot, which shows that a wrong texture name does not keep the filter from being checked.
  replace("materials/ground.material.json", "\"filter\": \"Trilinear\"", "\"filter\": \"Smooth\"");
  std::ofstream(c.path() / "sprites/broken.png") << "not a picture";

  std::ostringstream out, err;
  // The result is 1 for any failure, not the number of errors.
  EXPECT_EQ(RunValidate(c.dir(), out, err), 1);
  const std::string e = err.str();
  // Each expected line gives the file, the place inside it and the reason. Places count from 0, so
  // /children/0/components/0 is the first component of the first child.
  EXPECT_NE(e.find("demo_scene.template.json: /children/0/components/0/fields/fieldOfView: expected number, got string"),
            std::string::npos) << e;
  EXPECT_NE(e.find("demo_scene.template.json: /children/2/components/1/fields/materials/0: no material named 'grund'"),
            std::string::npos) << e;
  EXPECT_NE(e.find("crate.template.json: /components/2/type: unknown component type 'BoxColider'"), std::string::npos) << e;
  EXPECT_NE(e.find("ground.material.json: /textures/_MainTex/texture: no texture named 'groundd'"), std::string::npos) << e;
  EXPECT_NE(e.find("ground.material.json: /textures/_MainTex/filter: expected a filter mode (\"Point\", \"Bilinear\" or "
                   "\"Trilinear\")"),
            std::string::npos) << e;
  EXPECT_NE(e.find("sprites/broken.png: not a PNG file"), std::string::npos) << e;
  // Six error lines and the summary line; nothing printed as success.
  EXPECT_EQ(CountLines(e), 7) << e;
  EXPECT_NE(e.find("6 errors"), std::string::npos) << e;
  // Success text goes to the other stream, which must stay empty on failure, even though some of
  // the files were fine.
  EXPECT_EQ(out.str(), "");
}

TEST(Validate, GameTypesComeFromTheRegistrationCallback) {
  ScratchContent c;
  c.Write("game.asset.json", R"({"type": "OtherSettings", "fields": {"value": 1}})");
  // The flag proves that the callback itself ran, separately from the settings type being known.
  bool called = false;
  std::ostringstream out, err;
  EXPECT_EQ(RunValidate(c.dir(), out, err, [&] {
              called = true;
              RegisterTestTypes();
            }),
            0)
      << err.str();
  EXPECT_TRUE(called);
  EXPECT_NE(out.str().find("settings: 1"), std::string::npos) << out.str();
}

TEST(Validate, MissingDirectoryFails) {
  std::ostringstream out, err;
  // A missing directory is an error with the same result as broken content, unlike an empty
  // directory, which loads.
  EXPECT_EQ(RunValidate("/nonexistent/brightfold-content", out, err), 1);
  EXPECT_NE(err.str().find("/nonexistent/brightfold-content: content directory does not exist"), std::string::npos) << err.str();
}

}  // namespace
