/*
 * Resolves a layer name to its index and bit mask at construction.
 */
#include "core/extensions/layer_info.h"

#include "engine/object/layers.h"

namespace Corvo::Utils {

LayerInfo::LayerInfo(std::string name) : layerName(std::move(name)) {
  layer = engine::Layers::NameToLayer(layerName);
  // Index 3 gives mask 8; a negative index must not be shifted.
  layerMask = layer >= 0 ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}

}  // namespace Corvo::Utils
