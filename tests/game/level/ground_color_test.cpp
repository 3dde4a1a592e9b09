// Ground colours: the palette entry of each level, the material left as found, an empty palette.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "game/level/flow_world.h"
#include "game/settings/prefs_keys.h"

namespace {

using Brightfold::GroundColorManager;
using flow_test::FlowWorld;

// Drives the ground colour manager against the material loaded from the test content and reads the
// result back from that material. The helper sets the material while the object is inactive, so
// the manager has it on activation; tests read the colours to compare with before calling it. One
// test raises AfterGenerationReset by hand for chosen stored levels, the other runs a whole reset
// with no palette.
GroundColorManager* AddGroundColors(engine::Material* material) {
  engine::SceneObject* o = engine::SceneObject::CreateInactive("GroundColors");
  auto* manager = o->Add<GroundColorManager>();
  manager->groundMaterial = material;
  o->SetActive(true);
  return manager;
}

TEST(GroundColors, EachLevelTakesItsPaletteEntryAndTheMaterialIsLeftAsFound) {
  FlowWorld world({.levels = 3, .paletteSize = 3});
  ASSERT_TRUE(world.loaded()) << world.errors();
  world.Start();
  engine::Material* material = engine::Content::Get<engine::Material>("groundmat");
  ASSERT_NE(material, nullptr);
  const engine::Color white = material->GetColor(GroundColorManager::ColorPropertyId);
  const engine::Color grey = material->GetColor(GroundColorManager::ShadowColorPropertyId);
  GroundColorManager* manager = AddGroundColors(material);

  struct Row {
    int level, entry;
  };
  // The stored level counts from 0 and wraps over the 3 entries: level 8 is stored as 7, 7 % 3 =
  // 1, so red is 0.2. The level number picks the entry, not the template: level 4 loops back to
  // the second template yet takes entry 0.
  for (const Row r : {Row{1, 0}, Row{3, 2}, Row{4, 0}, Row{8, 1}}) {
    engine::Prefs::SetInt(Brightfold::PrefsKeys::Level, r.level - 1);
    Corvo::Events::AfterGenerationReset.Call();
    const float expected = 0.1f * static_cast<float>(r.entry + 1);
    EXPECT_NEAR(material->GetColor(GroundColorManager::ColorPropertyId).r, expected, 1e-5f) << "level " << r.level;
    EXPECT_NEAR(material->GetColor(GroundColorManager::ShadowColorPropertyId).g, expected, 1e-5f) << "level " << r.level;
  }

  // Destroying the manager puts the colours back; the comparison is exact because the old values
  // must return unchanged.
  engine::Object::DestroyImmediate(manager->sceneObject());
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).r, white.r);
  EXPECT_EQ(material->GetColor(GroundColorManager::ShadowColorPropertyId).g, grey.g);
}

TEST(GroundColors, AnEmptyPaletteIsRejectedByValidateAndLeavesTheColoursAlone) {
  FlowWorld world({.levels = 3, .paletteSize = 0});
  // Loading reports failure, yet the material can still be fetched, so the test goes on to the
  // running game.
  EXPECT_FALSE(world.loaded());
  EXPECT_NE(world.errors().find("/fields/colors: the ground palette is empty"), std::string::npos) << world.errors();
  world.Start();
  engine::Material* material = engine::Content::Get<engine::Material>("groundmat");
  const engine::Color before = material->GetColor(GroundColorManager::ColorPropertyId);
  AddGroundColors(material);
  world.Reset();
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).r, before.r);
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).g, before.g);
}

}  // namespace
