#pragma once
// LevelAccentColors: gives the shared materials of the level's models (fences, mill roofs, place
// bases, ...) the level's accent colours, so each level has a look of its own beside its ground.
// On every AfterGenerationReset, level n takes entry (n - 1) modulo the palette size, as the
// ground does (GroundColorManager::PaletteIndexFor), into each material's "_Color" and
// "_ShadowColor". Each material's colours as found at creation are written back when the component
// is destroyed. An empty palette leaves the colours alone.
#include <vector>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/render/material.h"
#include "game/settings/color_settings.h"

namespace Brightfold {

class LevelAccentColors : public Corvo::Core::Base {
 public:
  std::vector<engine::Ref<engine::Material>> materials;
  std::vector<Color2> palette;

  void OnCreate() override;
  void OnDestroy() override;
  void OnAfterGenerationReset();

  static void Fields(engine::FieldVisitor& v, LevelAccentColors& self) {
    v("materials", self.materials);
    v("palette", self.palette);
  }

 private:
  std::vector<Color2> cached;  // each material's colours at creation, in the order of `materials`
};

}  // namespace Brightfold
