/*
 * Maps a vehicle kind to its class by using the enum value as an array index, so both must keep
 * the same order.
 */
#include "game/spending/vehicle_type.h"

#include "game/spending/vehicle1.h"
#include "game/spending/vehicle2.h"

namespace Brightfold {

const std::array<std::type_index, 2> VehicleTypes::classes = {std::type_index(typeid(Vehicle1)),
                                                              std::type_index(typeid(Vehicle2))};

std::optional<std::type_index> VehicleTypes::ClassOf(VehicleType type) {
  const auto index = static_cast<std::size_t>(type);
  // A negative value wraps to a huge size_t and is rejected here too.
  if (index >= classes.size()) return std::nullopt;
  return classes[index];
}

}  // namespace Brightfold
