#pragma once
// Asset: the base of data objects (materials, meshes, textures, sprites, clips, fonts).
//
// An asset is owned by whoever created it: the content registry for loaded assets, a renderer for
// its material instance, a mesh filter for its mesh instance. Components refer to assets through
// Ref<T>, which reads empty once the owner frees it. Object::Destroy on an asset is refused with
// an error, because the engine does not own it and cannot free it.
#include <string>

#include "engine/object/object.h"

namespace engine {

class Asset : public Object {
 public:
  Asset() = default;
  explicit Asset(std::string name) : Object(std::move(name)) {}

 protected:
  void DestroyNow() override;
};

}  // namespace engine
