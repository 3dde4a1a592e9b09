#pragma once
// Lazily computed values: once for the object's life, or once per engine frame.
#include <cstdint>

#include "engine/loop/time.h"

namespace Corvo::Utils {

template <class T>
class OnceCachedValue {
 public:
  virtual ~OnceCachedValue() = default;

  // CalculateValue runs on the first request only.
  const T& GetValue() {
    if (!isCached) {
      isCached = true;
      cachedValue = CalculateValue();
    }
    return cachedValue;
  }

 protected:
  virtual T CalculateValue() = 0;

 private:
  bool isCached = false;
  T cachedValue{};
};

template <class T>
class FrameCachedValue {
 public:
  virtual ~FrameCachedValue() = default;

  // CalculateValue runs on the first request of each engine frame.
  const T& GetValue() {
    const std::int64_t frame = engine::Time::frameCount();
    if (cachedFrameCount != frame) {
      cachedFrameCount = frame;
      cachedValue = CalculateValue();
    }
    return cachedValue;
  }

 protected:
  virtual T CalculateValue() = 0;

 private:
  std::int64_t cachedFrameCount = -1;  // no frame computed yet
  T cachedValue{};
};

}  // namespace Corvo::Utils
