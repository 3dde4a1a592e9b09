#pragma once
// Shared fixture of the tween tests: a fresh engine, a scene object to animate, and a plain
// float value with counted writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace tween_test {

// A value behind a getter/setter pair, counting writes.
struct Probe {
  float value = 0.f;
  int writes = 0;
  std::function<float()> Get() {
    return [this] { return value; };
  }
  std::function<void(float)> Set() {
    return [this](float v) {
      value = v;
      ++writes;
    };
  }
};

class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    go = engine::SceneObject::Create("mover");
  }
  void Steps(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  engine::Tween FloatTween(Probe& p, float end, float duration) {
    return engine::Tweens::To(p.Get(), p.Set(), end, duration);
  }
  [[nodiscard]] float X() const { return go->transform()->localPosition().x; }

  engine::Engine engine;
  engine::SceneObject* go = nullptr;
  std::vector<std::string> trace;
};

}  // namespace tween_test
