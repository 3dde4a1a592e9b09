#pragma once
// A physics layer looked up by name once: its name, index (-1 when unknown) and one-bit mask
// (0 when unknown).
#include <string>

namespace Corvo::Utils {

class LayerInfo {
 public:
  explicit LayerInfo(std::string name);

  [[nodiscard]] const std::string& GetLayerName() const { return layerName; }
  [[nodiscard]] int GetLayer() const { return layer; }
  [[nodiscard]] int GetLayerMask() const { return layerMask; }

 private:
  std::string layerName;
  int layer;
  int layerMask;
};

}  // namespace Corvo::Utils
