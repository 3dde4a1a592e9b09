/*
 * Gives derived components short calls for the object they sit on and keeps a list of the tween
 * sequences they start. The accessors look up the component or transform at each call and hold no
 * copy, and those that cannot work without a certain component throw an error naming the operation
 * and the object. The tween methods return steps that Sequence() joins, ties to this component and
 * enters in `sequences`. An entry leaves that list when its sequence is killed, through the
 * on-kill callback or just before the kill. Disabling and destruction kill what is left.
 */
#include "core/base/base.h"

#include <string>

#include "engine/canvas/graphic.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/object/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"

namespace Corvo::Core {

using engine::Quaternion;
using engine::Tween;
using engine::Vector2;
using engine::Vector3;
namespace Tweens = engine::Tweens;

// Both names are looked up once, at static initialisation, so later calls pass an integer. The
// colour id is the default of the fade and colour methods that take no propertyId.
const int Base::CorvoMainColorPropertyID = engine::Shader::PropertyToID("_Color");
const int Base::CorvoMainTexturePropertyID = engine::Shader::PropertyToID("_MainTex");

Base::~Base() {
  // Sequences die with their component: taken out of the list first, so their on-kill finds
  // nothing left to remove.
  std::vector<engine::Sequence> live;
  // The loop runs over the local list, so an on-kill that erases from `sequences` cannot upset it.
  live.swap(sequences);
  for (auto& s : live) s.Kill();
}

// ---- helpers ------------------------------------------------------------------------------------

void Base::ThrowNotImplemented(const char* operation, const char* needs) const {
  // Gives for example "SetFade: Door has no Graphic or Renderer". Several callers that return a
  // value end with this call and have no return behind it, so it must leave by throwing.
  throw NotImplementedError(std::string(operation) + ": " + sceneObject()->name() + " has no " + needs);
}

// The way in for the anchored-position and rectangle-size methods and their tweens: on a plain
// transform they throw here, so callers use the result without a null test.
engine::RectTransform* Base::RequireRect(const char* operation) const {
  engine::RectTransform* rect = rectTransform();
  if (!rect) throw InvalidCastError(std::string(operation) + ": the transform of " + sceneObject()->name() +
                                    " is not a RectTransform");
  return rect;
}

// Serves the forms that take a propertyId, among others. They address a material, so a Graphic on
// the same object plays no part. The result is not null.
engine::Renderer* Base::RequireRenderer(const char* operation) const {
  auto* renderer = Get<engine::Renderer>();
  if (!renderer) ThrowNotImplemented(operation, "Renderer");
  return renderer;
}

// Null is a normal answer here: the callers test it and then try a Renderer, so on an object that
// has both, the graphic wins.
engine::Graphic* Base::FindGraphic() const { return Get<engine::Graphic>(); }

engine::Image* Base::RequireImage(const char* operation) const {
  auto* image = Get<engine::Image>();
  if (!image) ThrowNotImplemented(operation, "Image");
  return image;
}

namespace {

// The alpha of one colour property of a renderer's own material instance (or shared material).
Tween MaterialAlphaTween(engine::Renderer* renderer, int propertyId, bool shared, float end, float duration) {
  // The closures hold a Ref instead of the bare pointer. Once the renderer is gone, the getter
  // gives 0 and the setter does nothing.
  engine::Ref<engine::Renderer> ref(renderer);
  // Fetched again at every step, so a material replaced during the tween is picked up. With
  // `shared` set the alpha goes into the shared material, and other renderers holding that
  // material change with it.
  auto material = [ref, shared]() -> engine::Material* {
    engine::Renderer* r = ref.Get();
    if (!r) return nullptr;
    return shared ? r->sharedMaterial() : r->material();
  };
  Tween t = Tweens::To(
      [material, propertyId] {
        engine::Material* m = material();
        return m ? m->GetColor(propertyId).a : 0.f;
      },
      [material, propertyId](float a) {
        if (engine::Material* m = material()) {
          // The colour is read back at each step and only its alpha replaced, so red, green and
          // blue may be changed by other code while the fade runs.
          engine::Color c = m->GetColor(propertyId);
          c.a = a;
          m->SetColor(propertyId, c);
        }
      },
      end, duration);
  return t.SetTarget(renderer);
}

// Moves all four channels in the renderer's own material. Without the renderer, reads give the
// clear colour and writes are skipped.
Tween MaterialColorTween(engine::Renderer* renderer, int propertyId, const engine::Color& end, float duration) {
  engine::Ref<engine::Renderer> ref(renderer);
  Tween t = Tweens::To(
      [ref, propertyId] {
        engine::Renderer* r = ref.Get();
        return r ? r->material()->GetColor(propertyId) : engine::Color::clear();
      },
      [ref, propertyId](engine::Color c) {
        if (engine::Renderer* r = ref.Get()) r->material()->SetColor(propertyId, c);
      },
      end, duration);
  return t.SetTarget(renderer);
}

// Unlike the material tweens, both closures keep the bare pointer, so the SetTarget at the end is
// what bounds their life and has to stay.
Tween GraphicAlphaTween(engine::Graphic* graphic, float end, float duration) {
  Tween t = Tweens::To([graphic] { return graphic->color().a; },
                       [graphic](float a) {
                         engine::Color c = graphic->color();
                         c.a = a;
                         graphic->SetColor(c);
                       },
                       end, duration);
  return t.SetTarget(graphic);  // killed before it touches a destroyed graphic
}

// Alpha is blended along with the other channels, so an end colour with alpha 0 also fades the
// graphic out.
Tween GraphicColorTween(engine::Graphic* graphic, const engine::Color& end, float duration) {
  Tween t = Tweens::To([graphic] { return graphic->color(); }, [graphic](engine::Color c) { graphic->SetColor(c); },
                       end, duration);
  return t.SetTarget(graphic);
}

}  // namespace

// ---- 1. colliders -------------------------------------------------------------------------------

engine::Collider* Base::GetCollider() { return Get<engine::Collider>(); }
engine::BoxCollider* Base::GetBoxCollider() { return Get<engine::BoxCollider>(); }
engine::SphereCollider* Base::GetSphereCollider() { return Get<engine::SphereCollider>(); }
engine::CapsuleCollider* Base::GetCapsuleCollider() { return Get<engine::CapsuleCollider>(); }

// Throws when there is no collider, whereas the getters above hand back null.
void Base::SetColliderTrigger(bool isTrigger) {
  engine::Collider* collider = GetCollider();
  if (!collider) ThrowNotImplemented("SetColliderTrigger", "Collider");
  collider->SetIsTrigger(isTrigger);
}

// ---- 2. materials -------------------------------------------------------------------------------

void Base::SetMaterial(engine::Material* material) { RequireRenderer("SetMaterial")->SetMaterial(material); }
void Base::SetSharedMaterial(engine::Material* material) {
  RequireRenderer("SetSharedMaterial")->SetSharedMaterial(material);
}

// ---- 3. anchored position ----------------------------------------------------------------------

Vector2 Base::GetAnchoredPosition() { return RequireRect("GetAnchoredPosition")->anchoredPosition(); }
float Base::GetAnchoredPositionX() { return RequireRect("GetAnchoredPositionX")->anchoredPosition().x; }
float Base::GetAnchoredPositionY() { return RequireRect("GetAnchoredPositionY")->anchoredPosition().y; }
void Base::SetAnchoredPosition(const Vector2& position) {
  RequireRect("SetAnchoredPosition")->SetAnchoredPosition(position);
}
// The other axis is read back and written unchanged: from (3, 7), an x of 5 gives (5, 7).
void Base::SetAnchoredPositionX(float x) {
  engine::RectTransform* rect = RequireRect("SetAnchoredPositionX");
  rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}
void Base::SetAnchoredPositionY(float y) {
  engine::RectTransform* rect = RequireRect("SetAnchoredPositionY");
  rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

// ---- 4. rectangle size --------------------------------------------------------------------------

Vector2 Base::GetRectSize() { return RequireRect("GetRectSize")->sizeDelta(); }
// Sizes in this group are the rectangle's sizeDelta, not the width and height of rect(), which the
// preferred-size methods below read for images.
void Base::SetRectSize(const Vector2& size) { RequireRect("SetRectSize")->SetSizeDelta(size); }
float Base::GetRectHeight() { return RequireRect("GetRectHeight")->sizeDelta().y; }
void Base::SetRectHeight(float height) {
  engine::RectTransform* rect = RequireRect("SetRectHeight");
  rect->SetSizeDelta({rect->sizeDelta().x, height});
}
float Base::GetRectWidth() { return RequireRect("GetRectWidth")->sizeDelta().x; }
void Base::SetRectWidth(float width) {
  engine::RectTransform* rect = RequireRect("SetRectWidth");
  rect->SetSizeDelta({width, rect->sizeDelta().y});
}

float Base::GetPreferredWidth() {
  engine::RectTransform* rect = RequireRect("GetPreferredWidth");
  // An object with an Image answers with its current rectangle, so the value follows a resize; the
  // layout query is asked for the others.
  if (Get<engine::Image>()) return rect->rect().width;
  return engine::LayoutQuery::GetPreferredWidth(rect);
}

float Base::GetPreferredHeight() {
  engine::RectTransform* rect = RequireRect("GetPreferredHeight");
  // The same choice as for the width, so that the two values of one object come from the same
  // source.
  if (Get<engine::Image>()) return rect->rect().height;
  return engine::LayoutQuery::GetPreferredHeight(rect);
}

// ---- 5. rigid body ------------------------------------------------------------------------------

engine::Rigidbody* Base::GetRigidbody() { return Get<engine::Rigidbody>(); }

// Throws without a Rigidbody; a caller that is not sure of one can test GetRigidbody for null
// first.
void Base::SetRigidbodyKinematic(bool isKinematic) {
  engine::Rigidbody* body = GetRigidbody();
  if (!body) ThrowNotImplemented("SetRigidbodyKinematic", "Rigidbody");
  body->SetIsKinematic(isKinematic);
}

void Base::SetRigidbodyCollisionDetection(engine::CollisionDetectionMode mode) {
  engine::Rigidbody* body = GetRigidbody();
  if (!body) ThrowNotImplemented("SetRigidbodyCollisionDetection", "Rigidbody");
  body->SetCollisionDetectionMode(mode);
}

// ---- 6. hierarchy -------------------------------------------------------------------------------

void Base::SetParent(engine::Transform* parent) { transform()->SetParent(parent, true); }
// Detaching is SetParent with a null parent and the same second argument, so both treat the
// object's pose alike.
void Base::Unparent() { transform()->SetParent(nullptr, true); }
void Base::SetSiblingIndex(int index) { transform()->SetSiblingIndex(index); }

// ---- 7. getters ---------------------------------------------------------------------------------

Vector3 Base::GetPosition() { return transform()->position(); }
float Base::GetPositionX() { return transform()->position().x; }
float Base::GetPositionY() { return transform()->position().y; }
float Base::GetPositionZ() { return transform()->position().z; }
Vector3 Base::GetLocalPosition() { return transform()->localPosition(); }
float Base::GetLocalPositionX() { return transform()->localPosition().x; }
float Base::GetLocalPositionY() { return transform()->localPosition().y; }
float Base::GetLocalPositionZ() { return transform()->localPosition().z; }
Quaternion Base::GetRotation() { return transform()->rotation(); }
Quaternion Base::GetLocalRotation() { return transform()->localRotation(); }
Vector3 Base::GetEulerRotation() { return transform()->eulerAngles(); }
Vector3 Base::GetLocalEulerRotation() { return transform()->localEulerAngles(); }
// Each angle is taken from a fresh Euler reading. A rotation has more than one Euler form, so the
// number may differ from one set earlier, for example 350 for -10.
float Base::GetRotationX() { return transform()->eulerAngles().x; }
float Base::GetRotationY() { return transform()->eulerAngles().y; }
float Base::GetRotationZ() { return transform()->eulerAngles().z; }
float Base::GetLocalRotationX() { return transform()->localEulerAngles().x; }
float Base::GetLocalRotationY() { return transform()->localEulerAngles().y; }
float Base::GetLocalRotationZ() { return transform()->localEulerAngles().z; }
Vector3 Base::GetScale() { return transform()->localScale(); }
float Base::GetScaleX() { return transform()->localScale().x; }
float Base::GetScaleY() { return transform()->localScale().y; }
float Base::GetScaleZ() { return transform()->localScale().z; }

// ---- 8. setters ---------------------------------------------------------------------------------

void Base::SetPosition(const Vector3& position) { transform()->SetPosition(position); }
// Changes one world coordinate and writes the whole position back. Setting all three this way
// writes the transform three times; SetPosition does it once.
void Base::SetPositionX(float x) {
  Vector3 p = GetPosition();
  p.x = x;
  SetPosition(p);
}
void Base::SetPositionY(float y) {
  Vector3 p = GetPosition();
  p.y = y;
  SetPosition(p);
}
void Base::SetPositionZ(float z) {
  Vector3 p = GetPosition();
  p.z = z;
  SetPosition(p);
}
void Base::SetLocalPosition(const Vector3& position) { transform()->SetLocalPosition(position); }
// Works in the parent's space: under a parent at world x = 10 with no rotation or scale, a local x
// of 2 lies at world x = 12.
void Base::SetLocalPositionX(float x) {
  Vector3 p = transform()->localPosition();
  p.x = x;
  transform()->SetLocalPosition(p);
}
void Base::SetLocalPositionY(float y) {
  Vector3 p = transform()->localPosition();
  p.y = y;
  transform()->SetLocalPosition(p);
}
void Base::SetLocalPositionZ(float z) {
  Vector3 p = transform()->localPosition();
  p.z = z;
  transform()->SetLocalPosition(p);
}
void Base::SetRotation(const Quaternion& rotation) { transform()->SetRotation(rotation); }
// The argument type picks the meaning: a Vector3 is read as Euler angles, a Quaternion as the
// rotation itself. The single-axis setters below use the Euler form.
void Base::SetRotation(const Vector3& eulerAngles) { transform()->SetEulerAngles(eulerAngles); }
void Base::SetLocalRotation(const Quaternion& rotation) { transform()->SetLocalRotation(rotation); }
void Base::SetLocalRotation(const Vector3& eulerAngles) { transform()->SetLocalEulerAngles(eulerAngles); }
// The two other angles come from the current Euler reading, not from values set earlier. When all
// three are known, passing them together to SetRotation avoids depending on that reading.
void Base::SetRotationX(float x) {
  Vector3 e = GetEulerRotation();
  e.x = x;
  SetRotation(e);
}
void Base::SetRotationY(float y) {
  Vector3 e = GetEulerRotation();
  e.y = y;
  SetRotation(e);
}
void Base::SetRotationZ(float z) {
  Vector3 e = GetEulerRotation();
  e.z = z;
  SetRotation(e);
}
void Base::SetLocalRotationX(float x) {
  Vector3 e = transform()->localEulerAngles();
  e.x = x;
  transform()->SetLocalEulerAngles(e);
}
void Base::SetLocalRotationY(float y) {
  Vector3 e = transform()->localEulerAngles();
  e.y = y;
  transform()->SetLocalEulerAngles(e);
}
void Base::SetLocalRotationZ(float z) {
  Vector3 e = transform()->localEulerAngles();
  e.z = z;
  transform()->SetLocalEulerAngles(e);
}
void Base::SetScale(const Vector3& scale) { transform()->SetLocalScale(scale); }
// Replaces the local scale on all three axes and does not multiply it: SetScale(2) called twice
// leaves 2, not 4.
void Base::SetScale(float scale) { transform()->SetLocalScale({scale, scale, scale}); }
void Base::SetScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }
// Keeps the other two factors: (1, 2, 3) with an x of 5 becomes (5, 2, 3).
void Base::SetScaleX(float x) {
  Vector3 s = transform()->localScale();
  s.x = x;
  transform()->SetLocalScale(s);
}
void Base::SetScaleY(float y) {
  Vector3 s = transform()->localScale();
  s.y = y;
  transform()->SetLocalScale(s);
}
void Base::SetScaleZ(float z) {
  Vector3 s = transform()->localScale();
  s.z = z;
  transform()->SetLocalScale(s);
}

// ---- 9. disable hook ----------------------------------------------------------------------------

void Base::OnDisable() { KillSequences(false); }

// ---- 10. keyed sequences ------------------------------------------------------------------------

engine::Sequence Base::Sequence(std::initializer_list<Tween> tweens) { return MakeSequence(tweens.begin(), tweens.end()); }

// For lists built at run time, such as one with an optional last step. The pair of pointers lets
// both forms share MakeSequence.
engine::Sequence Base::Sequence(const std::vector<Tween>& tweens) {
  return MakeSequence(tweens.data(), tweens.data() + tweens.size());
}

// Tweens are appended, so they play in list order: Delay(1), a move of 2 s and an OnFinish run the
// callback after 3 s. To run tweens side by side, call Sequence once for each, as FadeAll does.
engine::Sequence Base::MakeSequence(const Tween* first, const Tween* last) {
  engine::Sequence sequence = Tweens::Sequence();
  // The layer is looked at once, here. Moving the object to or from the UI layer later does not
  // change a sequence that already exists.
  if (sceneObject()->layer() == engine::Layers::NameToLayer("UI")) sequence.IndependentUpdate(true);
  for (const Tween* t = first; t != last; ++t) sequence.Append(*t);
  // The sequence dies with this component; its on-kill keeps `sequences` exact. The closure holds
  // only the component's id and the handle, small enough to be stored without an allocation.
  sequence.SetTarget(this);
  const engine::ObjectId self = id();
  sequence.OnKill([self, sequence] {
    // The owner is looked up by id, so a kill that comes after the component is gone finds no
    // owner and does nothing.
    if (auto* owner = static_cast<Base*>(engine::Object::Resolve(self))) owner->Unregister(sequence);
  });
  // Room for a few at the first one: a pooled item that runs several at once grows the list once.
  if (sequences.capacity() < 8) sequences.reserve(8);
  // The list and the caller hold handles to the same sequence, so the caller may still set its
  // ease, update loop or the like after it is registered.
  sequences.push_back(sequence);
  return sequence;
}

// Stops at the first match, which is enough because MakeSequence enters a sequence once. Finding
// none is normal: KillSequence, KillSequences and the destructor take the entry out before they
// kill.
void Base::Unregister(const engine::Sequence& sequence) {
  for (auto it = sequences.begin(); it != sequences.end(); ++it) {
    if (*it == sequence) {
      sequences.erase(it);
      return;
    }
  }
}

// Pauses every sequence with this id, as several may share one. An empty id matches nothing, so it
// does not catch the sequences that have no name.
void Base::PauseSequence(std::string_view id) {
  for (std::size_t i = 0; i < sequences.size(); ++i)
    if (!id.empty() && sequences[i].id() == id) sequences[i].Pause();
}

// Paused sequences stay in the list, so IsAnySequenceRunning still answers true and a later kill
// still reaches them.
void Base::PauseSequences() {
  for (std::size_t i = 0; i < sequences.size(); ++i) sequences[i].Pause();
}

void Base::ResumeSequence(std::string_view id) {
  for (std::size_t i = 0; i < sequences.size(); ++i)
    if (!id.empty() && sequences[i].id() == id) sequences[i].Play();
}

// Also resumes those paused one by one through PauseSequence, since no record is kept of which
// call paused what.
void Base::ResumeSequences() {
  for (std::size_t i = 0; i < sequences.size(); ++i) sequences[i].Play();
}

// Kills every sequence with this id. The walk goes from the back, so an erase at i does not shift
// the entries still to be visited.
void Base::KillSequence(std::string_view id, bool complete) {
  if (id.empty()) return;
  // A completion may run code that changes the list: re-check the position at every step.
  for (std::size_t i = sequences.size(); i-- > 0;) {
    // A callback may have cut the list below i, and such positions are passed over. With 5
    // entries, if completing the one at 4 leaves 2 in the list, then 3 and 2 are skipped and the
    // walk goes on at 1.
    if (i >= sequences.size() || sequences[i].id() != id) continue;
    engine::Sequence s = sequences[i];
    // Taken out before the kill, so a completion callback that looks at the list no longer sees
    // this sequence. The copy in `s` keeps the handle usable after the erase.
    sequences.erase(sequences.begin() + static_cast<std::ptrdiff_t>(i));
    s.Kill(complete);
  }
}

void Base::KillSequences(bool complete) {
  // Last first, each taken out before it is killed. Only the sequences registered at the call are
  // completed; one started meanwhile by a completion's callback is killed as it stands, so a
  // sequence that restarts itself on completion cannot keep the walk going, and the list ends empty.
  std::size_t toComplete = complete ? sequences.size() : 0;
  while (!sequences.empty()) {
    // New sequences go to the back, so a list longer than the count still to complete has a new
    // one last. With 3 entries and `complete` set, the first round leaves 2 entries and a count of
    // 2; if its callback adds one, the size of 3 exceeds 2 and that one is killed uncompleted.
    // Without `complete` the count is 0, so this holds in every round and nothing is completed.
    const bool startedMeanwhile = sequences.size() > toComplete;
    engine::Sequence s = sequences.back();
    sequences.pop_back();
    if (!startedMeanwhile) --toComplete;
    s.Kill(!startedMeanwhile);
  }
}

// Paused sequences count as well. An empty id answers false instead of matching a sequence without
// a name.
bool Base::ContainsSequence(std::string_view id) {
  if (id.empty()) return false;
  for (const auto& s : sequences)
    if (s.id() == id) return true;
  return false;
}

// Answers from the list alone, so it depends on entries being removed at every kill.
// CameraFly::IsFlying rests on this.
bool Base::IsAnySequenceRunning() { return !sequences.empty(); }

// Built with Tweens::Sequence and not with MakeSequence, so a delay has no entry of its own in
// `sequences`; the sequence it is put into is the one that is listed.
Tween Base::Delay(float seconds) { return Tweens::Sequence().AppendInterval(seconds); }

// A step without length, which runs once the steps before it have ended. If the outer sequence is
// killed uncompleted before that, the callback is dropped.
Tween Base::OnFinish(std::function<void()> callback) { return Tweens::Sequence().AppendCallback(std::move(callback)); }

// ---- 11.-13. transform tweens -------------------------------------------------------------------

Tween Base::Move(const Vector3& end, float duration) { return Tweens::Move(transform(), end, duration, false); }
Tween Base::MoveX(float end, float duration) { return Tweens::MoveX(transform(), end, duration, false); }
Tween Base::MoveY(float end, float duration) { return Tweens::MoveY(transform(), end, duration, false); }
Tween Base::MoveZ(float end, float duration) { return Tweens::MoveZ(transform(), end, duration, false); }
// The end is a point in the parent's space, so a zero end leads back to the parent's origin, as
// CameraFly uses it.
Tween Base::MoveLocal(const Vector3& end, float duration) {
  return Tweens::MoveLocal(transform(), end, duration, false);
}
Tween Base::MoveLocalX(float end, float duration) { return Tweens::MoveLocalX(transform(), end, duration, false); }
Tween Base::MoveLocalY(float end, float duration) { return Tweens::MoveLocalY(transform(), end, duration, false); }
Tween Base::MoveLocalZ(float end, float duration) { return Tweens::MoveLocalZ(transform(), end, duration, false); }
// The rectangle is asked for while the tween is being built, so a plain transform fails at this
// call and not later, during play.
Tween Base::MoveAnchored(const Vector2& end, float duration) {
  return Tweens::MoveAnchored(RequireRect("MoveAnchored"), end, duration, false);
}
Tween Base::MoveAnchoredX(float end, float duration) {
  return Tweens::MoveAnchoredX(RequireRect("MoveAnchoredX"), end, duration, false);
}
Tween Base::MoveAnchoredY(float end, float duration) {
  return Tweens::MoveAnchoredY(RequireRect("MoveAnchoredY"), end, duration, false);
}
Tween Base::Rotate(const Quaternion& end, float duration) { return Tweens::Rotate(transform(), end, duration); }
Tween Base::Rotate(const Vector3& endEuler, float duration) { return Tweens::Rotate(transform(), endEuler, duration); }
// The two other angles are read at this call, not when the tween begins. If it waits behind a
// delay and the object turns about another axis meanwhile, the tween still aims at the angles read
// here. The Y, Z and local forms do the same.
Tween Base::RotateX(float x, float duration) { return Rotate(Vector3{x, GetRotationY(), GetRotationZ()}, duration); }
Tween Base::RotateY(float y, float duration) { return Rotate(Vector3{GetRotationX(), y, GetRotationZ()}, duration); }
Tween Base::RotateZ(float z, float duration) { return Rotate(Vector3{GetRotationX(), GetRotationY(), z}, duration); }
Tween Base::RotateLocal(const Quaternion& end, float duration) {
  return Tweens::RotateLocal(transform(), end, duration);
}
Tween Base::RotateLocal(const Vector3& endEuler, float duration) {
  return Tweens::RotateLocal(transform(), endEuler, duration);
}
// From local angles (10, 20, 30), an x of 90 aims at (90, 20, 30).
Tween Base::RotateLocalX(float x, float duration) {
  return RotateLocal(Vector3{x, GetLocalRotationY(), GetLocalRotationZ()}, duration);
}
Tween Base::RotateLocalY(float y, float duration) {
  return RotateLocal(Vector3{GetLocalRotationX(), y, GetLocalRotationZ()}, duration);
}
Tween Base::RotateLocalZ(float z, float duration) {
  return RotateLocal(Vector3{GetLocalRotationX(), GetLocalRotationY(), z}, duration);
}
Tween Base::Scale(const Vector3& end, float duration) { return Tweens::Scale(transform(), end, duration); }
// The end is the same on all axes and is not a factor on the present scale: (1, 2, 1) with an end
// of 3 arrives at (3, 3, 3).
Tween Base::Scale(float end, float duration) { return Tweens::Scale(transform(), Vector3{end, end, end}, duration); }
Tween Base::ScaleX(float end, float duration) { return Tweens::ScaleX(transform(), end, duration); }
Tween Base::ScaleY(float end, float duration) { return Tweens::ScaleY(transform(), end, duration); }
Tween Base::ScaleZ(float end, float duration) { return Tweens::ScaleZ(transform(), end, duration); }

// ---- 14. colour, fade and size tweens -----------------------------------------------------------

Tween Base::Fade(float end, float duration) {
  // The graphic is tried first: an object with both components fades its graphic and leaves the
  // material alone.
  if (engine::Graphic* graphic = FindGraphic()) return GraphicAlphaTween(graphic, end, duration);
  if (auto* renderer = Get<engine::Renderer>())
    return MaterialAlphaTween(renderer, CorvoMainColorPropertyID, false, end, duration);
  ThrowNotImplemented("Fade", "Graphic or Renderer");
}

// Goes to the renderer's shared material without looking for a Graphic, so an object that has only
// a graphic throws.
Tween Base::FadeSharedMaterial(float end, float duration) {
  return FadeSharedMaterial(end, duration, CorvoMainColorPropertyID);
}

// Naming a property means a material, so this form needs a Renderer even where the form without an
// id would have used a Graphic.
Tween Base::Fade(float end, float duration, int propertyId) {
  return MaterialAlphaTween(RequireRenderer("Fade"), propertyId, false, end, duration);
}

Tween Base::FadeSharedMaterial(float end, float duration, int propertyId) {
  return MaterialAlphaTween(RequireRenderer("FadeSharedMaterial"), propertyId, true, end, duration);
}

// Chooses between graphic and material as Fade does. The end colour's alpha is part of the tween;
// to keep the present one, put GetFade() into it.
Tween Base::Color(const engine::Color& end, float duration) {
  if (engine::Graphic* graphic = FindGraphic()) return GraphicColorTween(graphic, end, duration);
  if (auto* renderer = Get<engine::Renderer>())
    return MaterialColorTween(renderer, CorvoMainColorPropertyID, end, duration);
  ThrowNotImplemented("Color", "Graphic or Renderer");
}

Tween Base::Color(const engine::Color& end, float duration, int propertyId) {
  return MaterialColorTween(RequireRenderer("Color"), propertyId, end, duration);
}

namespace {

// A list borrowed from a per-thread spare for the length of a call and handed back after, so a
// warm call allocates nothing; a nested call finds the spare lent out and uses a fresh list.
template <class T>
class ScratchList {
 public:
  // The swap takes over the spare's buffer and leaves the spare empty while it is lent out. The
  // clear drops the old pointers but keeps the capacity.
  ScratchList() {
    list_.swap(Spare());
    list_.clear();
  }
  ~ScratchList() {
    // The larger buffer is kept. If a nested call has handed back room for 4 and this list has
    // room for 16, the 16 becomes the spare and the 4 is freed with this object.
    if (list_.capacity() > Spare().capacity()) list_.swap(Spare());
  }
  // Not copyable, because one object stands for one loan, which its destructor gives back once.
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  // The reference is good as long as the ScratchList lives, so the list has to be a named local
  // and not a temporary.
  std::vector<T*>& get() { return list_; }

 private:
  static std::vector<T*>& Spare() {
    // There is one spare per thread and per element type, so no lock is needed and lists of
    // graphics, texts and images do not compete for a buffer.
    static thread_local std::vector<T*> spare;
    return spare;
  }
  std::vector<T*> list_;
};

}  // namespace

// Starts one sequence per graphic and a closing one of the same duration, all side by side. They
// are registered on this component and not on the children, so killing its sequences stops the
// whole fade, and uncompleted it also drops onFinish. With no graphics below, onFinish still comes
// after `duration`.
void Base::FadeAll(float endValue, float duration, engine::Ease ease, std::function<void()> onFinish) {
  ScratchList<engine::Graphic> scratch;
  std::vector<engine::Graphic*>& graphics = scratch.get();
  GetAllInChildren<engine::Graphic>(graphics, false);
  for (engine::Graphic* graphic : graphics) {
    // CustomFade takes the place of endValue whatever that is: a graphic carrying 0.4 ends at 0.4
    // for a fade to 1 and for a fade to 0. It is first set from the alpha the object has at
    // creation.
    const auto* custom = graphic->Get<CustomFadeAll>();
    const float target = custom ? custom->CustomFade : endValue;
    Sequence({GraphicAlphaTween(graphic, target, duration).Ease(ease)});
  }
  // The closing sequence carries the completion only when there is one: a closure holding a
  // std::function does not fit the function's own buffer and would allocate at every fade.
  if (!onFinish) {
    // The bare delay still holds an entry for the length of the fade, so IsAnySequenceRunning
    // answers alike with and without a callback.
    Sequence({Delay(duration)});
    return;
  }
  Sequence({Delay(duration), OnFinish(std::move(onFinish))});
}

// The present width becomes part of the end size: at 200 wide, an end of 50 aims at (200, 50). Run
// beside DoRectWidth, each of the two would aim at the other axis's old value, so a change of both
// needs one tween for the whole size.
Tween Base::DoRectHeight(float end, float duration) {
  engine::RectTransform* rect = RequireRect("DoRectHeight");
  return Tweens::SizeDelta(rect, Vector2{rect->sizeDelta().x, end}, duration, false);
}

Tween Base::DoRectWidth(float end, float duration) {
  engine::RectTransform* rect = RequireRect("DoRectWidth");
  return Tweens::SizeDelta(rect, Vector2{end, rect->sizeDelta().y}, duration, false);
}

Tween Base::ShakePosition(float duration, const Vector3& strength, int vibrato, float randomness, bool snapping,
                          bool fadeOut) {
  return Tweens::ShakePosition(transform(), duration, strength, vibrato, randomness, snapping, fadeOut);
}

// The single strength goes to its own overload in Tweens and is not spread over a vector here.
Tween Base::ShakePosition(float duration, float strength, int vibrato, float randomness, bool snapping,
                          bool fadeOut) {
  return Tweens::ShakePosition(transform(), duration, strength, vibrato, randomness, snapping, fadeOut);
}

// ---- 15. colour, fade and fill accessors --------------------------------------------------------

float Base::GetFade() {
  // Looks in the same order as SetFade and Fade, so the value read is the one they write.
  if (engine::Graphic* graphic = FindGraphic()) return graphic->color().a;
  if (auto* renderer = Get<engine::Renderer>()) return renderer->material()->GetColor(CorvoMainColorPropertyID).a;
  ThrowNotImplemented("GetFade", "Graphic or Renderer");
}

float Base::GetFade(int propertyId) { return RequireRenderer("GetFade")->material()->GetColor(propertyId).a; }

// Takes effect at once but stops no tween: a Fade still running on this object writes its own
// value over this one at its next step.
void Base::SetFade(float value) {
  if (engine::Graphic* graphic = FindGraphic()) {
    engine::Color c = graphic->color();
    c.a = value;
    graphic->SetColor(c);
    return;
  }
  // The renderer is checked here so that the error can name both accepted components; the
  // propertyId form would ask for a Renderer alone.
  if (Get<engine::Renderer>()) return SetFade(value, CorvoMainColorPropertyID);
  ThrowNotImplemented("SetFade", "Graphic or Renderer");
}

void Base::SetFade(float value, int propertyId) {
  engine::Material* m = RequireRenderer("SetFade")->material();
  engine::Color c = m->GetColor(propertyId);
  c.a = value;
  m->SetColor(propertyId, c);
}

engine::Color Base::GetColor() {
  if (engine::Graphic* graphic = FindGraphic()) return graphic->color();
  if (auto* renderer = Get<engine::Renderer>()) return renderer->material()->GetColor(CorvoMainColorPropertyID);
  ThrowNotImplemented("GetColor", "Graphic or Renderer");
}

engine::Color Base::GetColor(int propertyId) { return RequireRenderer("GetColor")->material()->GetColor(propertyId); }

void Base::SetColor(const engine::Color& color) {
  if (engine::Graphic* graphic = FindGraphic()) return graphic->SetColor(color);
  if (Get<engine::Renderer>()) return SetColor(color, CorvoMainColorPropertyID);
  ThrowNotImplemented("SetColor", "Graphic or Renderer");
}

// The alpha of `color` is ignored. GetFade and SetColor pick their source in the same order, so
// the alpha kept belongs to whatever is being coloured.
void Base::SetColorRGB(const engine::Color& color) {
  engine::Color c = color;
  c.a = GetFade();
  SetColor(c);
}

void Base::SetColor(const engine::Color& color, int propertyId) {
  RequireRenderer("SetColor")->material()->SetColor(propertyId, color);
}

void Base::SetColorRGB(const engine::Color& color, int propertyId) {
  engine::Material* m = RequireRenderer("SetColorRGB")->material();
  engine::Color c = color;
  // Read from the property about to be written, so each colour property keeps its own alpha.
  c.a = m->GetColor(propertyId).a;
  m->SetColor(propertyId, c);
}

// Sets texts and images alone and does not look at CustomFade, whereas FadeAll takes every kind of
// Graphic and respects it.
void Base::SetFadeAll(float value) {
  auto setAlpha = [value](engine::Graphic* g) {
    engine::Color c = g->color();
    c.a = value;
    g->SetColor(c);
  };
  ScratchList<engine::Text> texts;
  GetAllInChildren<engine::Text>(texts.get(), false);
  for (engine::Text* t : texts.get()) setAlpha(t);
  // Text and Image have separate spares, so this list can be borrowed while the first is still on
  // loan.
  ScratchList<engine::Image> images;
  GetAllInChildren<engine::Image>(images.get(), false);
  for (engine::Image* i : images.get()) setAlpha(i);
}

// Needs an Image: another kind of Graphic, enough for the fade and colour methods, throws here.
void Base::SetFillAmount(float amount) { RequireImage("SetFillAmount")->SetFillAmount(amount); }
float Base::GetFillAmount() { return RequireImage("GetFillAmount")->fillAmount(); }

// ---- 16. activation -----------------------------------------------------------------------------

void Base::Activate() { sceneObject()->SetActive(true); }
void Base::Deactivate() { sceneObject()->SetActive(false); }

// ---- delays -------------------------------------------------------------------------------------

engine::RoutineHandle Base::DelayAction(float delay, std::function<void()> action, bool timeIndependent) {
  // The delay is a routine and not a sequence, so KillSequences does not stop it and
  // IsAnySequenceRunning does not count it. The returned handle is the caller's hold on it.
  return StartRoutine(DelayRoutine(delay, std::move(action), timeIndependent));
}

// The parameters are taken by value because the coroutine's frame outlives this call and has to
// own the action.
engine::Routine Base::DelayRoutine(float delay, std::function<void()> action, bool timeIndependent) {
  float remaining = delay;
  for (;;) {
    // The test is strict and comes before the subtraction. A delay of 0.5 with frames of 0.25 goes
    // 0.5, 0.25, 0, -0.25 and runs the action after three waits. A delay of 0 waits at least one
    // frame, and a negative one runs the action in the first pass.
    if (remaining < 0.f) {
      if (action) action();
      co_return;
    }
    // The clock is read anew in each pass, so the wait follows changes of the frame time; a frame
    // time of 0 brings it no nearer to its end.
    remaining -= timeIndependent ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    co_await engine::Wait::NextFrame();
  }
}

// ---- CustomFadeAll ------------------------------------------------------------------------------

void CustomFadeAll::OnCreate() { CustomFade = GetFade(); }

}  // namespace Corvo::Core
