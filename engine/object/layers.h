#pragma once
// 32 named layers. Index 0 is "Default" and 5 is "UI"; the project names the others it needs.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  // Index of a named layer, or -1.
  [[nodiscard]] static int NameToLayer(std::string_view name);
  // Name of a layer, or "" when unnamed or out of range.
  [[nodiscard]] static const std::string& LayerToName(int layer);
  // Bit mask of the named layers; unknown names contribute nothing.
  [[nodiscard]] static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static void SetLayerName(int layer, std::string name);
  static void Reset();  // back to the built-in names

 private:
  static std::array<std::string, kCount>& Names();
};

}  // namespace engine
