/*
 * Draws one index per retrieval and applies it to each part, so that the parts match. The first
 * part's list sets the range of the draw, and CheckContent holds the other parts to that length.
 */
#include "game/spending/vehicle2.h"

#include <string>

#include "engine/content/content_registry.h"
#include "engine/loop/random.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Brightfold {

void Vehicle2::OnRetrieved() {
  // With nothing to draw from, the meshes and the stored index stay as they are.
  if (meshes.empty() || meshes.front().meshes.empty()) return;
  const int count = static_cast<int>(meshes.front().meshes.size());
  variantIndex_ = engine::Random::Range(0, count);
  const auto index = static_cast<std::size_t>(variantIndex_);
  for (RandomMesh& part : meshes) {
    engine::MeshFilter* filter = part.meshFilter.Get();
    if (!filter || index >= part.meshes.size()) continue;
    filter->SetSharedMesh(part.meshes[index].Get());
  }
}

void Vehicle2::CheckContent(const Vehicle2& self, engine::ContentCheck& check) {
  // A vehicle without parts is valid, and front() below needs at least one.
  if (self.meshes.empty()) return;
  const std::size_t variants = self.meshes.front().meshes.size();
  if (variants == 0) check.Error("meshes/0/meshes", "a vehicle part needs at least one mesh variant");
  // Part 0 is the reference: if it has three variants and part 1 has two, part 1 is reported.
  for (std::size_t i = 1; i < self.meshes.size(); ++i)
    if (self.meshes[i].meshes.size() != variants)
      check.Error("meshes/" + std::to_string(i) + "/meshes",
                  "every vehicle part needs the same number of mesh variants as the first (" +
                      std::to_string(variants) + "), found " + std::to_string(self.meshes[i].meshes.size()));
}

}  // namespace Brightfold
