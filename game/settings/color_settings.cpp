/*
 * Steps through a palette of colour pairs and copies them to and from one material. The cursor
 * selectIndex is shared by selecting and by overwriting an entry. With no material set, neither
 * the material nor the palette changes, though stepping still moves the cursor.
 */
#include "game/settings/color_settings.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace Brightfold {

namespace {
int MainId() {
  // Looked up on the first call and reused afterwards.
  static const int id = engine::Shader::PropertyToID("_Color");
  return id;
}
int ShadowId() {
  static const int id = engine::Shader::PropertyToID("_ShadowColor");
  return id;
}
// The index is a content field, so it can lie outside the palette.
bool ValidCursor(const ColorSettings& s) {
  return s.selectIndex >= 0 && s.selectIndex < static_cast<int>(s.colors.size());
}
}  // namespace

Color2 Color2::ReadFrom(const engine::Material& material) {
  return Color2{material.GetColor(MainId()), material.GetColor(ShadowId())};
}

void Color2::ApplyTo(engine::Material& material) const {
  material.SetColor(MainId(), main);
  material.SetColor(ShadowId(), shadow);
}

void ColorSettings::Select() {
  engine::Material* m = material.Get();
  if (!m || !ValidCursor(*this)) return;
  colors[static_cast<std::size_t>(selectIndex)].ApplyTo(*m);
}

void ColorSettings::SelectNext() {
  // With no colours the clamp below would store -1.
  if (colors.empty()) return;
  // Stops at the end instead of wrapping: with three colours, 1 becomes 2 and 2 stays 2.
  selectIndex = std::min(selectIndex + 1, static_cast<int>(colors.size()) - 1);
  Select();
}

void ColorSettings::SelectPrevious() {
  if (colors.empty()) return;
  selectIndex = std::max(selectIndex - 1, 0);
  Select();
}

void ColorSettings::SaveColor() {
  engine::Material* m = material.Get();
  if (!m) return;
  // Appends without moving the cursor, so the selected entry stays the same.
  colors.push_back(Color2::ReadFrom(*m));
}

void ColorSettings::SaveColorAtIndex() {
  engine::Material* m = material.Get();
  if (!m || !ValidCursor(*this)) return;
  colors[static_cast<std::size_t>(selectIndex)] = Color2::ReadFrom(*m);
}

void ColorSettings::Fields(engine::FieldVisitor& v, ColorSettings& self) {
  v("material", self.material);
  v("selectIndex", self.selectIndex);
  v("colors", self.colors);
}

void ColorSettings::CheckContent(const ColorSettings& self, engine::ContentCheck& check) {
  if (self.colors.empty()) check.Error("colors", "the ground palette is empty: at least one colour entry is needed");
}

}  // namespace Brightfold
