#pragma once
// Endless texture scrolling: UVScroller on its renderer's own material instance, SharedUVScroller
// on a shared material asset (every object using it scrolls together), put back as it was found
// when the scroller is destroyed.
#include <string>

#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace Corvo::Utils {

class UVScroller : public engine::Behaviour {
 public:
  std::string property = "_MainTex";
  bool scroll = false;
  engine::Vector2 scrollSpeed{0, 0};  // texture units per second

  // Takes the object's renderer and the property's id.
  void OnCreate() override;
  // While scroll is set, adds scrollSpeed * frame time to the offset of `property`.
  void OnFrame() override;

  [[nodiscard]] int propertyID() const { return propertyID_; }
  [[nodiscard]] engine::Renderer* renderer() const { return renderer_.Get(); }

 private:
  int propertyID_ = 0;
  engine::Ref<engine::Renderer> renderer_;
};

class SharedUVScroller : public engine::Behaviour {
 public:
  std::string property = "_MainTex";
  bool scroll = false;
  engine::Vector2 scrollSpeed{0, 0};

  // The shared material. Set after creation, the previous material gets its offset back and the
  // new one's offset is remembered.
  void SetMaterial(engine::Material* material);
  [[nodiscard]] engine::Material* material() const { return material_.Get(); }

  // Remembers the material's offset.
  void OnCreate() override;
  // Puts the remembered offset back.
  void OnDestroy() override;
  // While scroll is set, adds scrollSpeed * frame time to the shared material's offset.
  void OnFrame() override;

  [[nodiscard]] int propertyID() const { return propertyID_; }
  [[nodiscard]] const engine::Vector2& cachedOffset() const { return cachedOffset_; }

 private:
  void Remember();
  void PutBack();

  engine::Ref<engine::Material> material_;
  int propertyID_ = 0;
  engine::Vector2 cachedOffset_{0, 0};
  bool cached_ = false;
};

}  // namespace Corvo::Utils
