// Slot layouts: the carried stack's columns, the two pick-up piles' grids (the battery pile's
// fixed world rotation and its shifted non-square grid), grid sizes of 0, and the conveyor's belt
// step with its texture scroll.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/base.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/items/character_bag_indexable_position.h"
#include "game/items/items_world.h"
#include "game/items/pile_indexable_position.h"

namespace {

using Brightfold::BatteryConveyorIndexablePosition;
using Brightfold::BatteryProducationIndexablePosition;
using Brightfold::CharacterBagIndexablePosition;
using Brightfold::SoftProductionIndexablePosition;
using engine::Vector3;

// Checks the arithmetic that turns a slot number into a place, by comparing layout components
// built in the test with points worked out by hand. The stack and pile tests set the grid fields
// directly and pass a getter to ExpectPoints; they change fields on the same component between
// calls, so a table depends on the sizes assigned before it. The belt tests share the fixture,
// build a small conveyor in SetUp and advance frames, since a belt step ends in an update and not
// in the call that starts it.
class Layouts : public items_test::ItemsWorld {};

struct SlotPoint {
  int slot;
  Vector3 point;
};

// Takes the getter as a function so one checker serves the stack and both piles. A wrong row is
// reported with its slot and the loop goes on, so one run shows the whole pattern of a broken
// formula.
void ExpectPoints(const std::function<Vector3(int)>& at, const std::vector<SlotPoint>& table) {
  for (const SlotPoint& row : table) {
    const Vector3 got = at(row.slot);
    EXPECT_TRUE(engine::Vec3::Approximately(got, row.point))
        << "slot " << row.slot << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
  }
}

TEST_F(Layouts, CarriedStackFillsColumnsUpwardsThenSteps) {
  engine::SceneObject* o = engine::SceneObject::Create("Back");
  auto* bag = o->Add<CharacterBagIndexablePosition>();
  bag->parent = o->transform();
  bag->size = 4;
  bag->offset = 0.5f;
  bag->scale = 2.f;
  // A step is offset times scale, 0.5 * 2 = 1. Slot 9 in columns of 4: 9 % 4 = 1 gives y 1, and 9
  // / 4 = 2 gives z 2.
  ExpectPoints([&](int i) { return bag->GetIndexablePosition(i); },
               {{0, {0, 0, 0}}, {3, {0, 3, 0}}, {4, {0, 0, 1}}, {9, {0, 1, 2}}});
  EXPECT_EQ(bag->GetIndexableParent(5), o->transform());
  EXPECT_FLOAT_EQ(bag->GetIndexableScale(5), 2.f);
  EXPECT_TRUE(engine::Quat::Approximately(bag->GetIndexableRotation(5), engine::Quat::Euler(30, 180, 0)));

  bag->size = 0;  // authored zero: one item per column instead of a division by zero
  ExpectPoints([&](int i) { return bag->GetIndexablePosition(i); }, {{0, {0, 0, 0}}, {2, {0, 0, 2}}});
}

TEST_F(Layouts, PilesLayTheirGridsAsAuthored) {
  engine::SceneObject* coinsObject = engine::SceneObject::Create("Coins");
  auto* coins = coinsObject->Add<SoftProductionIndexablePosition>();
  coins->xSize = 3;
  coins->zSize = 2;
  coins->offsetX = coins->offsetZ = 1.f;
  coins->startOffsetY = 0.1f;
  coins->offsetY = 0.3f;
  // The grid is centred on the pile: x runs first, from -(3 - 1) / 2 = -1, and z starts at -(2 -
  // 1) / 2 = -0.5. Slot 3 opens the second row, and slot 6 = 3 * 2 the second layer at y 0.1 + 0.3
  // = 0.4.
  ExpectPoints([&](int i) { return coins->GetLocalPilePoint(i); },
               {{0, {-1, 0.1f, -0.5f}}, {2, {1, 0.1f, -0.5f}}, {3, {-1, 0.1f, 0.5f}}, {6, {-1, 0.4f, -0.5f}}});

  engine::SceneObject* batteriesObject = engine::SceneObject::Create("Batteries");
  auto* batteries = batteriesObject->Add<BatteryProducationIndexablePosition>();
  batteries->xSize = batteries->zSize = 2;
  batteries->offsetX = batteries->offsetZ = 1.f;
  batteries->startOffsetY = 0.2f;
  batteries->offsetY = 0.5f;
  // Batteries fill the other way round: z changes first and both axes count down from +0.5. Slot 1
  // therefore differs from slot 0 in z, slot 2 in x, and slot 4 = 2 * 2 starts the layer at 0.2 +
  // 0.5 = 0.7.
  ExpectPoints([&](int i) { return batteries->GetLocalPilePoint(i); },
               {{0, {0.5f, 0.2f, 0.5f}}, {1, {0.5f, 0.2f, -0.5f}}, {2, {-0.5f, 0.2f, 0.5f}}, {4, {0.5f, 0.7f, 0.5f}}});

  // Handed out as world points at the scene root; the battery rotation ignores the pile's own.
  batteriesObject->transform()->SetPositionAndRotation({5, 0, 0}, engine::Quat::Euler(0, 90, 0));
  EXPECT_EQ(batteries->GetIndexableParent(0), nullptr);
  // With no parent to apply the pile's transform, the point must already include its move to x 5
  // and its 90 degree turn.
  EXPECT_TRUE(engine::Vec3::Approximately(batteries->GetIndexablePosition(0),
                                          batteriesObject->transform()->TransformPoint({0.5f, 0.2f, 0.5f})));
  EXPECT_TRUE(engine::Quat::Approximately(batteries->GetIndexableRotation(0), engine::Quat::Euler(0, 0, -90)));
  EXPECT_FLOAT_EQ(batteries->GetIndexableScale(0), 1.3f);
  // Coins, unlike batteries, do take the turn of their pile.
  coinsObject->transform()->SetRotation(engine::Quat::Euler(0, 30, 0));
  EXPECT_TRUE(engine::Quat::Approximately(coins->GetIndexableRotation(0), engine::Quat::Euler(0, 30, 0)));
  EXPECT_FLOAT_EQ(coins->GetIndexableScale(0), 1.f);

  // A non-square battery grid: rows run over xSize but the z term is centred with zSize.
  batteries->xSize = 3;
  batteries->zSize = 1;
  // Slot 2 has row 2 / 3 = 0 and place 2 % 3 = 2, so x stays (3 - 1) / 2 = 1 and z is (1 - 1) / 2
  // - 2 = -2. A layer holds 3 * 1 slots, so slot 3 goes back to z 0 one layer up.
  ExpectPoints([&](int i) { return batteries->GetLocalPilePoint(i); },
               {{0, {1.f, 0.2f, 0.f}}, {1, {1.f, 0.2f, -1.f}}, {2, {1.f, 0.2f, -2.f}}, {3, {1.f, 0.7f, 0.f}}});

  // Authored zeros: treated as one, no division by zero.
  coins->xSize = 0;
  coins->zSize = 0;
  ExpectPoints([&](int i) { return coins->GetLocalPilePoint(i); }, {{0, {0, 0.1f, 0}}, {1, {0, 0.4f, 0}}});
  batteries->xSize = 0;
  // zSize is still 1 here, so a layer holds one battery and slot 1 is already on the second layer.
  ExpectPoints([&](int i) { return batteries->GetLocalPilePoint(i); }, {{1, {0.f, 0.7f, 0.f}}});
}

// Two sibling frames sit under the conveyor: after a step replay is back at x 0, while carrier
// keeps its shift and so takes the items along. One slot is 0.5 long and a step lasts 0.5 s.
class Belt : public Layouts {
 protected:
  void SetUp() override {
    Layouts::SetUp();
    // Inactive until the belts, times and material list are set, so the conveyor never becomes
    // active half configured.
    engine::SceneObject* o = engine::SceneObject::CreateInactive("Conveyor");
    replay = engine::SceneObject::Create("Replay", o->transform())->Add<Corvo::Core::Base>();
    carrier = engine::SceneObject::Create("Carrier", o->transform())->Add<Corvo::Core::Base>();
    engine::SceneObject* surface = engine::SceneObject::Create("Surface", o->transform());
    renderer = surface->Add<engine::MeshRenderer>();
    conveyor = o->Add<BatteryConveyorIndexablePosition>();
    conveyor->replayBelt = replay;
    conveyor->parentBelt = carrier;
    conveyor->batteryOffset = 0.5f;
    conveyor->moveTime = 0.5f;
    // The 2 is the scroll speed in texture units per second; the true flag marks this texture for
    // collapsing when the tiling is annulled.
    conveyor->materialAnimations = {{renderer, 2.f, true}};
    o->SetActive(true);
  }
  Corvo::Core::Base* replay = nullptr;
  Corvo::Core::Base* carrier = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  BatteryConveyorIndexablePosition* conveyor = nullptr;
};

TEST_F(Belt, StepCarriesItemsOneSlotTowardsTheFront) {
  // An item sitting in slot 2 of the belt.
  engine::SceneObject* item = engine::SceneObject::Create("Item", conveyor->GetIndexableParent(2));
  item->transform()->SetLocalPosition(conveyor->GetIndexablePosition(2));
  // Taken in world space before the step, because the carrier's own shift of -0.5 would move the
  // expected point along with the item.
  const Vector3 slot1 = carrier->transform()->TransformPoint(conveyor->GetIndexablePosition(1));
  EXPECT_TRUE(engine::Quat::Approximately(conveyor->GetIndexableRotation(0), engine::Quat::Euler(90, 90, 0)));

  int finished = 0;
  conveyor->MoveBelt([&] { ++finished; });
  EXPECT_EQ(finished, 0) << "never inside the call";
  EXPECT_TRUE(conveyor->IsBeltMoving());
  // Half of the 0.5 s step: the callback must still wait, and the scroll has reached 2 * 0.25 =
  // 0.5. The tolerance of 0.05 equals 0.025 s of scrolling.
  StepSeconds(0.25f);
  EXPECT_EQ(finished, 0);
  engine::Material* m = renderer->material();
  EXPECT_NEAR(m->GetTextureOffset(Corvo::Core::Base::CorvoMainTexturePropertyID).x, 0.5f, 0.05f) << "2 units/s";
  EXPECT_TRUE(engine::Vec2::Approximately(m->GetTextureScale(Corvo::Core::Base::CorvoMainTexturePropertyID), {1, 1}));
  // The additional frame takes the total past 0.5 s, so rounding in the summed frame times cannot
  // leave the step unfinished.
  StepSeconds(0.25f + kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(conveyor->IsBeltMoving());
  EXPECT_FLOAT_EQ(replay->GetLocalPositionX(), 0.f) << "the slot frame jumps back";
  EXPECT_FLOAT_EQ(carrier->GetLocalPositionX(), -0.5f) << "the carrying frame stays";
  EXPECT_TRUE(engine::Vec3::Approximately(item->transform()->position(), slot1)) << "the item now sits in slot 1";

  // Stopping collapses the flagged texture and kills its scroll.
  conveyor->MoveBelt({});
  Step(3);
  conveyor->AnulateMaterialsTiling();
  EXPECT_TRUE(engine::Vec2::Approximately(m->GetTextureScale(Corvo::Core::Base::CorvoMainTexturePropertyID), {0, 0}));
  EXPECT_FALSE(conveyor->ContainsSequence(BatteryConveyorIndexablePosition::AnulateMaterialSequenceId));
  // A scroll still running would move the offset during this half second; staying at 0 shows that
  // it has ended and is not merely hidden by the zero scale.
  StepSeconds(0.5f);
  EXPECT_TRUE(engine::Vec2::Approximately(m->GetTextureOffset(Corvo::Core::Base::CorvoMainTexturePropertyID), {0, 0}));
}

// A moveTime of 0 keeps the rules of a timed step: the callback waits for an update, and the
// frames end at 0 and -0.5. The shift depends on batteryOffset, not on the time passed.
TEST_F(Belt, ZeroLengthStepEndsOnTheNextUpdate) {
  conveyor->moveTime = 0.f;
  int finished = 0;
  conveyor->MoveBelt([&] { ++finished; });
  EXPECT_EQ(finished, 0);
  Step();
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(replay->GetLocalPositionX(), 0.f);
  EXPECT_FLOAT_EQ(carrier->GetLocalPositionX(), -0.5f);
}

}  // namespace
