// Ground and accent colours: the palette entry of each level, the materials left as found, an
// empty palette.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "game/level/flow_world.h"
#include "game/level/level_accent_colors.h"
#include "game/settings/prefs_keys.h"

namespace {

using Brightfold::GroundColorManager;
using flow_test::FlowWorld;

// The object is created inactive and switched on only after groundMaterial is assigned, so the
// manager is never active without its material.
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
  // Both colours are read before the manager exists, as the baseline for the restore check at the
  // end.
  const engine::Color white = material->GetColor(GroundColorManager::ColorPropertyId);
  const engine::Color grey = material->GetColor(GroundColorManager::ShadowColorPropertyId);
  GroundColorManager* manager = AddGroundColors(material);

  struct Row {
    int level, entry;
  };
  // The entry is (level - 1) modulo the palette size: level 8 gives 7 % 3 = 1. It follows the
  // level number, not the template: level 4 replays the second template but takes entry 0.
  for (const Row r : {Row{1, 0}, Row{3, 2}, Row{4, 0}, Row{8, 1}}) {
    // The store holds the level minus one. Raising the single phase by hand recolours without
    // generating a level.
    engine::Prefs::SetInt(Brightfold::PrefsKeys::Level, r.level - 1);
    Corvo::Events::AfterGenerationReset.Call();
    // WriteContent puts 0.1 * (entry + 1) in the red of main and the green of shadow, leaving the
    // opposite channels 0, so swapped colours would fail here. Entry 2 gives 0.3.
    const float expected = 0.1f * static_cast<float>(r.entry + 1);
    EXPECT_NEAR(material->GetColor(GroundColorManager::ColorPropertyId).r, expected, 1e-5f) << "level " << r.level;
    EXPECT_NEAR(material->GetColor(GroundColorManager::ShadowColorPropertyId).g, expected, 1e-5f) << "level " << r.level;
  }

  // Destroyed immediately rather than at the end of a frame, so the restored colours can be read
  // on the next lines.
  engine::Object::DestroyNow(manager->sceneObject());
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).r, white.r);
  EXPECT_EQ(material->GetColor(GroundColorManager::ShadowColorPropertyId).g, grey.g);
}

TEST(GroundColors, AnEmptyPaletteIsRejectedByValidateAndLeavesTheColoursAlone) {
  FlowWorld world({.levels = 3, .paletteSize = 0});
  // The load reports failure, yet the material can still be looked up and the world still runs.
  EXPECT_FALSE(world.loaded());
  EXPECT_NE(world.errors().find("/fields/colors: the ground palette is empty"), std::string::npos) << world.errors();
  world.Start();
  engine::Material* material = engine::Content::Get<engine::Material>("groundmat");
  const engine::Color before = material->GetColor(GroundColorManager::ColorPropertyId);
  AddGroundColors(material);
  // A full reset this time, so the recolouring phase arrives through the normal cycle with no
  // entry to pick.
  world.Reset();
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).r, before.r);
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).g, before.g);
}

TEST(AccentColors, EachLevelTakesItsEntryOnEveryMaterialAndTheMaterialsAreLeftAsFound) {
  FlowWorld world({.levels = 3, .paletteSize = 3});
  ASSERT_TRUE(world.loaded()) << world.errors();
  world.Start();
  engine::Material* material = engine::Content::Get<engine::Material>("groundmat");
  ASSERT_NE(material, nullptr);
  // A second material of its own, so the component is seen to colour each one it names.
  engine::Material other(*material);
  const engine::Color before = material->GetColor(GroundColorManager::ColorPropertyId);
  const engine::Color otherBefore = other.GetColor(GroundColorManager::ShadowColorPropertyId);
  engine::SceneObject* o = engine::SceneObject::CreateInactive("Accents");
  auto* accents = o->Add<Brightfold::LevelAccentColors>();
  accents->materials = {material, &other};
  // Each shadow is half its main colour. This two-entry palette belongs to the component, separate
  // from the three entries in the settings.
  for (float v : {0.2f, 0.4f}) accents->palette.push_back({engine::Color{v, v, v, 1}, engine::Color{v / 2, v / 2, v / 2, 1}});
  o->SetActive(true);

  struct Row {
    int level;
    float main;
  };
  // With two entries, level 3 wraps to 2 % 2 = 0 and level 6 takes 5 % 2 = 1.
  for (const Row r : {Row{1, 0.2f}, Row{2, 0.4f}, Row{3, 0.2f}, Row{6, 0.4f}}) {
    engine::Prefs::SetInt(Brightfold::PrefsKeys::Level, r.level - 1);
    Corvo::Events::AfterGenerationReset.Call();
    EXPECT_NEAR(material->GetColor(GroundColorManager::ColorPropertyId).r, r.main, 1e-5f) << "level " << r.level;
    EXPECT_NEAR(other.GetColor(GroundColorManager::ShadowColorPropertyId).g, r.main / 2, 1e-5f) << "level " << r.level;
  }

  // The component was given the address of a local material, so it has to go before that local
  // does.
  engine::Object::DestroyNow(o);
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).r, before.r);
  EXPECT_EQ(other.GetColor(GroundColorManager::ShadowColorPropertyId).g, otherBefore.g);
  // The stored level is still 6, so a leftover subscription would paint red 0.4 over the restored
  // 1.
  Corvo::Events::AfterGenerationReset.Call();  // no longer listening
  EXPECT_EQ(material->GetColor(GroundColorManager::ColorPropertyId).r, before.r);
}

}  // namespace
