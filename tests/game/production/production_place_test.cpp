// Production places: slot reservations and reuse, full from reservations and displays from
// landings, the events of landing and emptying, placing several items at once, and the pre-filled
// pile. Items come from the real pools and fly with the settings' times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/callback_list.h"
#include "engine/object/scene_object.h"
#include "game/items/iconsumable.h"
#include "game/items/items_world.h"
#include "game/production/instant_production_place.h"
#include "game/production/production_place.h"

namespace {

using Brightfold::IConsumable;
using Brightfold::ProductionPlace;
using items_test::Times;

// Records the place's events in order.
class EventLog : public Corvo::Core::Base {
 public:
  // Names in the order the handlers ran. Tests compare the whole list, so an extra, missing or
  // swapped event fails as well.
  std::vector<std::string> seen;
  // Records only from this call on. Events raised earlier are lost, so the point where a test
  // calls it decides what its expected list begins with.
  void Watch(ProductionPlace* place) {
    place->onCapacityChanged += Corvo::Handler(this, &EventLog::Capacity);
    place->onConsumableCountChanged += Corvo::Handler(this, &EventLog::Count);
    place->onFullReached += Corvo::Handler(this, &EventLog::Full);
    place->onPreBecomeEmpty += Corvo::Handler(this, &EventLog::PreEmpty);
    place->onBecomeEmpty += Corvo::Handler(this, &EventLog::Empty);
  }
  void Capacity() { seen.push_back("capacity"); }
  void Count() { seen.push_back("count"); }
  void Full() { seen.push_back("full"); }
  void PreEmpty() { seen.push_back("preEmpty"); }
  void Empty() { seen.push_back("empty"); }
};

class Places : public items_test::ItemsWorld {
 protected:
  // A battery pile with no producer: the test adds the items itself.
  ProductionPlace* BarePlace() {
    engine::SceneObject* o = Spawn("test_pile");
    o->Get<Brightfold::InstantProductionPlace>()->amount = -1;  // before its first frame: no filling
    return o->Get<ProductionPlace>();
  }
  // The log sits on a scene object of its own, so each call starts with an empty list and the
  // place gains no component.
  EventLog* Log(ProductionPlace* place) {
    auto* log = engine::SceneObject::Create("Log")->Add<EventLog>();
    log->Watch(place);
    return log;
  }
  static std::vector<int> Free(const ProductionPlace* p) { return p->GetAvailablePositionIndexes(); }
  // Reads the slots by emptying the place from the top, inserting at the front so the result runs
  // from the bottom item to the top one. Items still in flight are not listed. The pops raise the
  // place's events, so compare an EventLog before calling this.
  static std::vector<int> Slots(ProductionPlace* p) {
    std::vector<int> out;
    while (IConsumable* c = p->GetLastConsumable()) {
      out.insert(out.begin(), c->PositionIndex);
      p->PopLastConsumable();
    }
    return out;
  }
};

// One step of a slot scenario: an operation on the place, then the free list it must leave.
struct SlotStep {
  // Produce only reserves a slot and starts a flight, Land lets the flights under way finish, and
  // PickTop takes the last landed item, so it needs a Land somewhere before it.
  enum Op { Capacity, Produce, Land, PickTop } op;
  int value;  // the capacity for Capacity
  // Compared element by element, so the order must be right too, not just the set of slots.
  std::vector<int> freeAfter;
};
struct SlotCase {
  const char* name;
  std::vector<SlotStep> steps;
};

TEST_F(Places, SlotReuseKeepsTheFreeListAscendingAndWithoutDuplicates) {
  using S = SlotStep;
  // In the second case slots 0 and 1 have landed and 2 is in flight: the pick takes the item of
  // slot 1, and the next Produce reserves 1 again. In the third, capacity 5 makes slots 0 to 4 and
  // one is used; shrinking to 2 leaves 1 to 4 in the list, growing back to 5 adds nothing, and 7
  // adds just 5 and 6.
  const std::vector<SlotCase> cases = {
      {"capacity 3 then 5 with slot 1 free gives 1, 3, 4",
       {{S::Capacity, 3, {0, 1, 2}}, {S::Produce, 0, {1, 2}}, {S::Produce, 0, {2}}, {S::Produce, 0, {}}, {S::Land, 0, {}},
        {S::PickTop, 0, {2}}, {S::PickTop, 0, {1, 2}}, {S::Produce, 0, {2}}, {S::Land, 0, {2}}, {S::PickTop, 0, {1, 2}},
        {S::Capacity, 5, {1, 2, 3, 4}}}},
      {"picking the top while the next is in flight frees it for the next item",
       {{S::Capacity, 3, {0, 1, 2}}, {S::Produce, 0, {1, 2}}, {S::Produce, 0, {2}}, {S::Land, 0, {2}}, {S::Produce, 0, {}},
        {S::PickTop, 0, {1}}, {S::Produce, 0, {}}}},
      {"shrinking then growing makes no slot twice",
       {{S::Capacity, 5, {0, 1, 2, 3, 4}}, {S::Produce, 0, {1, 2, 3, 4}}, {S::Capacity, 2, {1, 2, 3, 4}},
        {S::Capacity, 5, {1, 2, 3, 4}}, {S::Capacity, 7, {1, 2, 3, 4, 5, 6}}}},
      {"growing past the slots ever made adds only the new ones",
       {{S::Capacity, 2, {0, 1}}, {S::Capacity, 1, {0, 1}}, {S::Capacity, 4, {0, 1, 2, 3}}}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProductionPlace* place = BarePlace();
    // Runs the first frame while the amount is -1, so the case starts without slots and its first
    // Capacity step makes them.
    Step();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const SlotStep& s = c.steps[i];
      switch (s.op) {
        case S::Capacity: place->SetCapacity(s.value); break;
        case S::Produce: place->TryAddConsumableToPickUpPoint(); break;
        // The two frames on top of the flight time cover the late start of a move, which does not
        // report in the update that began it.
        case S::Land: StepSeconds(Times::batteryToPile + 2 * kFrame); break;
        // A null ends the whole test, later cases included, because the free lists after a missed
        // pick would mean nothing.
        case S::PickTop: ASSERT_NE(place->PopLastConsumable(), nullptr) << "step " << i; break;
      }
      EXPECT_EQ(Free(place), s.freeAfter) << "after step " << i;
    }
  }
}

// Two counts are kept apart here: the reserved count rises within the add call and decides IsFull,
// while the consumables count rises at the landing and decides HasConsumables.
TEST_F(Places, FullFromReservationsCountFromLandings) {
  ProductionPlace* place = BarePlace();
  EventLog* log = Log(place);
  Step();
  place->SetCapacity(3);
  for (int i = 0; i < 3; ++i) place->TryAddConsumableToPickUpPoint();
  EXPECT_TRUE(place->IsFull()) << "three reserved slots fill a capacity of 3 before any item lands";
  EXPECT_EQ(place->GetReservedCount(), 3);
  EXPECT_FALSE(place->HasConsumables());
  EXPECT_EQ(place->GetConsumablesCount(), 0);
  place->TryAddConsumableToPickUpPoint();  // full: nothing more is taken from the pools
  EXPECT_EQ(place->GetReservedCount(), 3);

  Step();  // a move never reports within the call or the update that started it
  EXPECT_EQ(place->GetConsumablesCount(), 0);
  StepSeconds(Times::batteryToPile);
  EXPECT_EQ(place->GetConsumablesCount(), 3);
  // Every landing counts; the first landing already leaves the place full (all slots reserved).
  EXPECT_EQ(log->seen, (std::vector<std::string>{"capacity", "count", "full", "count", "full", "count", "full"}));
  // Comes after the log comparison because it empties the place and so raises further events.
  EXPECT_EQ(Slots(place), (std::vector<int>{0, 1, 2}));
}

TEST_F(Places, FullMeansAtLeastTheCapacity) {
  ProductionPlace* place = BarePlace();
  Step();
  place->SetCapacity(3);
  place->ForceAddConsumablesToPickUpPoint(3);
  place->SetCapacity(2);  // lowered below the items held
  EXPECT_TRUE(place->IsFull()) << "3 reserved slots with a capacity of 2";
  place->TryAddConsumableToPickUpPoint();
  EXPECT_EQ(place->GetReservedCount(), 3);
  place->PopLastConsumable();
  EXPECT_TRUE(place->IsFull()) << "2 of 2";
  place->PopLastConsumable();
  EXPECT_FALSE(place->IsFull());
  // One item is still reserved, and 1 is at least 0. Before this the same item left the place
  // open, at 1 of 2.
  place->SetCapacity(0);
  EXPECT_TRUE(place->IsFull());
}

TEST_F(Places, ForceAddPastTheFreeSlotsStopsAtTheLastOneAndLogs) {
  ProductionPlace* place = BarePlace();
  EventLog* log = Log(place);
  Step();
  place->SetCapacity(2);
  place->ForceAddConsumablesToPickUpPoint(4);
  EXPECT_EQ(place->GetConsumablesCount(), 2) << "forced items land at once";
  EXPECT_TRUE(place->GetAvailablePositionIndexes().empty());
  // One error for the whole call, not one for each of the two items without a slot.
  EXPECT_EQ(LoggedErrors("asked to place 4 items at once but only 2 slots were free").size(), 1u);
  // Full appears once here, unlike with flying items: each forced item reserves and lands before
  // the next, so at the first landing only 1 of 2 slots is reserved.
  EXPECT_EQ(log->seen, (std::vector<std::string>{"capacity", "count", "count", "full"}));
  EXPECT_EQ(Slots(place), (std::vector<int>{0, 1}));
}

TEST_F(Places, EmptyingRaisesCountThenPreEmptyThenEmpty) {
  ProductionPlace* place = BarePlace();
  Step();
  place->SetCapacity(2);
  place->ForceAddConsumablesToPickUpPoint(2);
  // Attached after the filling, so the capacity and landing events stay out of the list.
  EventLog* log = Log(place);
  IConsumable* top = place->GetLastConsumable();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->PositionIndex, 1);
  // GetLastConsumable only looks at the top item; the pop returns that same item and takes it off.
  EXPECT_EQ(place->PopLastConsumable(), top);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"count"}));
  place->PopLastConsumable();
  EXPECT_EQ(log->seen, (std::vector<std::string>{"count", "count", "preEmpty", "empty"}));
  EXPECT_EQ(place->PopLastConsumable(), nullptr) << "an empty place hands out nothing";
  // Slot 1 was freed before slot 0, yet the list reads 0, 1: a freed slot goes to its sorted
  // place, not to the end.
  EXPECT_EQ(place->GetAvailablePositionIndexes(), (std::vector<int>{0, 1}));
}

TEST_F(Places, ItemsFlyIntoTheirSlotOfTheLayout) {
  engine::SceneObject* o = Spawn("test_producer");
  // Moved off the origin to show that slots follow the place: local x 0.5 becomes 10.5.
  o->transform()->SetPosition({10, 0, 0});
  auto* place = o->Get<ProductionPlace>();
  place->TryAddConsumableToPickUpPoint();  // capacity 3 from the producer's creation
  // Shorter than the producer's own 1 s delay, so the item that lands is the one added above and
  // not one from the timer.
  StepSeconds(Times::batteryToPile + kFrame);
  IConsumable* landed = place->GetLastConsumable();
  ASSERT_NE(landed, nullptr);
  // Slot 0 of a 2 x 2 battery grid with offsets 1 and first layer 0.1: local (0.5, 0.1, 0.5), at the
  // scene root, scale 1.3, the fixed rotation (0, 0, -90).
  EXPECT_TRUE(engine::Vec3::Approximately(landed->GetPosition(), {10.5f, 0.1f, 0.5f})) << landed->GetPosition().x;
  EXPECT_EQ(landed->transform()->parent(), nullptr);
  EXPECT_FLOAT_EQ(landed->GetScale().x, 1.3f);
  EXPECT_TRUE(engine::Quat::Approximately(landed->GetRotation(), engine::Quat::Euler(0, 0, -90)));
}

TEST_F(Places, PreFilledPileFillsAtItsFirstFrameAndGoesWhenEmptied) {
  engine::SceneObject* o = Spawn("test_pile");
  auto* place = o->Get<ProductionPlace>();
  // Spawned directly and not through BarePlace, so the authored amount stays in force.
  EXPECT_EQ(place->GetCapacity(), 0) << "filled at the first frame, not at creation";
  Step();
  EXPECT_EQ(place->GetCapacity(), 4);
  EXPECT_EQ(place->GetConsumablesCount(), 4);
  EXPECT_TRUE(place->IsFull());
  // The Ref turns false once the object is destroyed, which a raw pointer could not show. After
  // the removal, place must not be used.
  engine::Ref<engine::SceneObject> pile(o);
  for (int i = 0; i < 3; ++i) place->PopLastConsumable();
  // Gives a removal time to happen, so the check would catch a pile that goes too early.
  Step();
  EXPECT_TRUE(pile) << "still one battery left";
  place->PopLastConsumable();
  Step();
  EXPECT_FALSE(pile) << "an emptied pile removes itself";
}

}  // namespace
