#pragma once
// The vehicle kinds a charger serves, spelled as content names them, and the table from a kind
// to its pooled class (the pools are keyed by class).
#include <array>
#include <optional>
#include <typeindex>

namespace Brightfold {

enum class VehicleType { Vehilce1 = 0, Vehilce2 = 1 };

struct VehicleTypes {
  // By value: Vehilce1 -> Vehicle1, Vehilce2 -> Vehicle2.
  static const std::array<std::type_index, 2> classes;
  // The class of a kind; none for a value outside the table.
  [[nodiscard]] static std::optional<std::type_index> ClassOf(VehicleType type);
};

}  // namespace Brightfold
