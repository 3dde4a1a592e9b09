#pragma once
// Light: a directional, point or spot light for the GPU renderer. A light shines along its
// transform's forward axis.
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
 public:
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] LightType type() const { return type_; }
  void SetType(LightType t) { type_ = t; }
  [[nodiscard]] const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  [[nodiscard]] float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i < 0.f ? 0.f : i; }
  // Reach of point and spot lights in world units.
  [[nodiscard]] float range() const { return range_; }
  void SetRange(float r) { range_ = r < 0.f ? 0.f : r; }
  // Full cone angle of spot lights in degrees.
  [[nodiscard]] float spotAngle() const { return spotAngle_; }
  void SetSpotAngle(float a) { spotAngle_ = engine::Clamp(a, 1.f, 179.f); }
  [[nodiscard]] LightShadows shadows() const { return shadows_; }
  void SetShadows(LightShadows s) { shadows_ = s; }
  [[nodiscard]] float shadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float s) { shadowStrength_ = engine::Clamp01(s); }
  [[nodiscard]] Vector3 direction() const;

 private:
  LightType type_ = LightType::Directional;
  Color color_ = Color::white();
  float intensity_ = 1.f;
  float range_ = 10.f;
  float spotAngle_ = 30.f;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1.f;
};

}  // namespace engine
