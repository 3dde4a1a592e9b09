#pragma once
// Vehicle2: a vehicle whose parts come in matching variants. Each RandomMesh is one part (a mesh
// filter and its variant meshes, every part listing the same number of variants); each time the
// vehicle leaves its pool one variant index is drawn at random and every part shows that variant.
// A part with fewer variants than the first keeps its mesh (content validation reports it).
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/spending/ivehicle.h"

namespace engine {
class ContentCheck;
}  // namespace engine

namespace Brightfold {

struct RandomMesh {
  engine::Ref<engine::MeshFilter> meshFilter;
  std::vector<engine::Ref<engine::Mesh>> meshes;

  static void Fields(engine::FieldVisitor& v, RandomMesh& self) {
    v("meshFilter", self.meshFilter);
    v("meshes", self.meshes);
  }
};

class Vehicle2 : public IVehicle {
 public:
  std::vector<RandomMesh> meshes;

  void OnRetrieved() override;
  // The variant shown since the last retrieval (-1 before the first, or with no variants).
  [[nodiscard]] int GetVariantIndex() const { return variantIndex_; }

  static void Fields(engine::FieldVisitor& v, Vehicle2& self) { v("meshes", self.meshes); }
  static void CheckContent(const Vehicle2& self, engine::ContentCheck& check);

 private:
  int variantIndex_ = -1;
};

}  // namespace Brightfold
