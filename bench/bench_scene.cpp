// Queries by type on a scene of 10,000 objects of which 20 hold the component asked for: each
// query as the engine answers it (from the component index) beside the plain walk (TreeWalk),
// in one run. The scene is shaped like a level: one root, 100 groups, each a small tree of about
// 100 objects with one to three components of several classes (placed by a seeded random); the
// 20 matches are spread evenly along the walk, one of them on an object with eight components.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/tree_walk.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

struct Part : Behaviour {};
struct Body : Part {};
struct Shape : Component {};
struct Wheel : Body {};
struct Target : Behaviour {};

constexpr int kObjects = 10000;
constexpr int kMatches = 20;

struct SceneFixture {
  Engine engine;
  SceneObject* level = nullptr;
  SceneObject* richObject = nullptr;  // an object with eight components, one of them a Target
  std::vector<Target*> expected;

  SceneFixture() {
    Log::SetEcho(false);
    std::mt19937 random(7);
    level = SceneObject::Create("level");
    std::vector<SceneObject*> all{level};
    int made = 1;
    for (int group = 0; group < 100; ++group) {
      SceneObject* g = SceneObject::Create("group", level->transform());
      all.push_back(g);
      ++made;
      std::vector<SceneObject*> inGroup{g};
      for (int i = 1; i < 100 && made < kObjects - 1; ++i) {
        SceneObject* parent = inGroup[random() % inGroup.size()];
        SceneObject* o = SceneObject::Create("part", parent->transform());
        inGroup.push_back(o);
        all.push_back(o);
        ++made;
      }
    }
    richObject = SceneObject::Create("rich", level->transform());
    all.push_back(richObject);
    for (SceneObject* o : all) {
      switch (random() % 4) {
        case 0: o->Add<Part>(); o->Add<Shape>(); break;
        case 1: o->Add<Body>(); break;
        case 2: o->Add<Wheel>(); o->Add<Shape>(); break;
        default: o->Add<Shape>(); o->Add<Body>();
      }
    }
    for (int i = 0; i < 6; ++i) richObject->Add<Body>();
    richObject->Add<Target>();
    // The other matches spread evenly along the walk (the first one 250 objects in), so the plain
    // walk's FindFirst visits what it would on average with 20 matches among 10,000 objects.
    std::vector<Transform*> walkOrder;
    TreeWalk::GetAllInChildren<Transform>(*level, walkOrder, false);
    for (int i = 0; i < kMatches - 1; ++i) walkOrder[static_cast<std::size_t>(250 + 500 * i)]->sceneObject()->Add<Target>();
    engine.Step(1.f / 60.f);
    TreeWalk::FindAll<Target>(engine, expected, false);
  }
};

SceneFixture& Scene() {
  static SceneFixture* fixture = new SceneFixture;
  return *fixture;
}

template <class Fn>
void Measure(benchmark::State& state, Fn&& query) {
  SceneFixture& s = Scene();
  std::vector<Target*> out;
  out.reserve(64);
  std::size_t found = query(s, out);
  if (found != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the query found the wrong number of matches");
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    found = query(s, out);
    benchmark::DoNotOptimize(found);
  }
  state.counters["allocs"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["matches"] = static_cast<double>(found);
  state.counters["objects"] = kObjects;
}

void BM_FindAll_Indexed(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>& out) {
    s.engine.FindAll<Target>(out);
    return out.size();
  });
}
void BM_FindAll_Walk(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>& out) {
    TreeWalk::FindAll<Target>(s.engine, out, false);
    return out.size();
  });
}
void BM_FindFirst_Indexed(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>&) {
    return static_cast<std::size_t>(s.engine.FindFirst<Target>() == s.expected.front());
  });
}
void BM_FindFirst_Walk(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>&) {
    return static_cast<std::size_t>(TreeWalk::FindFirst<Target>(s.engine, false) == s.expected.front());
  });
}
void BM_GetAllInChildren_Indexed(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>& out) {
    out.clear();
    s.level->GetAllInChildren<Target>(out);
    return out.size();
  });
}
void BM_GetAllInChildren_Walk(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>& out) {
    out.clear();
    TreeWalk::GetAllInChildren<Target>(*s.level, out, false);
    return out.size();
  });
}
void BM_GetInChildren_Indexed(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>&) {
    return static_cast<std::size_t>(s.level->GetInChildren<Target>() == s.expected.front());
  });
}
void BM_GetInChildren_Walk(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>&) {
    return static_cast<std::size_t>(TreeWalk::GetInChildren<Target>(*s.level, false) == s.expected.front());
  });
}
// One object's own components (eight, one a Target): the table read against dynamic_cast.
void BM_GetAll_Indexed(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>& out) {
    out.clear();
    s.richObject->GetAll<Target>(out);
    return out.size();
  });
}
void BM_GetAll_Walk(benchmark::State& state) {
  Measure(state, [](SceneFixture& s, std::vector<Target*>& out) {
    out.clear();
    TreeWalk::GetAll<Target>(*s.richObject, out);
    return out.size();
  });
}

}  // namespace

BENCHMARK(BM_FindAll_Indexed)->Arg(kMatches);
BENCHMARK(BM_FindAll_Walk)->Arg(kMatches);
BENCHMARK(BM_FindFirst_Indexed)->Arg(1);
BENCHMARK(BM_FindFirst_Walk)->Arg(1);
BENCHMARK(BM_GetAllInChildren_Indexed)->Arg(kMatches);
BENCHMARK(BM_GetAllInChildren_Walk)->Arg(kMatches);
BENCHMARK(BM_GetInChildren_Indexed)->Arg(1);
BENCHMARK(BM_GetInChildren_Walk)->Arg(1);
BENCHMARK(BM_GetAll_Indexed)->Arg(1);
BENCHMARK(BM_GetAll_Walk)->Arg(1);
BENCHMARK_MAIN();
