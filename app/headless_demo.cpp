#include "app/headless_demo.h"

#include <cmath>
#include <ostream>

#include "engine/engine.h"

namespace app {
namespace {

using namespace engine;

class Spinner : public Behaviour {
 public:
  float degreesPerSecond = 90.f;
  void Update() override { transform()->Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

class Orbiter : public Behaviour {
 public:
  void Start() override { StartCoroutine(Orbit()); }
  int laps = 0;

 private:
  Routine Orbit() {
    for (;;) {
      for (float t = 0; t < 2.f * Mathf::PI; t += 0.25f) {
        transform()->SetPosition({std::cos(t) * 4.f, 0.5f, std::sin(t) * 4.f});
        co_await Wait::Seconds(0.05);
      }
      ++laps;
    }
  }
};

}  // namespace

void BuildHeadlessDemo() {
  auto* ground = GameObject::Create("Ground");
  ground->transform()->SetLocalScale({10, 1, 10});
  for (int i = 0; i < 3; ++i) {
    auto* crate = GameObject::Create("Crate" + std::to_string(i));
    crate->transform()->SetPosition({-3.f + 3.f * static_cast<float>(i), 0.5f, 2});
    crate->AddComponent<Spinner>()->degreesPerSecond = 45.f * static_cast<float>(i + 1);
  }
  GameObject::Create("Marker")->AddComponent<Orbiter>();
}

void DescribeHeadlessDemo(std::ostream& out) {
  Engine& e = Engine::Current();
  auto spinners = e.FindObjectsOfType<Spinner>();
  auto* orbiter = e.FindObjectOfType<Orbiter>();
  out << "t=" << Time::time() << "s frame=" << Time::frameCount() << " objects=" << e.activeScene().rootCount();
  if (!spinners.empty()) out << " " << spinners.back()->name() << " yaw=" << spinners.back()->transform()->eulerAngles().y;
  if (orbiter) out << " marker at " << ToString(orbiter->transform()->position()) << " laps=" << orbiter->laps;
  out << "\n";
}

}  // namespace app
