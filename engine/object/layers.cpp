/*
 * Keeps one process-wide table of 32 layer names and translates between name, index and bit mask.
 * The table is built on first use and shared by lookups and renames, so a rename changes what
 * later lookups return.
 */
#include "engine/object/layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::Names() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
  // index 3 in the built-in set.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < kCount; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return Names()[static_cast<size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto nm : names) {
    int l = NameToLayer(nm);
    // The -1 of an unknown name must not reach the shift. "Default" and "UI" give 1 | 32 = 33.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

void Layers::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return;
  Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() {
  auto& n = Names();
  n = {};
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

}  // namespace engine
