#pragma once
// Base: the base class of nearly every scene component of the game.
//
// Keyed sequences. Sequence(...) builds a tween sequence from the given tweens (played one after
// another), registers it in this component's `sequences` and returns it; the caller then sets its
// string id (Id) when it wants keyed access. A registered sequence starts at the next tween
// update, stays registered exactly while it lives (playing or paused), and leaves the list when it
// completes or is killed. Ids are labels, not keys: several live sequences may share one, and a
// sequence without an id is never matched by a keyed operation. Sequences of a component whose
// object is on the "UI" layer run on unscaled time. Disabling the component (or deactivating or
// destroying its object) kills all its sequences without completing them; a subclass that
// overrides OnDisable calls Base::OnDisable().
//
// Factories (Move, Rotate, Scale, Fade, Color, ...) return independent tweens of this component's
// own transform, rectangle, graphic or renderer, registered only when passed to Sequence.
//
// Failures: a colour, fade, fill or material operation on an object without the component kinds it
// handles throws NotImplementedError; a rectangle operation on an object whose transform is not a
// RectTransform throws InvalidCastError. Nothing is changed in either case.
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class Rigidbody;
enum class CollisionDetectionMode;
class Material;
class Renderer;
class Graphic;
class Image;
class RectTransform;
}  // namespace engine

namespace Corvo::Core {

// An operation that the component's object has no component kind for.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A rectangle operation on an object whose transform is not a RectTransform.
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Base : public engine::Behaviour {
 public:
  Base() = default;
  ~Base() override;

  // Engine ids of the material properties "_Color" and "_MainTex", fixed for the process.
  static const int CorvoMainColorPropertyID;
  static const int CorvoMainTexturePropertyID;

  // ---- 1. colliders ----------------------------------------------------------------------------
  // The first collider of that kind on this object, or nullptr.
  virtual engine::Collider* GetCollider();
  virtual engine::BoxCollider* GetBoxCollider();
  virtual engine::SphereCollider* GetSphereCollider();
  virtual engine::CapsuleCollider* GetCapsuleCollider();
  virtual void SetColliderTrigger(bool isTrigger);

  // ---- 2. materials ----------------------------------------------------------------------------
  virtual void SetMaterial(engine::Material* material);
  virtual void SetSharedMaterial(engine::Material* material);

  // ---- 3. anchored position (RectTransform only) -------------------------------------------------
  virtual engine::Vector2 GetAnchoredPosition();
  virtual float GetAnchoredPositionX();
  virtual float GetAnchoredPositionY();
  virtual void SetAnchoredPosition(const engine::Vector2& position);
  virtual void SetAnchoredPositionX(float x);
  virtual void SetAnchoredPositionY(float y);

  // ---- 4. rectangle size (RectTransform only) -----------------------------------------------------
  virtual engine::Vector2 GetRectSize();
  virtual void SetRectSize(const engine::Vector2& size);
  virtual float GetRectHeight();
  virtual void SetRectHeight(float height);
  virtual float GetRectWidth();
  virtual void SetRectWidth(float width);
  // With an image on the object its rectangle's width / height, else what its layout elements report.
  virtual float GetPreferredWidth();
  virtual float GetPreferredHeight();

  // ---- 5. rigid body ---------------------------------------------------------------------------
  virtual engine::Rigidbody* GetRigidbody();
  virtual void SetRigidbodyKinematic(bool isKinematic);
  virtual void SetRigidbodyCollisionDetection(engine::CollisionDetectionMode mode);

  // ---- 6. hierarchy ----------------------------------------------------------------------------
  // Keeps the world position, rotation and scale.
  virtual void SetParent(engine::Transform* parent);
  virtual void Unparent();
  virtual void SetSiblingIndex(int index);

  // ---- 7. position, rotation, scale: getters ---------------------------------------------------
  virtual engine::Vector3 GetPosition();
  virtual float GetPositionX();
  virtual float GetPositionY();
  virtual float GetPositionZ();
  virtual engine::Vector3 GetLocalPosition();
  virtual float GetLocalPositionX();
  virtual float GetLocalPositionY();
  virtual float GetLocalPositionZ();
  virtual engine::Quaternion GetRotation();
  virtual engine::Quaternion GetLocalRotation();
  // Euler angles in degrees, each in [0, 360).
  virtual engine::Vector3 GetEulerRotation();
  virtual engine::Vector3 GetLocalEulerRotation();
  virtual float GetRotationX();
  virtual float GetRotationY();
  virtual float GetRotationZ();
  virtual float GetLocalRotationX();
  virtual float GetLocalRotationY();
  virtual float GetLocalRotationZ();
  // The local scale.
  virtual engine::Vector3 GetScale();
  virtual float GetScaleX();
  virtual float GetScaleY();
  virtual float GetScaleZ();

  // ---- 8. position, rotation, scale: setters ---------------------------------------------------
  virtual void SetPosition(const engine::Vector3& position);
  virtual void SetPositionX(float x);
  virtual void SetPositionY(float y);
  virtual void SetPositionZ(float z);
  virtual void SetLocalPosition(const engine::Vector3& position);
  virtual void SetLocalPositionX(float x);
  virtual void SetLocalPositionY(float y);
  virtual void SetLocalPositionZ(float z);
  virtual void SetRotation(const engine::Quaternion& rotation);
  virtual void SetRotation(const engine::Vector3& eulerAngles);
  virtual void SetLocalRotation(const engine::Quaternion& rotation);
  virtual void SetLocalRotation(const engine::Vector3& eulerAngles);
  virtual void SetRotationX(float x);
  virtual void SetRotationY(float y);
  virtual void SetRotationZ(float z);
  virtual void SetLocalRotationX(float x);
  virtual void SetLocalRotationY(float y);
  virtual void SetLocalRotationZ(float z);
  virtual void SetScale(const engine::Vector3& scale);
  virtual void SetScale(float scale);
  virtual void SetScale(float x, float y, float z);
  virtual void SetScaleX(float x);
  virtual void SetScaleY(float y);
  virtual void SetScaleZ(float z);

  // ---- 9. the disable hook: kills every sequence without completing it ---------------------------
  void OnDisable() override;

  // ---- 10. keyed sequences ---------------------------------------------------------------------
  virtual engine::Sequence Sequence(std::initializer_list<engine::Tween> tweens);
  virtual engine::Sequence Sequence(const std::vector<engine::Tween>& tweens);
  virtual void PauseSequence(std::string_view id);
  virtual void PauseSequences();
  virtual void ResumeSequence(std::string_view id);
  virtual void ResumeSequences();
  // Kills every registered sequence with that id, last registered first; with complete, its tweens
  // jump to their end values first (callbacks inside it do not run).
  virtual void KillSequence(std::string_view id, bool complete = false);
  // Kills every registered sequence, last first, and leaves none; with complete, the ones registered
  // at the call jump to their end first, and one that a completion starts is killed as it stands.
  virtual void KillSequences(bool complete = false);
  [[nodiscard]] virtual bool ContainsSequence(std::string_view id);
  // Any registered sequence, paused ones included.
  [[nodiscard]] virtual bool IsAnySequenceRunning();
  // A sequence holding only an interval / only a callback, to pass to Sequence.
  virtual engine::Tween Delay(float seconds);
  virtual engine::Tween OnFinish(std::function<void()> callback);

  // ---- 11.-13. transform tweens ----------------------------------------------------------------
  virtual engine::Tween Move(const engine::Vector3& end, float duration);
  virtual engine::Tween MoveX(float end, float duration);
  virtual engine::Tween MoveY(float end, float duration);
  virtual engine::Tween MoveZ(float end, float duration);
  virtual engine::Tween MoveLocal(const engine::Vector3& end, float duration);
  virtual engine::Tween MoveLocalX(float end, float duration);
  virtual engine::Tween MoveLocalY(float end, float duration);
  virtual engine::Tween MoveLocalZ(float end, float duration);
  virtual engine::Tween MoveAnchored(const engine::Vector2& end, float duration);
  virtual engine::Tween MoveAnchoredX(float end, float duration);
  virtual engine::Tween MoveAnchoredY(float end, float duration);
  virtual engine::Tween Rotate(const engine::Quaternion& end, float duration);
  virtual engine::Tween Rotate(const engine::Vector3& endEuler, float duration);
  // To (x, current world y, current world z) as read at the call; Y and Z likewise.
  virtual engine::Tween RotateX(float x, float duration);
  virtual engine::Tween RotateY(float y, float duration);
  virtual engine::Tween RotateZ(float z, float duration);
  virtual engine::Tween RotateLocal(const engine::Quaternion& end, float duration);
  virtual engine::Tween RotateLocal(const engine::Vector3& endEuler, float duration);
  virtual engine::Tween RotateLocalX(float x, float duration);
  virtual engine::Tween RotateLocalY(float y, float duration);
  virtual engine::Tween RotateLocalZ(float z, float duration);
  virtual engine::Tween Scale(const engine::Vector3& end, float duration);
  virtual engine::Tween Scale(float end, float duration);
  virtual engine::Tween ScaleX(float end, float duration);
  virtual engine::Tween ScaleY(float end, float duration);
  virtual engine::Tween ScaleZ(float end, float duration);

  // ---- 14. colour, fade and size tweens --------------------------------------------------------
  // A graphic's alpha, else the renderer's main colour alpha.
  virtual engine::Tween Fade(float end, float duration);
  virtual engine::Tween FadeSharedMaterial(float end, float duration);
  // The alpha of that colour property of the renderer's own material instance / shared material.
  virtual engine::Tween Fade(float end, float duration, int propertyId);
  virtual engine::Tween FadeSharedMaterial(float end, float duration, int propertyId);
  virtual engine::Tween Color(const engine::Color& end, float duration);
  virtual engine::Tween Color(const engine::Color& end, float duration, int propertyId);
  // Fades every active graphic below this object (a CustomFadeAll's own value wins), side by side,
  // each as its own registered sequence; onFinish runs once after duration.
  virtual void FadeAll(float endValue, float duration, engine::Ease ease = engine::Ease::Linear,
                       std::function<void()> onFinish = {});
  virtual engine::Tween DoRectHeight(float end, float duration);
  virtual engine::Tween DoRectWidth(float end, float duration);
  virtual engine::Tween ShakePosition(float duration, const engine::Vector3& strength, int vibrato = 10,
                                      float randomness = 90.f, bool snapping = false, bool fadeOut = true);
  virtual engine::Tween ShakePosition(float duration, float strength, int vibrato = 10, float randomness = 90.f,
                                      bool snapping = false, bool fadeOut = true);

  // ---- 15. colour, fade and fill accessors -----------------------------------------------------
  virtual float GetFade();
  virtual float GetFade(int propertyId);
  virtual void SetFade(float value);
  virtual void SetFade(float value, int propertyId);
  virtual engine::Color GetColor();
  virtual engine::Color GetColor(int propertyId);
  virtual void SetColor(const engine::Color& color);
  // Keeps the current alpha.
  virtual void SetColorRGB(const engine::Color& color);
  virtual void SetColor(const engine::Color& color, int propertyId);
  virtual void SetColorRGB(const engine::Color& color, int propertyId);
  // Every active text, then every active image below this object, to that alpha.
  virtual void SetFadeAll(float value);
  virtual void SetFillAmount(float amount);
  virtual float GetFillAmount();

  // ---- 16. activation --------------------------------------------------------------------------
  virtual void Activate();
  virtual void Deactivate();

  // Calls action after delay seconds of unscaled (timeIndependent) or scaled frame time, stepped
  // once per frame: a negative delay calls it at once, 0 on the next frame. It stops, without
  // calling, when this object is deactivated or destroyed.
  engine::RoutineHandle DelayAction(float delay, std::function<void()> action, bool timeIndependent = true);
  // The routine itself, not started.
  engine::Routine DelayRoutine(float delay, std::function<void()> action, bool timeIndependent = true);

  // The live registered sequences, in creation order.
  [[nodiscard]] const std::vector<engine::Sequence>& GetSequences() const { return sequences; }

 protected:
  std::vector<engine::Sequence> sequences;

 private:
  [[nodiscard]] engine::RectTransform* RequireRect(const char* operation) const;
  [[nodiscard]] engine::Renderer* RequireRenderer(const char* operation) const;
  [[nodiscard]] engine::Graphic* FindGraphic() const;
  [[nodiscard]] engine::Image* RequireImage(const char* operation) const;
  [[noreturn]] void ThrowNotImplemented(const char* operation, const char* needs) const;
  void Unregister(const engine::Sequence& sequence);
  engine::Sequence MakeSequence(const engine::Tween* first, const engine::Tween* last);
};

// Gives FadeAll the alpha this graphic had at its creation, whatever end value FadeAll is given.
class CustomFadeAll : public Base {
 public:
  void OnCreate() override;
  float CustomFade = 1.f;
};

}  // namespace Corvo::Core
