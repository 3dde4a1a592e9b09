/*
 * Overlays one palette entry on a set of shared materials after each level reset, between a
 * snapshot taken at creation and its write-back at destruction.
 */
#include "game/level/level_accent_colors.h"

#include "core/events/events.h"
#include "game/level/ground_color_manager.h"
#include "game/level/levels_manager.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void LevelAccentColors::OnCreate() {
  cached.clear();
  cached.reserve(materials.size());
  // An unset material still gets a default entry, which keeps cached[k] paired with materials[k].
  for (auto& m : materials) cached.push_back(m.Get() ? Color2::ReadFrom(*m.Get()) : Color2{});
  Events::AfterGenerationReset += Handler(this, &LevelAccentColors::OnAfterGenerationReset);
}

void LevelAccentColors::OnAfterGenerationReset() {
  // With three entries, level 4 wraps round to entry 0.
  const int i = GroundColorManager::PaletteIndexFor(LevelsManager::GetLevel(), static_cast<int>(palette.size()));
  if (i < 0) return;
  for (auto& m : materials)
    if (engine::Material* material = m.Get()) palette[static_cast<std::size_t>(i)].ApplyTo(*material);
}

void LevelAccentColors::OnDestroy() {
  for (std::size_t k = 0; k < materials.size() && k < cached.size(); ++k)
    if (engine::Material* material = materials[k].Get()) cached[k].ApplyTo(*material);
  Events::AfterGenerationReset -= Handler(this, &LevelAccentColors::OnAfterGenerationReset);
}

}  // namespace Brightfold
