// The spend place and its conveyor helper: availability after creation, reservations while items
// fly ("full" from reserved slots, the label from landed items), callback order, the belt stepping
// one item at a time, and the capacity upgrade's restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/pool/pools_manager.h"
#include "engine/canvas/text.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "game/items/battery_consumable.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/spend_place.h"
#include "game/spending/spend_place_capacity_upgrade.h"
#include "game/spending/spend_place_info.h"
#include "spending_test_world.h"

namespace {

using namespace Brightfold;
using Corvo::Core::Base;
using Corvo::Pool::PoolsManager;
using engine::SceneObject;
using spending_test::Timing;

// Time the belt needs for one item. Tests step by this value and add 0.04 s where the end of a
// step must surely have passed.
constexpr float kBeltStep = 0.1f;

// A conveyor spend place built as a level template builds it: the place, its belt layout and the
// helper on one object, the two belts below it, a scrolling belt surface and a label.
struct Conveyor {
  // The other objects hang below this root, so destroying it removes the whole conveyor.
  SceneObject* root = nullptr;
  SpendPlace* place = nullptr;
  BatteryConveyorIndexablePosition* belt = nullptr;
  ConveyorConsumeSpentHelper* helper = nullptr;
  SpendPlaceInfo* info = nullptr;
  engine::Text* label = nullptr;
  engine::MeshRenderer* surface = nullptr;
  std::vector<int> neededAtEachStep;  // the wanted count heard after each consumed item
  // Counts belt steps as they begin, whereas neededAtEachStep grows as they end. Comparing the two
  // shows whether a step is still running.
  int stepsStarted = 0;

  // Reads the count at the moment of the event, so a later change cannot alter what was recorded.
  void OnNeeded() { neededAtEachStep.push_back(helper->GetNeededConsumeCount()); }
  void OnStart() { ++stepsStarted; }
};

class SpendPlaceTest : public spending_test::World {
 protected:
  // A startCapacity of -1 keeps the capacity given to the place; other values replace it in the
  // helper's first frame, so a test has to step once before relying on them. The result refers to
  // the fixture's single record. A test that builds again destroys the old root first, or the old
  // helper could still count into the new record.
  Conveyor& MakeConveyor(int capacity, int startCapacity = -1, float availableDelay = 0.f) {
    conveyor_ = Conveyor{};
    Conveyor& c = conveyor_;
    c.root = SceneObject::CreateInactive("Conveyor");
    auto* replay = SceneObject::Create("Replay", c.root->transform())->Add<Base>();
    auto* carrier = SceneObject::Create("Carrier", c.root->transform())->Add<Base>();
    SceneObject* surface = SceneObject::Create("Surface", c.root->transform());
    surface->Add<engine::MeshFilter>();
    c.surface = surface->Add<engine::MeshRenderer>();
    c.place = c.root->Add<SpendPlace>();
    c.place->capacity = capacity;
    c.place->availableDelay = availableDelay;
    c.belt = c.root->Add<BatteryConveyorIndexablePosition>();
    c.belt->replayBelt = engine::Ref<Base>(replay);
    c.belt->parentBelt = engine::Ref<Base>(carrier);
    c.belt->batteryOffset = 1.f;
    c.belt->moveTime = kBeltStep;
    c.belt->materialAnimations.push_back({engine::Ref<engine::Renderer>(c.surface), 1.f, true});
    c.helper = c.root->Add<ConveyorConsumeSpentHelper>();
    c.helper->startCapacity = startCapacity;
    SceneObject* label = SceneObject::Create("Label", c.root->transform());
    c.label = label->Add<engine::Text>();
    c.info = label->Add<SpendPlaceInfo>();
    c.info->infoText = engine::Ref<engine::Text>(c.label);
    c.root->SetActive(true);
    // Attached after activation, so whatever is raised while the objects switch on is not
    // recorded.
    c.helper->onNeededConsumeCountChanged += Corvo::Handler<>(&c, &Conveyor::OnNeeded);
    c.helper->onStartConsumeNext += Corvo::Handler<>(&c, &Conveyor::OnStart);
    return c;
  }

  static IConsumable* Battery() { return PoolsManager::RetrieveElement<BatteryConsumable>(); }
  // The texture scale tells whether the belt surface runs: (1, 1) while moving and (0, 0) when
  // stopped.
  static engine::Vector2 Tiling(const Conveyor& c) {
    return c.surface->material()->GetTextureScale(Base::CorvoMainTexturePropertyID);
  }
  // Sends n batteries and steps until they have landed.
  void Land(Conveyor& c, int n) {
    // All n items leave in the same frame and the extra 0.05 s makes sure they are down. Meant for
    // a conveyor that wants nothing yet; otherwise the belt could take items during the wait.
    for (int i = 0; i < n; ++i) c.place->AddConsumable(Battery());
    StepSeconds(Timing::batterySpendFlight + 0.05f);
  }

  Conveyor conveyor_;
};

TEST_F(SpendPlaceTest, RefusesHandOversDuringItsAvailableDelay) {
  struct Case {
    float after;
    bool available;
  };
  // Times count from the creation of the place, so only the difference to the previous row is
  // stepped: 1.9, then 0.2, then 2.9 s. The rows at 1.9 and 2.1 enclose the delay of 2 s.
  const Case cases[] = {{0.f, false}, {1.9f, false}, {2.1f, true}, {5.f, true}};
  Conveyor& c = MakeConveyor(3, -1, 2.f);
  float elapsed = 0.f;
  for (const Case& k : cases) {
    StepSeconds(k.after - elapsed);
    elapsed = k.after;
    EXPECT_EQ(c.place->IsAvailable(), k.available) << "after " << k.after << " s";
  }
}

TEST_F(SpendPlaceTest, FullCountsReservedSlotsWhileTheLabelShowsLandedItems) {
  Conveyor& c = MakeConveyor(3, 3);
  Step();  // the helper's first frame gives the place its start capacity, which fills the label
  EXPECT_EQ(c.label->text(), "0/3");
  std::vector<std::string> order;
  struct Recorder {
    std::vector<std::string>* out;
    void Count() { out->push_back("count"); }
    void Filled() { out->push_back("filled"); }
  } recorder{&order};
  // Attached after the first frame, so the order list holds only what the three landings report.
  c.place->onConsumableCountChanged += Corvo::Handler<>(&recorder, &Recorder::Count);
  c.place->onFilled += Corvo::Handler<>(&recorder, &Recorder::Filled);

  // Each call reserves its slot at once, so the place is full before a single item has arrived.
  // That is what stops a fourth item from being sent while three are in the air.
  for (int i = 0; i < 3; ++i) c.place->AddConsumable(Battery());
  EXPECT_TRUE(c.place->IsFull()) << "three slots reserved in a place of three";
  EXPECT_EQ(c.place->GetConsumablesCount(), 0);
  EXPECT_EQ(c.place->GetReservedCount(), 3);
  Step();
  EXPECT_EQ(c.label->text(), "0/3") << "nothing has landed yet";
  StepSeconds(Timing::batterySpendFlight);
  EXPECT_EQ(c.place->GetConsumablesCount(), 3);
  EXPECT_EQ(c.label->text(), "3/3");
  EXPECT_EQ(order, (std::vector<std::string>{"count", "count", "count", "filled"}))
      << "the third landing reports its count before the place reads filled";
}

TEST_F(SpendPlaceTest, ACapacityLoweredBelowTheItemsHeldReadsFull) {
  // Mended: fullness was an equality test, so a count above the capacity never read full.
  struct Case {
    int reserved;
    int capacity;
    bool full;
  };
  // Full means reserved >= capacity: 3 in a place of 2 is full, and so is an empty place of 0.
  const Case cases[] = {{2, 3, false}, {3, 3, true}, {3, 2, true}, {0, 0, true}};
  for (const Case& k : cases) {
    SpendPlace* place = SceneObject::Create("Place")->Add<SpendPlace>();
    // Takes slots without sending items, which is enough because fullness looks at reservations
    // alone.
    for (int i = 0; i < k.reserved; ++i) place->PopAvailablePositionIndex();
    place->SetCapacity(k.capacity);
    EXPECT_EQ(place->IsFull(), k.full) << k.reserved << " reserved, capacity " << k.capacity;
  }
}

TEST_F(SpendPlaceTest, StartCapacityReplacesTheEditorCapacityUnlessMinusOne) {
  struct Case {
    int startCapacity;
    int capacity;
    int capacityChanges;
  };
  // Zero is a real capacity and not a sign for "unset": it replaces the 7 and is reported like the
  // 4. Only -1 leaves the place untouched and raises no event.
  const Case cases[] = {{-1, 7, 0}, {4, 4, 1}, {0, 0, 1}};
  for (const Case& k : cases) {
    Conveyor& c = MakeConveyor(7, k.startCapacity);
    int changes = 0;
    struct Counter {
      int* n;
      void On() { ++*n; }
    } counter{&changes};
    // Has to be attached before the step, since the helper applies its start capacity in that
    // frame.
    c.place->onCapacityChanged += Corvo::Handler<>(&counter, &Counter::On);
    Step();
    EXPECT_EQ(c.place->GetCapacity(), k.capacity) << "startCapacity " << k.startCapacity;
    EXPECT_EQ(changes, k.capacityChanges) << "startCapacity " << k.startCapacity;
    EXPECT_EQ(Tiling(c), engine::Vector2(0, 0)) << "the belt texture starts collapsed";
    // The place still holds a handler to the counter, a local of this loop pass, so the conveyor
    // is destroyed while the counter exists.
    engine::Object::DestroyNow(c.root);
  }
}

// A step needs both a wanted count above 0 and a landed item. It starts on whichever comes last:
// first on Consume with items waiting, later on a landing with three still wanted.
TEST_F(SpendPlaceTest, BeltStepsOneItemAtATimeWhileItemsAreWantedAndWaiting) {
  Conveyor& c = MakeConveyor(10, 10);
  Step();
  Land(c, 2);
  ASSERT_EQ(c.place->GetConsumablesCount(), 2);
  EXPECT_EQ(c.stepsStarted, 0) << "nothing is wanted yet";

  // Five wanted, two waiting: two steps back to back, then the belt stops with three wanted.
  c.helper->Consume(5);
  EXPECT_EQ(c.stepsStarted, 1) << "the first step starts at once";
  EXPECT_TRUE(c.belt->IsBeltMoving());
  EXPECT_EQ(Tiling(c), engine::Vector2(1, 1)) << "the belt texture scrolls while it moves";
  // One step of 0.1 s takes the count from 5 to 4. The second step begins in the same frame, so
  // stepsStarted is already 2 while only one item is gone.
  StepSeconds(kBeltStep);
  EXPECT_EQ(c.neededAtEachStep, (std::vector<int>{4}));
  EXPECT_EQ(c.stepsStarted, 2) << "the next step follows without a pause";
  // The second item brings the count to 3 and leaves the place empty. The belt stops although
  // items are still wanted, and the remaining count is kept for the next landing.
  StepSeconds(kBeltStep + 0.04f);
  EXPECT_EQ(c.neededAtEachStep, (std::vector<int>{4, 3}));
  EXPECT_EQ(c.stepsStarted, 2) << "exactly one step per consumed item";
  EXPECT_FALSE(c.belt->IsBeltMoving());
  EXPECT_EQ(c.helper->GetNeededConsumeCount(), 3);
  EXPECT_EQ(c.place->GetConsumablesCount(), 0);
  EXPECT_EQ(c.place->GetReservedCount(), 0);
  EXPECT_EQ(Tiling(c), engine::Vector2(0, 0)) << "a stopped belt collapses its texture";

  // The next landing starts a step at once.
  c.place->AddConsumable(Battery());
  StepSeconds(Timing::batterySpendFlight);
  EXPECT_EQ(c.stepsStarted, 3);
  StepSeconds(kBeltStep + 0.04f);
  EXPECT_EQ(c.neededAtEachStep, (std::vector<int>{4, 3, 2}));
}

TEST_F(SpendPlaceTest, ConsumeOnlyReplacesTheWantedCount) {
  struct Case {
    const char* name;
    int first;
    int second;        // a second Consume while the first step runs; -1: none
    int stepsStarted;  // after everything settled
    int needed;
  };
  // Calls replace the count and do not add to it. Third row: 3 becomes 1 during the step, which
  // ends at 0 and leaves two items. Fourth row: 1 becomes 3, so the running step ends at 2 and two
  // more follow. A negative count is kept as given.
  const Case cases[] = {
      {"zero wanted starts nothing although items wait", 0, -1, 0, 0},
      {"a negative count wants nothing either", -2, -1, 0, -2},
      {"a call during a step replaces the count and starts no second step", 3, 1, 1, 0},
      {"raising the count during a step keeps stepping afterwards", 1, 3, 3, 0},
  };
  for (const Case& k : cases) {
    Conveyor& c = MakeConveyor(10, 10);
    Step();
    Land(c, 3);
    c.helper->Consume(k.first);
    if (k.second >= 0) {
      EXPECT_TRUE(c.belt->IsBeltMoving()) << k.name;
      c.helper->Consume(k.second);
      EXPECT_EQ(c.stepsStarted, 1) << k.name << ": still one step";
    }
    // The longest row needs three steps of 0.1 s, so one second is enough for the belt to settle.
    StepSeconds(1.f);
    EXPECT_EQ(c.stepsStarted, k.stepsStarted) << k.name;
    EXPECT_EQ(c.helper->GetNeededConsumeCount(), k.needed) << k.name;
    // Every started step must have taken exactly one of the three landed items.
    EXPECT_EQ(c.place->GetConsumablesCount(), 3 - k.stepsStarted) << k.name;
    engine::Object::DestroyNow(c.root);
  }
}

TEST_F(SpendPlaceTest, CapacityUpgradeRestoredAtALevelSetsCapacityAndBothMeshes) {
  Conveyor& c = MakeConveyor(1);
  SceneObject* holder = SceneObject::Create("Holder");
  auto* holderMesh = holder->Add<engine::MeshFilter>();
  auto* conveyorMesh = SceneObject::Create("Belt")->Add<engine::MeshFilter>();
  auto* upgrade = SceneObject::Create("Upgrade")->Add<SpendPlaceCapacityUpgrade>();
  upgrade->place = engine::Ref<SpendPlace>(c.place);
  upgrade->meshHolder = engine::Ref<engine::MeshFilter>(holderMesh);
  upgrade->meshConveyor = engine::Ref<engine::MeshFilter>(conveyorMesh);
  const char* holders[] = {"cube", "sphere", "cylinder"};
  const char* belts[] = {"plane", "quad", "capsule"};
  // Builds three levels with prices 0, 100 and 200, capacities 4, 6 and 8, and different meshes
  // per level, so a wrong index shows in each value.
  for (int i = 0; i < 3; ++i)
    upgrade->settings.push_back({i * 100, 4 + i * 2, engine::Ref<engine::Mesh>(engine::Mesh::Primitive(holders[i])),
                                 engine::Ref<engine::Mesh>(engine::Mesh::Primitive(belts[i]))});
  // No frame is stepped before the checks: capacity, label and both meshes have to change within
  // the call. Level 2 is the last one, so there is nothing left to buy.
  upgrade->SetUpgradeIndex(2);
  EXPECT_EQ(c.place->GetCapacity(), 8);
  EXPECT_EQ(c.label->text(), "0/8") << "the restore's capacity change fills the label";
  EXPECT_EQ(holderMesh->sharedMesh(), engine::Mesh::Primitive("cylinder"));
  EXPECT_EQ(conveyorMesh->sharedMesh(), engine::Mesh::Primitive("capsule"));
  EXPECT_EQ(upgrade->GetUpgradeLevelInfo(), "8");
  EXPECT_FALSE(upgrade->HasUpgrade());
  EXPECT_FALSE(upgrade->IsNeedToShowUpgradePopUp());
  // The price belongs to the level after the current one: at level 1 that is level 2, for 200.
  upgrade->SetUpgradeIndex(1);
  EXPECT_EQ(upgrade->GetNextUpgradePrice(), 200);

  // A stored level the table does not have changes nothing and says so.
  engine::Log::Clear();
  upgrade->SetUpgradeIndex(5);
  EXPECT_EQ(c.place->GetCapacity(), 6);
  EXPECT_TRUE(engine::Log::Contains("level 5 is not in its table of 3 levels"));
}

}  // namespace

namespace {

// Consuming from either end: the oldest or the newest landed item leaves, its reservation is
// given back, the item returns to its pool and the count change is reported.
TEST_F(SpendPlaceTest, ConsumingTakesTheOldestOrTheNewestLandedItem) {
  Conveyor& c = MakeConveyor(4, 4);
  Step();
  // Each item lands before the next is sent, so the index here is also the landing order: items[0]
  // is the oldest and items[2] the newest.
  IConsumable* items[3];
  for (IConsumable*& item : items) {
    item = Battery();
    c.place->AddConsumable(item);
    StepSeconds(Timing::batterySpendFlight + 0.05f);
  }
  // With nothing wanted the belt stays still, and only the two direct calls below take items.
  c.helper->Consume(0);
  int changes = 0;
  struct Counter {
    int* n;
    void On() { ++*n; }
  } counter{&changes};
  c.place->onConsumableCountChanged += Corvo::Handler<>(&counter, &Counter::On);
  // Removes items[2], which leaves items[0] and items[1] and two reservations. Taking the first
  // one afterwards removes items[0], so items[1] is the only one left, and the label reads 1/4.
  c.place->ConsumeLastConsumable();
  EXPECT_EQ(c.place->GetConsumables().size(), 2u);
  EXPECT_EQ(c.place->GetConsumables().back().Get(), items[1]);
  EXPECT_EQ(c.place->GetReservedCount(), 2);
  EXPECT_FALSE(items[2]->sceneObject()->IsActiveSelf()) << "back in its pool";
  c.place->ConsumeFirstConsumable();
  EXPECT_EQ(c.place->GetConsumables().size(), 1u);
  EXPECT_EQ(c.place->GetConsumables().front().Get(), items[1]);
  // One report for each consumed item; the landings came before the counter was attached.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(c.label->text(), "1/4");
}

}  // namespace
