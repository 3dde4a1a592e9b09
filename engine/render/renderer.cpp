/*
 * Puts renderers on the render world's list while they are enabled, decides which material or mesh
 * they draw, and computes their boxes. Materials and filter meshes share one pattern: readers
 * prefer the private copy over the shared object, the non-const accessors make that copy on
 * demand, and setting a shared object drops it. World bounds start from the virtual localBounds(),
 * which the mesh renderers answer from their current mesh, and then go through the transform.
 */
#include "engine/render/renderer.h"

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "engine/scene/transform.h"

namespace engine {

Renderer::Renderer() = default;
// Repeats the removal done in OnDisable, so the list keeps no pointer to a renderer that is
// destroyed without being disabled first. It does nothing once the engine or its render world is
// gone.
Renderer::~Renderer() { RemoveFromRenderWorld<Renderer>(this, &RenderWorld::renderers); }

void Renderer::OnEnable() {
  if (RenderWorld* w = RenderWorld::Current()) w->renderers.Add(this);
}
void Renderer::OnDisable() { RemoveFromRenderWorld<Renderer>(this, &RenderWorld::renderers); }

void Renderer::SetSharedMaterial(Material* material) {
  if (slots_.empty()) slots_.emplace_back();
  slots_[0].shared = material;
  // GetSharedMaterial prefers the instance, so a leftover one would hide the new material.
  // Pointers obtained earlier from GetMaterial(0) dangle after this.
  slots_[0].instance.reset();
}

void Renderer::SetMaterial(Material* material) {
  if (slots_.empty()) slots_.emplace_back();
  slots_[0].shared = material;
  slots_[0].instance = material ? material->Clone() : nullptr;
  if (slots_[0].instance) slots_[0].instance->SetName(material->name() + " (Instance)");
}

Material* Renderer::GetSharedMaterial(int index) const {
  if (index < 0 || index >= materialCount()) return nullptr;
  const Slot& s = slots_[static_cast<std::size_t>(index)];
  return s.instance ? s.instance.get() : s.shared.Get();
}

Material* Renderer::GetMaterial(int index) {
  if (index < 0) return nullptr;
  if (index >= materialCount()) {
    // Only slot 0 is created on demand; a higher index past the end gives nullptr instead of
    // growing the list.
    if (index > 0) return nullptr;
    slots_.emplace_back();
  }
  Slot& s = slots_[static_cast<std::size_t>(index)];
  if (!s.instance) {
    if (Material* shared = s.shared.Get()) {
      s.instance = shared->Clone();
      s.instance->SetName(shared->name() + " (Instance)");
    } else {
      // The default material is stored as the instance while the shared reference stays empty, so
      // later calls return this same object.
      s.instance = std::make_unique<Material>("Default-Material (Instance)");
    }
  }
  return s.instance.get();
}

bool Renderer::HasMaterialInstance(int index) const {
  return index >= 0 && index < materialCount() && slots_[static_cast<std::size_t>(index)].instance != nullptr;
}

std::vector<Material*> Renderer::sharedMaterials() const {
  std::vector<Material*> out;
  out.reserve(slots_.size());
  for (int i = 0; i < materialCount(); ++i) out.push_back(GetSharedMaterial(i));
  return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  // Clearing before resizing drops the old instances; a resize alone would keep them, and they
  // would hide the new materials. Null entries still get a slot, so indices match the given list.
  slots_.clear();
  slots_.resize(materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i) slots_[i].shared = materials[i];
}

Bounds Renderer::bounds() const {
  Bounds local = localBounds();
  Transform* t = transform();
  return t ? local.Transformed(t->localToWorldMatrix()) : local;
}

// ---- MeshFilter ---------------------------------------------------------------------------

MeshFilter::MeshFilter() = default;
// Defaulted here because destroying the unique_ptr needs the complete Mesh type, which the header
// only forward-declares.
MeshFilter::~MeshFilter() = default;

Mesh* MeshFilter::sharedMesh() const { return instance_ ? instance_.get() : shared_.Get(); }

void MeshFilter::SetSharedMesh(Mesh* mesh) {
  shared_ = mesh;
  instance_.reset();
}

Mesh* MeshFilter::mesh() {
  if (!instance_) {
    if (Mesh* shared = shared_.Get()) {
      // From here on sharedMesh() returns this copy too, so the renderer draws edits made through
      // it.
      instance_ = shared->Clone();
      instance_->SetName(shared->name() + " (Instance)");
    } else {
      instance_ = std::make_unique<Mesh>("Mesh (Instance)");
    }
  }
  return instance_.get();
}

Bounds MeshRenderer::localBounds() const {
  if (auto* f = Get<MeshFilter>())
    if (Mesh* m = f->sharedMesh()) return m->bounds();
  return {};
}

// ---- SkinnedMeshRenderer ------------------------------------------------------------------

Mesh* SkinnedMeshRenderer::sharedMesh() const { return mesh_.Get(); }

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh) {
  mesh_ = mesh;
  // Old weights belong to the previous mesh's shapes, so they all restart at zero: a mesh with 5
  // shapes gives five zeros, no mesh an empty list.
  weights_.assign(mesh ? static_cast<std::size_t>(mesh->blendShapeCount()) : 0, 0.f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  Mesh* m = mesh_.Get();
  int count = m ? m->blendShapeCount() : 0;
  if (index < 0 || index >= count) {
    Log::Error("Blend shape index " + std::to_string(index) + " out of range (mesh has " + std::to_string(count) + ")",
               sceneObject() ? sceneObject()->name() : std::string());
    return;
  }
  // The list was sized when the mesh was set; if the mesh has gained shapes since, it grows here
  // and the added weights start at 0.
  if (weights_.size() < static_cast<std::size_t>(count)) weights_.resize(static_cast<std::size_t>(count), 0.f);
  weights_[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  // Checked against the stored weights and not the mesh, so a shape added later reads 0 until a
  // weight is set.
  if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0.f;
  return weights_[static_cast<std::size_t>(index)];
}

Bounds SkinnedMeshRenderer::localBounds() const {
  Mesh* m = mesh_.Get();
  return m ? m->bounds() : Bounds{};
}

}  // namespace engine
