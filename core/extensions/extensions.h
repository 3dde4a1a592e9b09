#pragma once
// Free helpers over collections, numbers, text, vectors, colours and a few engine objects, called
// as Extensions::CircleIndex(levels, i). Collections are anything with size() and operator[]
// (std::vector, std::array, std::span); "lists" are std::vector.
//
// Contracts: ClampIndex, CircleIndex, CircleIndexElement, GetRandomIndex, GetRandomElement,
// PopFirst, PopLast, RemoveFirst and RemoveLast need a non-empty collection, and throw
// std::out_of_range on an empty one. Random helpers draw from the engine's generator, except
// Shuffle, which draws from the group's own clock-seeded generator.
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/events/event_text.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/loop/random.h"
#include "engine/math/math.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {
class Animator;
class Rigidbody;
class Rigidbody2D;
}  // namespace engine

struct Extensions {
  // ---- collections -----------------------------------------------------------------------------

  // The element at index clamped to [0, n-1].
  template <class C>
  static decltype(auto) ClampIndex(C& collection, int index) {
    const int n = NonEmptySize(collection, "ClampIndex");
    return collection[static_cast<std::size_t>(index < 0 ? 0 : (index >= n ? n - 1 : index))];
  }

  // The index wrapped into [0, n): with n = 5, 7 gives 2, -1 gives 4, -5 and 5 give 0.
  template <class C>
  [[nodiscard]] static int CircleIndex(const C& collection, int index) {
    const int n = NonEmptySize(collection, "CircleIndex");
    const int r = index % n;  // truncating: the sign of index
    if (r == 0) return 0;
    return index > 0 ? r : r + n;
  }

  template <class C>
  static decltype(auto) CircleIndexElement(C& collection, int index) {
    return collection[static_cast<std::size_t>(CircleIndex(collection, index))];
  }

  template <class C>
  [[nodiscard]] static int GetRandomIndex(const C& collection) {
    return engine::Random::Range(0, NonEmptySize(collection, "GetRandomIndex"));
  }

  template <class C>
  static decltype(auto) GetRandomElement(C& collection) {
    return collection[static_cast<std::size_t>(GetRandomIndex(collection))];
  }

  // In-place Fisher-Yates from the end, drawing from the group's own generator.
  template <class C>
  static void Shuffle(C& collection) {
    std::size_t m = collection.size();
    while (m > 1) {
      std::uniform_int_distribution<std::size_t> pick(0, m - 1);
      const std::size_t k = pick(ShuffleRandom());
      --m;
      using std::swap;
      swap(collection[k], collection[m]);
    }
  }

  template <class T>
  static T PopFirst(std::vector<T>& list) {
    NonEmptySize(list, "PopFirst");
    T first = std::move(list.front());
    list.erase(list.begin());
    return first;
  }
  template <class T>
  static T PopLast(std::vector<T>& list) {
    NonEmptySize(list, "PopLast");
    T last = std::move(list.back());
    list.pop_back();
    return last;
  }
  template <class T>
  static void RemoveFirst(std::vector<T>& list) {
    NonEmptySize(list, "RemoveFirst");
    list.erase(list.begin());
  }
  template <class T>
  static void RemoveLast(std::vector<T>& list) {
    NonEmptySize(list, "RemoveLast");
    list.pop_back();
  }
  template <class T, class V>
  static void AddFirst(std::vector<T>& list, V&& value) {
    list.insert(list.begin(), std::forward<V>(value));
  }
  template <class T, class V>
  static void AddLast(std::vector<T>& list, V&& value) {
    list.push_back(std::forward<V>(value));
  }
  // Appends in every case; it does not look for an equal element (callers rely on that).
  template <class T, class V>
  static void AddElementIfNotExist(std::vector<T>& list, V&& element) {
    list.push_back(std::forward<V>(element));
  }

  template <class T>
  static void Swap(T& first, T& second) {
    using std::swap;
    swap(first, second);
  }

  // Calls action(element) or action(element, index) for each element in order. An empty
  // std::function walks the sequence and calls nothing; a null sequence counts as empty.
  template <class Seq, class F>
    requires(!std::is_pointer_v<std::remove_cvref_t<Seq>>)
  static void ForEach(Seq&& sequence, F&& action) {
    int index = 0;
    for (auto&& element : sequence) {
      if constexpr (std::is_constructible_v<bool, F&>) {
        if (!static_cast<bool>(action)) {
          ++index;
          continue;
        }
      }
      if constexpr (std::is_invocable_v<F&, decltype(element), int>) action(element, index);
      else action(element);
      ++index;
    }
  }

  template <class Seq, class F>
  static void ForEach(const Seq* sequence, F&& action) {
    if (sequence) ForEach(*sequence, std::forward<F>(action));
  }

  // from, from+1, ..., to-1 (empty when from >= to).
  [[nodiscard]] static std::vector<int> CreateFillFromToArray(int from, int to);
  static void FillFromTo(std::vector<int>& list, int from, int to);

  template <class C>
  [[nodiscard]] static int GetMinElement(const C& integers) {
    int min = std::numeric_limits<int>::max();
    for (int v : integers) min = v < min ? v : min;
    return min;
  }
  template <class C>
  [[nodiscard]] static int GetMaxElement(const C& integers) {
    int max = std::numeric_limits<int>::min();
    for (int v : integers) max = v > max ? v : max;
    return max;
  }

  // Component-wise mean; the zero vector for no points.
  template <class C>
  [[nodiscard]] static engine::Vector3 GetMean(const C& points) {
    engine::Vector3 sum{0, 0, 0};
    std::size_t n = 0;
    for (const engine::Vector3& p : points) {
      sum += p;
      ++n;
    }
    return n == 0 ? sum : sum / static_cast<float>(n);
  }

  // One log line: each element's text followed by " " (a missing element gives empty text).
  template <class T>
  static void Print(const std::vector<T>& list) {
    std::string line;
    for (const auto& e : list) {
      AppendElement(line, e, true);
      line += ' ';
    }
    engine::Log::Info(line);
  }

  // s = integer square root of the element count; s lines of s elements, each followed by " ".
  template <class T>
  static void Print(const std::vector<std::vector<T>>& grid) {
    std::size_t total = 0;
    for (const auto& row : grid) total += row.size();
    const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(total)));
    for (std::size_t i = 0; i < side; ++i) {
      std::string line;
      for (std::size_t j = 0; j < side; ++j) {
        if (i < grid.size() && j < grid[i].size()) AppendElement(line, grid[i][j], true);
        line += ' ';
      }
      engine::Log::Info(line);
    }
  }

  // Each element's text followed by ", ", the last included; "" when empty.
  template <class C>
    requires requires(const C& c) { c.begin(); c.end(); }
  [[nodiscard]] static std::string ToCorvoString(const C& collection) {
    std::string out;
    for (const auto& e : collection) {
      AppendElement(out, e, false);
      out += ", ";
    }
    return out;
  }

  // ---- numbers, text, vectors ------------------------------------------------------------------

  // Up to 999 in size the plain number, then "0,.#K", "0,,.##M", "0,,,.###B" (rounded half away
  // from zero, trailing zeros dropped): 1050 -> "1.1K", 999999 -> "1000K", 2147483647 -> "2.147B".
  [[nodiscard]] static std::string GetAbbreviation(int number);
  // The same, but the K band never rounds up: 1999 -> "1.9K", 999999 -> "999.9K".
  [[nodiscard]] static std::string GetAbbreviationRoundToFloor(int number);
  // Its first length-3 characters and "..." when the text has more than length-3 characters.
  [[nodiscard]] static std::string GetAbbreviation(std::string_view text, int length);

  [[nodiscard]] static int ToInt(float value) { return static_cast<int>(value); }
  [[nodiscard]] static float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }
  [[nodiscard]] static float Remap(int value, float from1, float to1, float from2, float to2) {
    return Remap(static_cast<float>(value), from1, to1, from2, to2);
  }
  [[nodiscard]] static bool IsInRange(float value, float from, float to) { return from <= value && value <= to; }
  [[nodiscard]] static bool IsInRange(float value, const engine::Vector2& range) {
    return IsInRange(value, range.x, range.y);
  }
  [[nodiscard]] static float GetRandom(float value) { return engine::Random::Range(-value, value); }
  [[nodiscard]] static float GetRandom(const engine::Vector2& range) { return engine::Random::Range(range.x, range.y); }
  [[nodiscard]] static int GetRandomToInt(const engine::Vector2& range) { return ToInt(GetRandom(range)); }
  [[nodiscard]] static float Max(const engine::Vector2& v) { return v.x > v.y ? v.x : v.y; }
  // Remainder by 360 with the sign of the angle, then into (-180, 180] for positive angles.
  [[nodiscard]] static float GetWrappedAngle(float currentRotation);
  [[nodiscard]] static engine::Vector3 GetRandomVector3(float rangeValue);
  // min(count, 3) random components on randomly chosen axes, the others 0.
  [[nodiscard]] static engine::Vector3 GetRandomVector3(float rangeValue, int rangeValueAxisesCount);
  // "(x; y; z)" and "(x; y)" with each value in its shortest decimal text.
  [[nodiscard]] static std::string ToCorvoString(const engine::Vector3& v);
  [[nodiscard]] static std::string ToCorvoString(const engine::Vector2& v);

  [[nodiscard]] static engine::Vector3 NewSetX(engine::Vector3 v, float x) { v.x = x; return v; }
  [[nodiscard]] static engine::Vector3 NewSetY(engine::Vector3 v, float y) { v.y = y; return v; }
  [[nodiscard]] static engine::Vector3 NewSetZ(engine::Vector3 v, float z) { v.z = z; return v; }
  [[nodiscard]] static engine::Vector2 NewSetX(engine::Vector2 v, float x) { v.x = x; return v; }
  [[nodiscard]] static engine::Vector2 NewSetY(engine::Vector2 v, float y) { v.y = y; return v; }
  [[nodiscard]] static engine::Color NewSetAlpha(engine::Color c, float alpha) { c.a = alpha; return c; }

  // ---- engine objects --------------------------------------------------------------------------

  // Destroys (deferred) the component of type T on the component's object, if there is one.
  template <class T>
  static bool TryRemoveComponent(engine::Component* component) {
    if (T* existing = component->Get<T>()) {
      engine::Object::Destroy(existing);
      return true;
    }
    return false;
  }
  // Adds a component of type T to the component's object unless it has one.
  template <class T>
  static bool TryAddComponent(engine::Component* component) {
    if (component->Get<T>()) return false;
    component->sceneObject()->Add<T>();
    return true;
  }

  // Destroys every direct child, last first; deferred to the end of the frame / immediate.
  static void DestroyChildren(engine::SceneObject* sceneObject);
  static void DestroyChildrenImmediate(engine::SceneObject* sceneObject);
  // Editor-only helper: the game has no editor, so it creates nothing.
  static engine::SceneObject* InstantiateInEditor(engine::SceneObject* sceneObject, engine::SceneObject* original);

  // Size of the screen rectangle of an image (any component on a RectTransform).
  static void SetSizeDelta(const engine::Component* image, const engine::Vector2& size);
  static void SetSizeDeltaX(const engine::Component* image, float x);
  static void SetSizeDeltaY(const engine::Component* image, float y);

  // Zero linear and angular velocity.
  static void ResetVelocity(engine::Rigidbody* body);
  static void ResetVelocity(engine::Rigidbody2D* body);

  // The animator's current state (each state shows one clip); "" before any state was entered.
  [[nodiscard]] static std::string GetCurrentAnimationName(const engine::Animator* animator);
  [[nodiscard]] static float GetNormalizedTime(const engine::Animator* animator, int layer = 0);
  // Moves the current state (of every layer; the engine has one) to that normalised time.
  static void PlayAtNormalizedTime(engine::Animator* animator, float normalizedTime);

  // Wraps each Euler angle with GetWrappedAngle and clamps it to [-max, max].
  static void ConstraintRotation(engine::Transform* transform, float maxX, float maxY, float maxZ);
  static void ConstraintLocalRotation(engine::Transform* transform, float maxX, float maxY, float maxZ);
  static void ConstraintLocalRotationX(engine::Transform* transform, float maxX);
  static void ConstraintLocalRotationY(engine::Transform* transform, float maxY);
  static void ConstraintLocalRotationZ(engine::Transform* transform, float maxZ);
  static void ResetRotation(engine::Transform* transform);
  static void ResetLocalRotation(engine::Transform* transform);
  // One Euler angle as the engine reports it, in [0, 360).
  [[nodiscard]] static float GetRotationX(const engine::Transform* transform);
  [[nodiscard]] static float GetRotationY(const engine::Transform* transform);
  [[nodiscard]] static float GetRotationZ(const engine::Transform* transform);
  [[nodiscard]] static float GetLocalRotationX(const engine::Transform* transform);
  [[nodiscard]] static float GetLocalRotationY(const engine::Transform* transform);
  [[nodiscard]] static float GetLocalRotationZ(const engine::Transform* transform);
  static void SetLocalRotationX(engine::Transform* transform, float value);
  static void SetLocalRotationY(engine::Transform* transform, float value);
  static void SetLocalRotationZ(engine::Transform* transform, float value);
  // The direct children in sibling order.
  [[nodiscard]] static std::vector<engine::Transform*> GetChilds(const engine::Transform* transform);

  // Every T on the active scene's roots and their descendants, inactive ones included, root order.
  template <class T>
  [[nodiscard]] static std::vector<T*> FindObjectsOfTypeIncludingDisabled() {
    std::vector<T*> out;
    engine::Engine::Current().activeScene().FindAll<T>(out, true);
    return out;
  }

 private:
  template <class C>
  static int NonEmptySize(const C& collection, const char* operation) {
    if (collection.size() == 0) ThrowEmpty(operation);
    return static_cast<int>(collection.size());
  }
  [[noreturn]] static void ThrowEmpty(const char* operation);

  template <class T>
  static void AppendElement(std::string& out, const T& element, bool missingAsEmpty) {
    if constexpr (std::is_pointer_v<T>) {
      if (element == nullptr) {
        if (missingAsEmpty) return;
        throw std::invalid_argument("ToCorvoString: a missing element has no text");
      }
    }
    Corvo::detail::AppendText(out, element);
  }

  static std::mt19937& ShuffleRandom();
};
