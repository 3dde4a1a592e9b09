/*
 * Tints one shared ground material according to the current level number. The original colours are
 * saved at creation, overwritten after each generation and put back on destruction.
 */
#include "game/level/ground_color_manager.h"

#include "core/events/events.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "game/level/levels_manager.h"
#include "game/settings/color_settings.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

const int GroundColorManager::ColorPropertyId = engine::Shader::PropertyToID("_Color");
const int GroundColorManager::ShadowColorPropertyId = engine::Shader::PropertyToID("_ShadowColor");

int GroundColorManager::PaletteIndexFor(int level, int count) {
  if (count <= 0) return -1;
  // The remainder takes the sign of the dividend in C++, hence the correction below. With 3
  // entries, level 7 gives 6 mod 3 = 0, while level 0 gives -1, which becomes 2.
  const int r = (level - 1) % count;
  return r < 0 ? r + count : r;
}

void GroundColorManager::OnCreate() {
  BaseSingleton::OnCreate();
  settings = &ColorSettings::Get();
  // Read before the handler is attached, so the saved colours cannot be ones this manager applied.
  if (engine::Material* m = groundMaterial.Get()) cachedColors = Color2::ReadFrom(*m);
  Events::AfterGenerationReset += Handler(this, &GroundColorManager::OnAfterGenerationReset);
}

void GroundColorManager::OnAfterGenerationReset() {
  engine::Material* m = groundMaterial.Get();
  if (!m || !settings) return;
  const int i = PaletteIndexFor(LevelsManager::GetLevel(), static_cast<int>(settings.Get()->colors.size()));
  if (i < 0) return;
  settings.Get()->colors[static_cast<std::size_t>(i)].ApplyTo(*m);
}

void GroundColorManager::OnDestroy() {
  if (engine::Material* m = groundMaterial.Get()) cachedColors.ApplyTo(*m);
}

}  // namespace Brightfold
