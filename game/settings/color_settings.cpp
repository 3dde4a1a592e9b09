#include "game/settings/color_settings.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace Brightfold {

namespace {
int MainId() {
  static const int id = engine::Shader::PropertyToID("_Color");
  return id;
}
int ShadowId() {
  static const int id = engine::Shader::PropertyToID("_ShadowColor");
  return id;
}
bool ValidCursor(const ColorSettings& s) {
  return s.selectIndex >= 0 && s.selectIndex < static_cast<int>(s.colors.size());
}
}  // namespace

void ColorSettings::Select() {
  engine::Material* m = material.Get();
  if (!m || !ValidCursor(*this)) return;
  const Color2& entry = colors[static_cast<std::size_t>(selectIndex)];
  m->SetColor(MainId(), entry.main);
  m->SetColor(ShadowId(), entry.shadow);
}

void ColorSettings::SelectNext() {
  if (colors.empty()) return;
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
  colors.push_back(Color2{m->GetColor(MainId()), m->GetColor(ShadowId())});
}

void ColorSettings::SaveColorAtIndex() {
  engine::Material* m = material.Get();
  if (!m || !ValidCursor(*this)) return;
  Color2& entry = colors[static_cast<std::size_t>(selectIndex)];
  entry.main = m->GetColor(MainId());
  entry.shadow = m->GetColor(ShadowId());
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
