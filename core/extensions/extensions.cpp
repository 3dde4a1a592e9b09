/*
 * Implements the non-template helpers of Extensions: short texts for numbers and strings, random
 * vectors, and edits to transforms, rectangles, bodies and animators. Number texts go from
 * GetAbbreviation through Abbreviate, which picks the unit, to FormatScaled, which rounds and
 * prints in integer arithmetic. The rotation limits share WrapClamp, which brings an angle into
 * signed form before clamping it. Pointer arguments are used without a null test, so callers pass
 * existing objects. The one state kept between calls is the generator inside ShuffleRandom.
 */
#include "core/extensions/extensions.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "core/extensions/exclusive_random.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics2d/rigidbody_2d.h"
#include "engine/render/animator.h"

namespace {

// Decimal text of |number| / 10^shift rounded half away from zero to `digits` fraction digits,
// trailing zeros and a bare decimal point dropped, with `suffix` appended.
std::string FormatScaled(std::int64_t number, int shift, int digits, char suffix) {
  const bool negative = number < 0;
  // The callers start from an int widened to 64 bits, so even the most negative int can be negated
  // here without overflow.
  std::int64_t magnitude = negative ? -number : number;
  std::int64_t divisor = 1;
  // Expects digits to be no larger than shift. For 1234567 with shift 6 and digits 2 the divisor
  // is 10000, scaled becomes 123 and the remainder 4567 is below half, so the result is "1.23M".
  for (int i = 0; i < shift - digits; ++i) divisor *= 10;
  std::int64_t scaled = magnitude / divisor;
  if ((magnitude % divisor) * 2 >= divisor) ++scaled;  // half away from zero, on the exact value

  std::int64_t unit = 1;
  for (int i = 0; i < digits; ++i) unit *= 10;
  std::string out = negative ? "-" : "";
  out += std::to_string(scaled / unit);
  std::int64_t fraction = scaled % unit;
  int width = digits;
  // Each dropped zero also shortens width: a fraction of 50 with width 2 becomes 5 with width 1,
  // giving "1.5M". A zero fraction runs width down to 0, so no decimal point is written.
  while (width > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  if (width > 0) {
    std::string digitsText = std::to_string(fraction);
    out += '.';
    // Restores the leading zeros that the integer lost: 1050000 in millions leaves fraction 5 with
    // width 2, so one zero is put in front and the text is "1.05M". The fraction is always below
    // 10^width, so the subtraction cannot go below zero.
    out.append(static_cast<std::size_t>(width) - digitsText.size(), '0');
    out += digitsText;
  }
  out += suffix;
  return out;
}

std::string Abbreviate(std::int64_t number, bool floorThousands) {
  if (number >= -999 && number <= 999) return std::to_string(number);
  if (number >= -999999 && number <= 999999) {
    // The remainder has the sign of number, so both signs move toward zero: 1290 becomes 1200 and
    // prints "1.2K", where plain rounding gives "1.3K", and -1290 becomes -1200. Millions and
    // billions are rounded in either mode.
    if (floorThousands) number -= number % 100;  // truncate toward zero to whole hundreds
    return FormatScaled(number, 3, 1, 'K');
  }
  if (number >= -999999999 && number <= 999999999) return FormatScaled(number, 6, 2, 'M');
  return FormatScaled(number, 9, 3, 'B');
}

// Number of bytes of the first `count` UTF-8 code points of `text` (all of it when shorter).
std::size_t CodePointPrefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
    // Steps over the lead byte, then over its continuation bytes (top bits 10), so a cut at the
    // returned offset never splits a character of valid UTF-8.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Wrapping comes first because the limits are symmetric about zero: 350 with max 30 becomes -10
// and is kept, while clamping 350 directly would give 30. max must not be negative.
float WrapClamp(float angle, float max) {
  return engine::Clamp(Extensions::GetWrappedAngle(angle), -max, max);
}

}  // namespace

void Extensions::ThrowEmpty(const char* operation) {
  throw std::out_of_range(std::string(operation) + ": the collection is empty");
}

std::vector<int> Extensions::CreateFillFromToArray(int from, int to) {
  std::vector<int> out;
  FillFromTo(out, from, to);
  return out;
}

void Extensions::FillFromTo(std::vector<int>& list, int from, int to) {
  // Besides giving an empty range, this return protects the reserve below: a negative difference
  // cast to size_t would ask for a huge capacity. The range excludes to, so 2 to 5 appends 2, 3, 4
  // after what the list already holds.
  if (from >= to) return;
  list.reserve(list.size() + static_cast<std::size_t>(to - from));
  for (int i = from; i < to; ++i) list.push_back(i);
}

std::string Extensions::GetAbbreviation(int number) { return Abbreviate(number, false); }

std::string Extensions::GetAbbreviationRoundToFloor(int number) { return Abbreviate(number, true); }

std::string Extensions::GetAbbreviation(std::string_view text, int length) {
  // Three places are set aside for the dots, and lengths are counted in code points, not bytes.
  // With length 8, texts of up to 5 code points come back whole and "abcdef" becomes "abcde...".
  // With length 3 or less, any text that is not empty becomes just the dots.
  const std::size_t keep = length > 3 ? static_cast<std::size_t>(length - 3) : 0;
  if (CodePointCount(text) <= keep) return std::string(text);
  std::string out(text.substr(0, CodePointPrefix(text, keep)));
  out += "...";
  return out;
}

float Extensions::GetWrappedAngle(float currentRotation) {
  // For input of zero or more the result lies above -180 and up to 180: 350 gives -10, 180 stays
  // 180 and 725 gives 5.
  const float r = std::fmod(currentRotation, 360.f);
  return r > 180.f ? r - 360.f : r;
}

engine::Vector3 Extensions::GetRandomVector3(float rangeValue) {
  const float x = GetRandom(rangeValue);
  const float y = GetRandom(rangeValue);
  const float z = GetRandom(rangeValue);
  return {x, y, z};
}

engine::Vector3 Extensions::GetRandomVector3(float rangeValue, int rangeValueAxisesCount) {
  Corvo::Utils::ExclusiveRandom<float> values;
  // Fills the set with the requested number of random values and pads it to three with zeros. The
  // three draws below then empty the set, so each entry lands on exactly one axis in random order.
  // A count of 1 gives one random axis, 0 or less gives the zero vector, and 3 or more fills all
  // axes.
  for (int i = 0; i < 3; ++i) values.AddElement(i < rangeValueAxisesCount ? GetRandom(rangeValue) : 0.f);
  const float x = values.GetNext();
  const float y = values.GetNext();
  const float z = values.GetNext();
  return {x, y, z};
}

// Uses the shortest exact form of each number with semicolons between them, as in "(1; 0.25; 3)",
// unlike the event log's vector text with its commas and two fixed decimals.
std::string Extensions::ToCorvoString(const engine::Vector3& v) {
  std::string out = "(";
  Corvo::detail::AppendText(out, v.x);
  out += "; ";
  Corvo::detail::AppendText(out, v.y);
  out += "; ";
  Corvo::detail::AppendText(out, v.z);
  out += ')';
  return out;
}

std::string Extensions::ToCorvoString(const engine::Vector2& v) {
  std::string out = "(";
  Corvo::detail::AppendText(out, v.x);
  out += "; ";
  Corvo::detail::AppendText(out, v.y);
  out += ')';
  return out;
}

void Extensions::DestroyChildren(engine::SceneObject* sceneObject) {
  engine::Transform* t = sceneObject->transform();
  // Counting down keeps the indexes still to be visited valid even if a destroyed child leaves the
  // list at once; counting up would then skip every second child.
  for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->sceneObject());
}

void Extensions::DestroyChildrenImmediate(engine::SceneObject* sceneObject) {
  engine::Transform* t = sceneObject->transform();
  for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::DestroyNow(t->GetChild(i)->sceneObject());
}

engine::SceneObject* Extensions::InstantiateInEditor(engine::SceneObject*, engine::SceneObject*) { return nullptr; }

void Extensions::SetSizeDelta(const engine::Component* image, const engine::Vector2& size) {
  engine::RectTransform* rect = image->rectTransform();
  if (!rect) throw std::invalid_argument("SetSizeDelta: " + image->name() + " has no RectTransform");
  rect->SetSizeDelta(size);
}

void Extensions::SetSizeDeltaX(const engine::Component* image, float x) {
  engine::RectTransform* rect = image->rectTransform();
  if (!rect) throw std::invalid_argument("SetSizeDeltaX: " + image->name() + " has no RectTransform");
  // The other axis is read back and written unchanged, because the size can only be set here as a
  // pair.
  rect->SetSizeDelta({x, rect->sizeDelta().y});
}

void Extensions::SetSizeDeltaY(const engine::Component* image, float y) {
  engine::RectTransform* rect = image->rectTransform();
  if (!rect) throw std::invalid_argument("SetSizeDeltaY: " + image->name() + " has no RectTransform");
  rect->SetSizeDelta({rect->sizeDelta().x, y});
}

void Extensions::ResetVelocity(engine::Rigidbody* body) {
  body->SetVelocity(engine::Vector3{0, 0, 0});
  body->SetAngularVelocity(engine::Vector3{0, 0, 0});
}

void Extensions::ResetVelocity(engine::Rigidbody2D* body) {
  body->SetVelocity(engine::Vector2{0, 0});
  body->SetAngularVelocity(0.f);
}

std::string Extensions::GetCurrentAnimationName(const engine::Animator* animator) {
  return animator->GetCurrentStateName();
}

float Extensions::GetNormalizedTime(const engine::Animator* animator, int layer) {
  return animator->GetCurrentAnimatorStateInfo(layer).normalizedTime;
}

void Extensions::PlayAtNormalizedTime(engine::Animator* animator, float normalizedTime) {
  const std::string state = animator->GetCurrentStateName();
  // An empty state name leaves the animator untouched. Otherwise the current state is played again
  // on layer 0 from the given time.
  if (!state.empty()) animator->Play(state, 0, normalizedTime);
}

void Extensions::ConstraintRotation(engine::Transform* transform, float maxX, float maxY, float maxZ) {
  const engine::Vector3 e = transform->eulerAngles();
  // Each axis ends up between -max and max, and a max of 0 holds that axis at 0. With maxY 45, a y
  // of 300 wraps to -60 and is set to -45.
  transform->SetEulerAngles({WrapClamp(e.x, maxX), WrapClamp(e.y, maxY), WrapClamp(e.z, maxZ)});
}

void Extensions::ConstraintLocalRotation(engine::Transform* transform, float maxX, float maxY, float maxZ) {
  const engine::Vector3 e = transform->localEulerAngles();
  transform->SetLocalEulerAngles({WrapClamp(e.x, maxX), WrapClamp(e.y, maxY), WrapClamp(e.z, maxZ)});
}

void Extensions::ConstraintLocalRotationX(engine::Transform* transform, float maxX) {
  engine::Vector3 e = transform->localEulerAngles();
  // Only x is wrapped and clamped; y and z are written back exactly as they were read.
  e.x = WrapClamp(e.x, maxX);
  transform->SetLocalEulerAngles(e);
}

void Extensions::ConstraintLocalRotationY(engine::Transform* transform, float maxY) {
  engine::Vector3 e = transform->localEulerAngles();
  e.y = WrapClamp(e.y, maxY);
  transform->SetLocalEulerAngles(e);
}

void Extensions::ConstraintLocalRotationZ(engine::Transform* transform, float maxZ) {
  engine::Vector3 e = transform->localEulerAngles();
  e.z = WrapClamp(e.z, maxZ);
  transform->SetLocalEulerAngles(e);
}

void Extensions::ResetRotation(engine::Transform* transform) { transform->SetRotation(engine::Quat::identity); }
void Extensions::ResetLocalRotation(engine::Transform* transform) { transform->SetLocalRotation(engine::Quat::identity); }

float Extensions::GetRotationX(const engine::Transform* transform) { return transform->eulerAngles().x; }
float Extensions::GetRotationY(const engine::Transform* transform) { return transform->eulerAngles().y; }
float Extensions::GetRotationZ(const engine::Transform* transform) { return transform->eulerAngles().z; }
float Extensions::GetLocalRotationX(const engine::Transform* transform) { return transform->localEulerAngles().x; }
float Extensions::GetLocalRotationY(const engine::Transform* transform) { return transform->localEulerAngles().y; }
float Extensions::GetLocalRotationZ(const engine::Transform* transform) { return transform->localEulerAngles().z; }

void Extensions::SetLocalRotationX(engine::Transform* transform, float value) {
  engine::Vector3 e = transform->localEulerAngles();
  e.x = value;
  transform->SetLocalEulerAngles(e);
}

void Extensions::SetLocalRotationY(engine::Transform* transform, float value) {
  engine::Vector3 e = transform->localEulerAngles();
  e.y = value;
  transform->SetLocalEulerAngles(e);
}

void Extensions::SetLocalRotationZ(engine::Transform* transform, float value) {
  engine::Vector3 e = transform->localEulerAngles();
  e.z = value;
  transform->SetLocalEulerAngles(e);
}

// Returns a snapshot of the direct children in index order, without deeper descendants. Later
// changes to the hierarchy do not alter the vector, and its pointers do not own the transforms.
std::vector<engine::Transform*> Extensions::GetChilds(const engine::Transform* transform) {
  std::vector<engine::Transform*> out;
  out.reserve(static_cast<std::size_t>(transform->childCount()));
  for (int i = 0; i < transform->childCount(); ++i) out.push_back(transform->GetChild(i));
  return out;
}

std::mt19937& Extensions::ShuffleRandom() {
  // Seeded from the clock once, on the first call. Later calls return the same generator by
  // reference, so each use advances the sequence for every caller. It is separate from
  // engine::Random, and drawing from it is not synchronised between threads.
  static std::mt19937 random(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return random;
}
