// ExclusiveRandom cycles, cached values and layer lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/extensions/cached_value.h"
#include "core/extensions/exclusive_random.h"
#include "core/extensions/layer_info.h"
#include "engine/engine.h"

using Corvo::Utils::ExclusiveRandom;

namespace {

// Checks three small utilities: random draws without repetition, values computed once or once per
// frame, and layer names resolved at construction. Draws are sorted before comparison because only
// their contents are fixed, not their order. The cached values count their own calculations, and
// the fixture's engine supplies the frames that make the per-frame one expire.
class RandomAndCache : public ::testing::Test {
 protected:
  engine::Engine engine;
};

// Takes the generator by reference, so consecutive calls continue the same cycle.
std::vector<int> Draw(ExclusiveRandom<int>& r, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(r.GetNext());
  return out;
}

TEST_F(RandomAndCache, ExclusiveRandomDrawsEachElementOncePerCycle) {
  ExclusiveRandom<int> r({1, 2, 3, 4});
  for (int cycle = 0; cycle < 5; ++cycle) {
    std::vector<int> drawn = Draw(r, 4);
    EXPECT_FALSE(r.HasNext());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4})) << "cycle " << cycle;
  }
  (void)r.GetNext();  // starts a new cycle by itself
  EXPECT_TRUE(r.HasNext());
  (void)Draw(r, 3);
  EXPECT_FALSE(r.HasNext());
  // Reset makes all the elements available again after the cycle was used up, and the next four
  // draws succeed.
  r.Reset();
  EXPECT_TRUE(r.HasNext());
  EXPECT_EQ(Draw(r, 4).size(), 4u);
}

TEST_F(RandomAndCache, ExclusiveRandomKeepsDuplicatesAndGrows) {
  // Equal elements are separate entries: "a" was added twice and must be drawn twice in the one
  // cycle.
  ExclusiveRandom<std::string> r;
  r.AddElement("a");
  r.AddRange(std::vector<std::string>{"b", "a"});
  std::vector<std::string> drawn;
  while (r.HasNext()) drawn.push_back(r.GetNext());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<std::string>{"a", "a", "b"}));
  r.Clear();
  EXPECT_FALSE(r.HasNext());
  // A finished cycle restarts by itself, but with no elements left there is nothing to restart, so
  // drawing throws.
  EXPECT_THROW((void)r.GetNext(), std::out_of_range);
}

TEST_F(RandomAndCache, ExclusiveRandomOrderVariesBetweenCycles) {
  ExclusiveRandom<int> r({1, 2, 3, 4, 5, 6});
  const std::vector<int> first = Draw(r, 6);
  bool differs = false;
  // Two cycles of six match with a chance of 1 in 720 for an even shuffle. Ten tries make a false
  // failure practically impossible.
  for (int cycle = 0; cycle < 10 && !differs; ++cycle) differs = Draw(r, 6) != first;
  EXPECT_TRUE(differs);
}

struct CountingOnce : Corvo::Utils::OnceCachedValue<int> {
  int calls = 0;
  // Each calculation gives a new number, so a second one would show in the value as 20 and not
  // only in the counter.
  int CalculateValue() override { return ++calls * 10; }
};
struct CountingFrame : Corvo::Utils::FrameCachedValue<int> {
  int calls = 0;
  int CalculateValue() override { return ++calls; }
};

TEST_F(RandomAndCache, OnceCachedValueComputesOnce) {
  CountingOnce v;
  EXPECT_EQ(v.GetValue(), 10);
  engine.Step(0.016f);
  EXPECT_EQ(v.GetValue(), 10);
  EXPECT_EQ(v.calls, 1);
}

TEST_F(RandomAndCache, FrameCachedValueComputesOncePerFrameFromTheFirst) {
  CountingFrame v;
  // The cache has to notice that it is still empty even before any frame has run, and not take the
  // initial frame number for a match.
  EXPECT_EQ(v.GetValue(), 1);  // before the first frame
  EXPECT_EQ(v.GetValue(), 1);
  engine.Step(0.016f);
  EXPECT_EQ(v.GetValue(), 2);
  EXPECT_EQ(v.GetValue(), 2);
  engine.Step(0.016f);
  EXPECT_EQ(v.GetValue(), 3);
}

TEST_F(RandomAndCache, LayerInfoLooksTheNameUpOnce) {
  engine::Layers::SetLayerName(8, "Vehicle");
  const Corvo::Utils::LayerInfo vehicle("Vehicle");
  const Corvo::Utils::LayerInfo missing("NoSuchLayer");
  // Renaming the layer afterwards must not affect the object built earlier, which keeps both its
  // name and its index.
  engine::Layers::SetLayerName(8, "Renamed");  // fixed at construction
  EXPECT_EQ(vehicle.GetLayerName(), "Vehicle");
  EXPECT_EQ(vehicle.GetLayer(), 8);
  EXPECT_EQ(vehicle.GetLayerMask(), 1 << 8);
  EXPECT_EQ(missing.GetLayer(), -1);
  // An unknown name gives index -1. Shifting by that would be undefined, so the mask has to be
  // handled apart and selects no layer.
  EXPECT_EQ(missing.GetLayerMask(), 0);
  EXPECT_EQ(Corvo::Utils::LayerInfo("UI").GetLayerMask(), 1 << 5);
}

}  // namespace
