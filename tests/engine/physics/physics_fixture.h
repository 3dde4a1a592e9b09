#pragma once
// Shared scene builders for the physics tests. Every test runs its own engine, stepped one
// physics step per frame (Step(kStep)), and reads trigger messages from a TriggerLog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace physics_test {

using namespace engine;

constexpr float kStep = 0.02f;  // the engine's fixed step

inline void Steps(Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Step(kStep);
}

inline SceneObject* MakeBox(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false,
                           int layer = 0) {
  auto* go = SceneObject::Create(name);
  go->transform()->SetPosition(position);
  go->SetLayer(layer);
  auto* box = go->Add<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return go;
}

// A flat static ground whose top face is at y = 0.
inline SceneObject* MakeGround(int layer = 0) { return MakeBox("ground", {0, -0.5f, 0}, {40, 1, 40}, false, layer); }

inline Rigidbody* AddBody(SceneObject* go, bool gravity = true) {
  auto* rb = go->Add<Rigidbody>();
  rb->SetUseGravity(gravity);
  return rb;
}

// An upright capsule body (radius 0.5, height 2, rotation frozen) with its bottom at `feet`.
inline SceneObject* MakeCapsule(const std::string& name, const Vector3& feet, bool gravity = true) {
  auto* go = SceneObject::Create(name);
  go->transform()->SetPosition(feet);
  go->Add<CapsuleCollider>()->SetCenter({0, 1, 0});
  AddBody(go, gravity)->SetFreezeRotation(true);
  return go;
}

// Calls a function at every OnPhysicsStep (before the physics step of the same fixed step).
class FixedDriver : public Behaviour {
 public:
  explicit FixedDriver(std::function<void()> fn) : fn_(std::move(fn)) {}
  void OnPhysicsStep() override { fn_(); }

 private:
  std::function<void()> fn_;
};

// Records every trigger message as "frame:tag.kind(other)", other being the other collider's
// object name or "null".
class TriggerLog : public Behaviour {
 public:
  TriggerLog(std::vector<std::string>* out, std::string tag) : out_(out), tag_(std::move(tag)) {}
  void OnTriggerEnter(Collider* other) override { Record("enter", other); }
  void OnTriggerStay(Collider* other) override { Record("stay", other); }
  void OnTriggerExit(Collider* other) override { Record("exit", other); }
  // Runs after each recorded message.
  std::function<void(const std::string& kind, Collider* other)> onMessage;

 private:
  void Record(const std::string& kind, Collider* other) {
    out_->push_back(std::to_string(Time::frameCount()) + ":" + tag_ + "." + kind + "(" +
                    (other ? other->sceneObject()->name() : std::string("null")) + ")");
    if (onMessage) onMessage(kind, other);
  }
  std::vector<std::string>* out_;
  std::string tag_;
};

inline std::string Entry(std::int64_t frame, const std::string& what) { return std::to_string(frame) + ":" + what; }

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  void Steps(int n) { physics_test::Steps(engine, n); }
  TriggerLog* Listen(SceneObject* go, const std::string& tag) { return go->Add<TriggerLog>(&log, tag); }
  [[nodiscard]] PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }

  Engine engine;
  std::vector<std::string> log;
};

}  // namespace physics_test
