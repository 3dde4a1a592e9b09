#pragma once
// A random picker that never repeats an element until every element of its set has been drawn once.
// Each entry of the set (duplicates included) comes out exactly once per cycle; an exhausted cycle
// restarts by itself at the next draw. Draws use the engine's random generator.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "engine/loop/random.h"

namespace Corvo::Utils {

template <class T>
class ExclusiveRandom {
 public:
  ExclusiveRandom() = default;
  explicit ExclusiveRandom(std::vector<T> items) : originalArray(items), elements(std::move(items)) {}
  ExclusiveRandom(std::initializer_list<T> items) : originalArray(items), elements(items) {}

  void AddElement(const T& element) {
    originalArray.push_back(element);
    elements.push_back(element);
  }

  template <class Range>
  void AddRange(const Range& collection) {
    for (const auto& e : collection) AddElement(e);
  }

  void Clear() {
    originalArray.clear();
    elements.clear();
  }

  // Starts a new cycle with the whole set.
  void Reset() { elements = originalArray; }

  [[nodiscard]] bool HasNext() const { return !elements.empty(); }

  // Throws std::out_of_range when the set is empty.
  T GetNext() {
    if (elements.empty()) elements = originalArray;
    if (elements.empty()) throw std::out_of_range("ExclusiveRandom.GetNext: the set is empty");
    const int k = engine::Random::Range(0, static_cast<int>(elements.size()));
    T picked = std::move(elements[static_cast<std::size_t>(k)]);
    elements.erase(elements.begin() + k);
    return picked;
  }

 private:
  std::vector<T> originalArray;  // the whole set, in the order of adding
  std::vector<T> elements;       // not yet drawn in this cycle
};

}  // namespace Corvo::Utils
