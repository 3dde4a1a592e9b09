#pragma once
// GroundColorManager: colours the level's ground from the palette of ColorSettings. On every
// AfterGenerationReset, level n takes entry (n - 1) modulo the palette size into the shared ground
// material's "_Color" and "_ShadowColor". The material's colours as found at creation are written
// back when the manager is destroyed, so the shared material is left as it was. An empty palette
// or no material leaves the colours alone.
#include "core/base/base_singleton.h"
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/render/material.h"
#include "game/settings/color_settings.h"

namespace Brightfold {

class GroundColorManager : public Corvo::Utils::BaseSingleton<GroundColorManager> {
 public:
  // The ids of the two properties it colours (Color2::ApplyTo writes them).
  static const int ColorPropertyId;        // "_Color"
  static const int ShadowColorPropertyId;  // "_ShadowColor"

  engine::Ref<engine::Material> groundMaterial;

  void OnCreate() override;
  void OnDestroy() override;
  void OnAfterGenerationReset();

  // The palette entry of a level number: (level - 1) modulo count, never negative; -1 for an
  // empty palette.
  [[nodiscard]] static int PaletteIndexFor(int level, int count);

  static void Fields(engine::FieldVisitor& v, GroundColorManager& self) { v("groundMaterial", self.groundMaterial); }

 private:
  Color2 cachedColors{engine::Color{}, engine::Color{}};  // the material's colours at creation
  engine::Ref<ColorSettings> settings;
};

}  // namespace Brightfold
