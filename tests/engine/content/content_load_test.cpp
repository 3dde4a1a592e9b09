// Loading a content directory: settings assets with every kind of field, queries by type, and
// the engine's asset files.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/audio/audio_clip.h"
#include "engine/canvas/font.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/animation_clip.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

using namespace engine;
using namespace content_test;

namespace {

// Loads the "basic" directory into a database of its own for each test that uses this fixture, so
// nothing one test does to it reaches another. Those tests look assets up by type, name or path
// and mostly compare addresses, because a reference must lead to the very object the database
// holds. The tests below without the fixture write small scratch directories instead, to control
// the exact text being read. The last one goes through the process-wide Content, which has to be
// unloaded again at the end.
class ContentLoad : public ::testing::Test {
 protected:
  // The types come first, because Load looks up the type names in the files among the registered
  // ones. A fatal failure here makes the framework skip the test body, so no test runs on a
  // half-loaded database.
  void SetUp() override {
    RegisterTestTypes();
    ASSERT_TRUE(db.Load(DataDir("basic"))) << db.errors().ToString();
  }
  ContentDatabase db;
};

TEST_F(ContentLoad, SettingsAssetReadsEveryKindOfField) {
  auto& s = db.GetSettings<SampleSettings>();
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, -7);
  EXPECT_FLOAT_EQ(s.ratio, 0.5f);
  // The comparison allows only a few units in the last place of a double. A value that had passed
  // through a float would read 0.10000000149 and fail.
  EXPECT_DOUBLE_EQ(s.precise, 0.1);
  EXPECT_EQ(s.label, "hello");
  EXPECT_EQ(s.kind, Kind::Video);
  EXPECT_EQ(s.ease, Ease::OutBack);
  EXPECT_TRUE(Vec2::Approximately(s.offset, Vector2(1, 2)));
  EXPECT_TRUE(Vec3::Approximately(s.spot, Vector3(1, 2, 3)));
  // Euler angles and an x, y, z, w quaternion of the same turn read as the same rotation.
  EXPECT_TRUE(Quat::Approximately(s.turnEuler, Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(Quat::Approximately(s.turnQuat, s.turnEuler));
  EXPECT_EQ(s.tint, Color(0.25f, 0.5f, 0.75f, 1.f));
  EXPECT_NEAR(s.hexTint.r, 1.f, 1e-6);
  // A hex colour gives one byte per channel, divided by 255: an alpha byte of 128 becomes about
  // 0.50196, not 0.5.
  EXPECT_NEAR(s.hexTint.a, 128.f / 255.f, 1e-6);
  // The size checks on lists are ASSERTs, so a short list ends the test before an index goes out
  // of range.
  ASSERT_EQ(s.levels.size(), 2u);
  EXPECT_EQ(s.levels[0].Get(), db.GetTemplate("a_forest"));
  EXPECT_EQ(s.levels[1].Get(), db.GetTemplate("b_desert"));
  ASSERT_EQ(s.corners.size(), 3u);
  EXPECT_TRUE(Vec2::Approximately(s.corners[2], Vector2(1, 1)));
  EXPECT_EQ(s.weights, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(s.toggles, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0].name, "battery");
  EXPECT_EQ(s.entries[0].kind, Kind::Battery);
  EXPECT_EQ(s.entries[0].price, 3);
  EXPECT_EQ(s.entries[0].icon.Get(), db.Get<Sprite>("dot"));
  // An entry without an icon is still read; its reference is simply empty.
  EXPECT_FALSE(s.entries[1].icon);
  EXPECT_EQ(s.primary.price, 9);
  EXPECT_EQ(s.material.Get(), db.Get<Material>("dotted"));
  // Comparing addresses works because asking for the same primitive again gives the same mesh.
  EXPECT_EQ(s.mesh.Get(), Mesh::Primitive("cube"));
  EXPECT_EQ(s.other.Get(), &db.GetSettings<OtherSettings>());
  EXPECT_EQ(s.small, 0) << "a field the file does not give keeps its default";
  EXPECT_EQ(s.name(), "sample");
  EXPECT_EQ(s.sourcePath(), "settings/sample.asset.json");
}

TEST_F(ContentLoad, SettingsAreFoundByTypeAndAMissingOneNamesTheType) {
  // Equal addresses mean that both calls return the one stored object, not a copy made per call.
  EXPECT_EQ(&db.GetSettings<OtherSettings>(), &db.GetSettings<OtherSettings>());
  EXPECT_EQ(&db.GetSettings("OtherSettings"), &db.GetSettings<OtherSettings>());
  // Asking by the base type gathers settings of the types derived from it.
  EXPECT_EQ(db.FindAllSettings<SettingsAsset>().size(), 2u);

  // An empty directory is valid content. A missing settings asset shows only when it is asked for:
  // TryGetSettings gives null, GetSettings throws.
  ScratchContent empty;
  ContentDatabase none;
  ASSERT_TRUE(none.Load(empty.dir()));
  EXPECT_EQ(none.TryGetSettings<OtherSettings>(), nullptr);
  try {
    (void)none.GetSettings<OtherSettings>();
    // FAIL returns from the test and throws nothing, so the handler below cannot swallow it. A try
    // block is used because the message is checked as well as the type.
    FAIL() << "expected ContentMissing";
  } catch (const ContentMissing& e) {
    EXPECT_NE(std::string(e.what()).find("OtherSettings"), std::string::npos) << e.what();
  }
}

TEST_F(ContentLoad, TemplatesByRootTypeFindDerivedRootsInPathOrder) {
  // Comparing whole lists of paths checks the order and the number of templates together with
  // their identity.
  auto names = [](const std::vector<Template*>& list) {
    std::vector<std::string> out;
    for (Template* t : list) out.push_back(t->relativePath());
    return out;
  };
  // ForestLevel and DesertLevel derive from LevelBase; the variant's root is an instance of the
  // forest template and so carries a ForestLevel too. The rock has no level.
  EXPECT_EQ(names(db.TemplatesWithRoot<LevelBase>()),
            (std::vector<std::string>{"levels/a_forest.template.json", "levels/b_desert.template.json",
                                      "levels/c_forest_night.template.json"}));
  EXPECT_EQ(names(db.TemplatesWithRoot("DesertLevel")), (std::vector<std::string>{"levels/b_desert.template.json"}));
  // Only the root counts: the car has Spinners below its root, not on it.
  EXPECT_EQ(names(db.TemplatesWithRoot<Spinner>()),
            (std::vector<std::string>{"props/rock.template.json", "vehicles/probe.template.json", "vehicles/wheel.template.json"}));
  // The base type is enough to reach the component, though the root carries the derived one.
  EXPECT_EQ(db.GetTemplate("c_forest_night")->RootComponentOf<LevelBase>()->name, "ForestLevel");
}

TEST_F(ContentLoad, MaterialReadsShaderColoursFloatsAndTextureSlots) {
  // The lookup name is the file name without its ".material.json" ending, as the path at the end
  // of this test shows.
  Material* m = db.Get<Material>("dotted");
  ASSERT_NE(m, nullptr);
  Texture* dot = db.Get<Texture>("dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(m->shaderName(), "Unlit");
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_EQ(m->GetColor("_Color"), Color(1, 0.5f, 0.25f, 1));
  EXPECT_NEAR(m->GetColor("_Tint").a, 128.f / 255.f, 1e-6);
  EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.25f);
  EXPECT_EQ(m->mainTexture(), dot);
  // Offset and scale belong to the material's texture slot; the shared texture itself stays as
  // loaded.
  EXPECT_TRUE(Vec2::Approximately(m->mainTextureOffset(), Vector2(0.5f, 0)));
  EXPECT_TRUE(Vec2::Approximately(m->mainTextureScale(), Vector2(2, 3)));
  EXPECT_EQ(m->GetTexture("_Detail"), dot) << "a texture named by its path";
  // The picture is both a texture and a sprite of the whole texture.
  EXPECT_EQ(dot->width(), 4);
  // Picture bytes are divided by 255 too, so a red byte of 250 reads as about 0.98.
  EXPECT_EQ(dot->GetPixel(1, 1), Color(250 / 255.f, 200 / 255.f, 40 / 255.f, 1));
  EXPECT_EQ(dot->GetPixel(0, 0).a, 0.f);
  EXPECT_EQ(db.Get<Sprite>("dot")->texture(), dot);
  EXPECT_EQ(db.FindAsset("material", "materials/dotted.material.json"), m);
}

TEST(ContentFiles, SoundsFontsAndAnimationClipsLoad) {
  ScratchContent c;
  // The files land at the top of the scratch directory under the names they are looked up by:
  // ui.ttf is found as "ui".
  std::filesystem::copy_file(std::string(BRIGHTFOLD_CONTENT_DIR) + "/sounds/click.wav", c.path() / "click.wav");
  std::filesystem::copy_file(BRIGHTFOLD_FONT_PATH, c.path() / "ui.ttf");
  c.Write("wave.anim.json", R"({"loop": true, "curves": [
      {"path": "Arm", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]}]})");
  ContentDatabase db;
  ASSERT_TRUE(db.Load(c.dir())) << db.errors().ToString();
  AudioClip* click = db.Get<AudioClip>("click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->frequency(), 22050);
  EXPECT_EQ(click->channels(), 1);
  Font* font = db.Get<Font>("ui");
  ASSERT_NE(font, nullptr);
  // The exact width depends on the font file, so only a positive one is required.
  EXPECT_GT(font->MeasureWidth("Brightfold", 32), 0.f);
  AnimationClip* wave = db.Get<AnimationClip>("wave");
  ASSERT_NE(wave, nullptr);
  EXPECT_TRUE(wave->isLooping());
  // The length is the time of the last key, here 2.
  EXPECT_FLOAT_EQ(wave->length(), 2.f);
  ASSERT_EQ(wave->curves().size(), 1u);
  EXPECT_EQ(wave->curves()[0].path, "Arm");
  // Time 1 is halfway between the keys at 0 and 2, so the turn of 90 degrees stands at 45.
  EXPECT_TRUE(Vec3::Approximately(wave->curves()[0].Evaluate(1.f), Vector3(0, 45, 0)));
  // The pair is searched for, so neither the order of the kinds nor other kinds in the list
  // matter.
  auto counts = db.Counts();
  EXPECT_NE(std::find(counts.begin(), counts.end(), std::pair<std::string, std::size_t>{"audio", 1}), counts.end());
}

// A square pyramid without normals (recalculated), with uv and colours, found by name and path
// and placeable by a mesh field.
TEST(ContentFiles, MeshFileGivesItsCountsBoundsAndNormals) {
  RegisterTestTypes();
  ScratchContent c;
  // The colours mix hex strings with arrays of three and four numbers, so one list covers every
  // form. Of the six triangles the first two make the base and the other four the sides.
  c.Write("models/pyramid.mesh.json", R"({
      "vertices": [[-1, 0, -1], [1, 0, -1], [1, 0, 1], [-1, 0, 1], [0, 2, 0]],
      "uv": [[0, 0], [1, 0], [1, 1], [0, 1], [0.5, 0.5]],
      "colors": ["#FF0000", "#00FF00", "#0000FF", [1, 1, 1], [0.5, 0.5, 0.5, 0.25]],
      "triangles": [0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0]})");
  // The field names the mesh by its path without the ending, while the lookup below uses the bare
  // name; both must give the same object.
  c.Write("s.asset.json", R"({"type": "SampleSettings", "fields": {"mesh": "models/pyramid"}})");
  ContentDatabase db;
  ASSERT_TRUE(db.Load(c.dir())) << db.errors().ToString();
  Mesh* mesh = db.Get<Mesh>("pyramid");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(db.GetSettings<SampleSettings>().mesh.Get(), mesh);
  EXPECT_EQ(mesh->vertexCount(), 5u);
  // Six triangles of three indices make 18. The vertex count stays 5 because the faces share their
  // corners.
  EXPECT_EQ(mesh->triangles().size(), 18u);
  EXPECT_TRUE(Vec3::Approximately(mesh->bounds().min(), Vector3(-1, 0, -1)));
  EXPECT_TRUE(Vec3::Approximately(mesh->bounds().max(), Vector3(1, 2, 1)));
  ASSERT_EQ(mesh->normals().size(), 5u);
  // The base triangles face down, so the base corners lean down; the apex, shared by the four
  // sides only, points straight up.
  EXPECT_LT(mesh->normals()[0].y, 0.f);
  // Side 0, 4, 1 has the cross product (0, 2, -4), and the other sides are the same turned by
  // quarter turns. Their sideways parts cancel and (0, 8, 0) is left, which normalizes to straight
  // up.
  EXPECT_TRUE(Vec3::Approximately(mesh->normals()[4], Vector3(0, 1, 0)));
  // A hex colour without an alpha part is opaque.
  EXPECT_EQ(mesh->colors()[2], Color(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(mesh->colors()[4].a, 0.25f);
  EXPECT_TRUE(Vec2::Approximately(mesh->uv()[4], Vector2(0.5f, 0.5f)));
}

TEST(ContentProcessWide, LoadReplacesTheContentAndLogsEveryError) {
  RegisterTestTypes();
  // The log is shared by the process, so it is emptied first; otherwise messages of earlier tests
  // could satisfy the checks below.
  Log::Clear();
  ASSERT_TRUE(Content::Load(DataDir("basic")));
  EXPECT_EQ(Content::GetSettings<OtherSettings>().value, 4.f);
  EXPECT_EQ(Content::TemplatesWithRoot<LevelBase>().size(), 3u);

  // Each of the two files has one error, so finding both in the log shows that loading goes on
  // after the first.
  ScratchContent c;
  c.Write("a.asset.json", R"({"type": "OtherSettings", "fields": {"value": -1}})");
  c.Write("b.template.json", R"({"components": [{"type": "Nope"}]})");
  EXPECT_FALSE(Content::Load(c.dir()));
  EXPECT_TRUE(Log::Contains("a.asset.json: /fields/value: value must not be negative"));
  EXPECT_TRUE(Log::Contains("b.template.json: /components/0/type: unknown component type 'Nope'"));
  // A failed load has still replaced the old content: the three levels found before are gone.
  EXPECT_EQ(Content::TemplatesWithRoot<LevelBase>().size(), 0u);
  // After unloading, Database throws while TryGetSettings gives null, so the lenient lookup works
  // even with nothing loaded.
  Content::Unload();
  EXPECT_FALSE(Content::IsLoaded());
  EXPECT_THROW((void)Content::Database(), ContentMissing);
  EXPECT_EQ(Content::TryGetSettings<OtherSettings>(), nullptr);
}

}  // namespace
