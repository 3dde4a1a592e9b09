#pragma once
// Renderers and mesh filters.
//
// Materials: a renderer has one or more material slots. Each slot holds a shared material (owned
// elsewhere, e.g. by the content registry, and held through Ref) and, once material() is first
// read, an instance: a copy of the shared material owned by this renderer. From then on the slot
// draws the instance, and sharedMaterial() returns it, so changing it never touches the shared
// material or other renderers. Setting a shared material drops the slot's instance.
#include <memory>
#include <vector>

#include "engine/object/component.h"
#include "engine/render/geometry.h"

namespace engine {

class Material;
class Mesh;

class Renderer : public Behaviour {
 public:
  Renderer();
  ~Renderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // Slot 0: the instance if one was made, else the shared material (nullptr when none is set).
  [[nodiscard]] Material* sharedMaterial() const { return GetSharedMaterial(0); }
  void SetSharedMaterial(Material* material);
  // Slot 0's own instance, made on first access from the shared material (or from a plain
  // default material when the slot has none).
  [[nodiscard]] Material* material() { return GetMaterial(0); }
  // Slot 0's instance becomes a fresh copy of `material` (nullptr clears the slot).
  void SetMaterial(Material* material);

  [[nodiscard]] int materialCount() const { return static_cast<int>(slots_.size()); }
  [[nodiscard]] Material* GetSharedMaterial(int index) const;
  [[nodiscard]] Material* GetMaterial(int index);
  [[nodiscard]] bool HasMaterialInstance(int index = 0) const;
  [[nodiscard]] std::vector<Material*> sharedMaterials() const;
  void SetSharedMaterials(const std::vector<Material*>& materials);

  // World-space box around what is drawn.
  [[nodiscard]] Bounds bounds() const;
  // Box in the object's own space; empty for a renderer with nothing to draw.
  [[nodiscard]] virtual Bounds localBounds() const { return {}; }

  [[nodiscard]] bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool on) { castShadows_ = on; }
  [[nodiscard]] bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool on) { receiveShadows_ = on; }
  [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

 private:
  struct Slot {
    Ref<Material> shared;
    std::unique_ptr<Material> instance;  // made on first material() access
  };
  std::vector<Slot> slots_;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
  int sortingOrder_ = 0;
};

// The mesh drawn by the MeshRenderer (or read by colliders) on the same object.
class MeshFilter : public Component {
 public:
  MeshFilter();
  ~MeshFilter() override;

  // The instance if one was made, else the shared mesh.
  [[nodiscard]] Mesh* sharedMesh() const;
  void SetSharedMesh(Mesh* mesh);
  // This filter's own copy of the shared mesh, made on first access (an empty mesh when none).
  [[nodiscard]] Mesh* mesh();

 private:
  Ref<Mesh> shared_;
  std::unique_ptr<Mesh> instance_;
};

class MeshRenderer : public Renderer {
 public:
  [[nodiscard]] Bounds localBounds() const override;
};

// A renderer of a mesh with blend shapes; weights are 0..100 per blend shape. (No bones yet.)
class SkinnedMeshRenderer : public Renderer {
 public:
  [[nodiscard]] Mesh* sharedMesh() const;
  void SetSharedMesh(Mesh* mesh);
  // Out-of-range indices are reported in the log and ignored; 0 is read for them.
  void SetBlendShapeWeight(int index, float weight);
  [[nodiscard]] float GetBlendShapeWeight(int index) const;
  [[nodiscard]] Bounds localBounds() const override;

 private:
  Ref<Mesh> mesh_;
  std::vector<float> weights_;
};

}  // namespace engine
