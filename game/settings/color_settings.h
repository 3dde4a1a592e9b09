#pragma once
// ColorSettings: the ground palette. Level n is coloured with entry (n - 1) modulo the palette
// size (GroundColorManager). `material` and `selectIndex` serve only the authoring operations,
// which edit the palette against a material and are never called by the running game.
// Content rule: the palette holds at least one entry.
#include <vector>

#include "core/bootstrap/scriptable_manager.h"
#include "engine/content/content_registry.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/render/material.h"

namespace Brightfold {

struct Color2 {
  engine::Color main{1.f, 1.f, 1.f, 1.f};
  engine::Color shadow{1.f, 1.f, 1.f, 1.f};

  // The material's "_Color" and "_ShadowColor".
  [[nodiscard]] static Color2 ReadFrom(const engine::Material& material);
  // Writes main and shadow into the material's "_Color" and "_ShadowColor".
  void ApplyTo(engine::Material& material) const;

  static void Fields(engine::FieldVisitor& v, Color2& self) {
    v("main", self.main);
    v("shadow", self.shadow);
  }
};

class ColorSettings : public Corvo::Scriptable::IAutoLoadableScriptable {
 public:
  engine::Ref<engine::Material> material;  // the authoring target
  int selectIndex = 0;                     // the authoring cursor
  std::vector<Color2> colors;

  [[nodiscard]] static ColorSettings& Get() {
    return *Corvo::Scriptable::ScriptableManager::GetSettingsAsset<ColorSettings>();
  }

  // Authoring. Select applies entry selectIndex to the material's "_Color" and "_ShadowColor";
  // SelectNext / SelectPrevious move the cursor by one, kept within the palette, and apply.
  // SaveColor appends the material's two colours as a new entry; SaveColorAtIndex overwrites the
  // entry at the cursor with them. Without a material, or with the cursor outside the palette,
  // they change nothing.
  void Select();
  void SelectNext();
  void SelectPrevious();
  void SaveColor();
  void SaveColorAtIndex();

  static void Fields(engine::FieldVisitor& v, ColorSettings& self);
  static void CheckContent(const ColorSettings& self, engine::ContentCheck& check);
};

}  // namespace Brightfold
