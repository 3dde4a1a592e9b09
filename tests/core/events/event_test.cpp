// The event bus: raise order and the position walk, subscription changes during a raise,
// duplicates, handler identity and receiver liveness, errors escaping handlers, log lines.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/events/event.h"
#include "core/events/events.h"
#include "core/services/corvo_log_manager.h"
#include "core/services/corvo_log_type_scriptable.h"
#include "engine/engine.h"

using Corvo::Event;
using Corvo::Events;
using Corvo::Handler;

namespace {

// Handlers append here as they run, so the contents give the order of calls. Tests compare the
// whole vector, which makes an extra call fail as surely as a missing one.
std::vector<std::string> g_trace;

struct Listener {
  std::string tag;
  Event<>* event = nullptr;
  Listener* toAdd = nullptr;
  void OnRaised() { g_trace.push_back(tag); }
  // Subscribes toAdd on each call without checking whether it is already there, so a test that
  // raises twice has to point toAdd at another listener in between, or it would cause a duplicate.
  void OnRaisedAddOther() {
    g_trace.push_back(tag);
    *event += Handler(toAdd, &Listener::OnRaised);
  }
  // The handler removed here is a newly built one, so the removal works only if it compares equal
  // to the stored one: same receiver and this same method.
  void OnRaisedRemoveSelf() {
    g_trace.push_back(tag);
    *event -= Handler(this, &Listener::OnRaisedRemoveSelf);
  }
  void OnRaisedThrow() {
    g_trace.push_back(tag);
    throw std::runtime_error("handler failed");
  }
  void OnRaisedNested() {
    g_trace.push_back(tag + ">");
    Events::RequestSave.Call();
    g_trace.push_back(tag + "<");
  }
  void OnPosition(const engine::Vector3& p) { g_trace.push_back(tag + engine::ToString(p)); }
  void OnCount(int n) { g_trace.push_back(tag + std::to_string(n)); }
};

// An engine component, so its life ends through engine::Object and a handler on it can outlive it.
// Its trace entry is the name given to SceneObject::Create.
class Receiver : public engine::Behaviour {
 public:
  void OnRaised() { g_trace.push_back(name()); }
};

void FreeHandler() { g_trace.push_back("free"); }
void OtherFreeHandler() { g_trace.push_back("other"); }

class EventBus : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    engine::Log::Clear();
  }
  engine::Engine engine;
  Event<> event{"TestEvent"};
  Listener a{"A"}, b{"B"}, c{"C"}, d{"D"};
};

TEST_F(EventBus, RaiseCallsNewestSubscriberFirst) {
  event += Handler(&a, &Listener::OnRaised);
  event += Handler(&b, &Listener::OnRaised);
  event += Handler(&c, &Listener::OnRaised);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventBus, RaiseWithoutSubscribersDoesNothingElse) {
  event.Call();
  EXPECT_TRUE(g_trace.empty());
  EXPECT_TRUE(engine::Log::Entries().empty());
}

// With A and B subscribed, the first raise starts at B, which adds D behind itself; the walk then
// goes down to A and does not meet D. The second raise starts at D, and the C that B adds during
// it is again left out of the trace.
TEST_F(EventBus, HandlerAddedDuringRaiseWaitsForTheNextRaise) {
  b.event = &event;
  b.toAdd = &d;
  event += Handler(&a, &Listener::OnRaised);
  event += Handler(&b, &Listener::OnRaisedAddOther);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"B", "A"}));
  g_trace.clear();
  b.toAdd = &c;  // keep B's next addition distinct from D
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"D", "B", "A"}));
}

// B takes itself out after C has run and while A is still to come. If the removal upset the walk,
// A would be missed or called twice; the second raise shows that B is really gone.
TEST_F(EventBus, HandlerRemovingItselfSkipsNobody) {
  b.event = &event;
  event += Handler(&a, &Listener::OnRaised);
  event += Handler(&b, &Listener::OnRaisedRemoveSelf);
  event += Handler(&c, &Listener::OnRaised);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"C", "B", "A"}));
  g_trace.clear();
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"C", "A"}));
}

// The second subscription logs one error but is still stored, so the raise calls A twice. One
// removal takes out one of the two equal entries, and the next raise calls A once.
TEST_F(EventBus, DuplicateIsReportedOnceAndCalledTwiceUntilRemovedOnce) {
  event += Handler(&a, &Listener::OnRaised);
  event += Handler(&a, &Listener::OnRaised);
  ASSERT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(engine::Log::Entries().front().message, "Event duplicate subscription detected: TestEvent");

  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "A"}));
  g_trace.clear();
  event -= Handler(&a, &Listener::OnRaised);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A"}));
}

TEST_F(EventBus, RemovingAnAbsentHandlerChangesNothing) {
  event += Handler(&a, &Listener::OnRaised);
  event -= Handler(&b, &Listener::OnRaised);
  event -= Handler(&a, &Listener::OnRaisedThrow);
  event -= Handler(&FreeHandler);
  EXPECT_EQ(event.SubscriberCount(), 1u);
  EXPECT_TRUE(engine::Log::Entries().empty());
}

// Removal finds its entry by this comparison. x and y are built separately in each row, so
// equality must come from the stored receiver and function, not from the identity of the Handler
// object.
TEST_F(EventBus, HandlersAreEqualByReceiverAndFunction) {
  struct Case {
    const char* what;
    Handler<> x, y;
    bool equal;
  };
  const Case cases[] = {
      {"same receiver and method, built twice", Handler(&a, &Listener::OnRaised), Handler(&a, &Listener::OnRaised), true},
      {"other receiver", Handler(&a, &Listener::OnRaised), Handler(&b, &Listener::OnRaised), false},
      {"other method", Handler(&a, &Listener::OnRaised), Handler(&a, &Listener::OnRaisedThrow), false},
      {"same free function", Handler(&FreeHandler), Handler(&FreeHandler), true},
      {"other free function", Handler(&FreeHandler), Handler(&OtherFreeHandler), false},
  };
  for (const Case& k : cases) EXPECT_EQ(k.x == k.y, k.equal) << k.what;
}

TEST_F(EventBus, FreeFunctionsSubscribeAndUnsubscribe) {
  event += Handler(&FreeHandler);
  event += Handler(&a, &Listener::OnRaised);
  event.Call();
  event -= Handler(&FreeHandler);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "free", "A"}));
}

TEST_F(EventBus, HandlersTakingReferencesServeValueEvents) {
  Event<engine::Vector3> moved{"Moved"};
  Event<int> counted{"Counted"};
  moved += Handler(&a, &Listener::OnPosition);  // const Vector3& parameter
  counted += Handler(&a, &Listener::OnCount);   // by value
  moved.Call({1, 2, 3});
  counted.Call(7);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A(1.00, 2.00, 3.00)", "A7"}));
}

// C and B have run when the exception leaves Call; A, subscribed first and thus last in line, is
// not reached. The bus neither swallows the exception nor goes on after it.
TEST_F(EventBus, ErrorInHandlerStopsTheRaiseAndReachesTheRaiser) {
  event += Handler(&a, &Listener::OnRaised);
  event += Handler(&b, &Listener::OnRaisedThrow);
  event += Handler(&c, &Listener::OnRaised);
  EXPECT_THROW(event.Call(), std::runtime_error);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"C", "B"}));
}

TEST_F(EventBus, NestedRaiseCompletesBeforeTheNextSubscriber) {
  Events::RequestSave += Handler(&d, &Listener::OnRaised);
  event += Handler(&a, &Listener::OnRaised);
  event += Handler(&b, &Listener::OnRaisedNested);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"B>", "D", "B<", "A"}));
}

// A component destroyed without unsubscribing must never be called again.
TEST_F(EventBus, HandlerOfADestroyedComponentIsDroppedNotCalled) {
  auto* keep = engine::SceneObject::Create("keep")->Add<Receiver>();
  auto* gone = engine::SceneObject::Create("gone")->Add<Receiver>();
  auto* later = engine::SceneObject::Create("later")->Add<Receiver>();
  event += Handler(keep, &Receiver::OnRaised);
  event += Handler(gone, &Receiver::OnRaised);
  event += Handler(later, &Receiver::OnRaised);

  // Destroy defers the freeing to the end of the frame, whereas DestroyNow below takes effect at
  // once.
  engine::Object::Destroy(gone->sceneObject());
  event.Call();  // still alive until the end of the frame
  EXPECT_EQ(g_trace, (std::vector<std::string>{"later", "gone", "keep"}));
  g_trace.clear();

  engine.Step(0.016f);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"later", "keep"}));
  // Two and not three: the dead handler has been taken off the list, not just passed over.
  EXPECT_EQ(event.SubscriberCount(), 2u);

  engine::Object::DestroyNow(later->sceneObject());
  g_trace.clear();
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"keep"}));
}

// Once a raise has seen every receiver alive, later raises skip the looks until an object is
// freed; one freed by a handler in the middle of such a raise must still not be called.
class Freer : public engine::Behaviour {
 public:
  engine::SceneObject* victim = nullptr;
  void OnRaised() {
    g_trace.push_back(name());
    // The pointer is cleared before the object is destroyed, so a later raise finds null and does
    // not free the victim a second time.
    if (victim) engine::Object::DestroyNow(std::exchange(victim, nullptr));
  }
};

TEST_F(EventBus, ReceiverFreedByAHandlerDuringARaiseIsNotCalled) {
  auto* victim = engine::SceneObject::Create("victim")->Add<Receiver>();
  auto* freer = engine::SceneObject::Create("freer")->Add<Freer>();
  // The victim subscribes first and is thus visited last, after the freer; the other way round it
  // would have been called before it was freed.
  event += Handler(victim, &Receiver::OnRaised);
  event += Handler(freer, &Freer::OnRaised);
  event.Call();
  event.Call();  // every receiver known alive from here on
  EXPECT_EQ(g_trace, (std::vector<std::string>{"freer", "victim", "freer", "victim"}));
  g_trace.clear();

  freer->victim = victim->sceneObject();
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"freer"}));
  EXPECT_EQ(event.SubscriberCount(), 1u);
  event.Call();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"freer", "freer"}));
}

// Dropping a dead handler inside a nested raise of the same event must not shift the positions
// that the outer raise still has to visit.
class Reraiser : public engine::Behaviour {
 public:
  Event<>* event = nullptr;
  // Stops the recursion after one level; it has to be set before the nested Call, or that call
  // would come back here without end.
  bool raised = false;
  void OnRaised() {
    g_trace.push_back(name());
    if (raised) return;
    raised = true;
    event->Call();
  }
};

TEST_F(EventBus, DeadHandlerDroppedDuringANestedRaiseShiftsNobody) {
  auto* keep = engine::SceneObject::Create("keep")->Add<Receiver>();
  auto* gone = engine::SceneObject::Create("gone")->Add<Receiver>();
  auto* again = engine::SceneObject::Create("again")->Add<Reraiser>();
  again->event = &event;
  // Positions are keep 0, gone 1, again 2. The outer raise is at 2 when the nested one meets the
  // dead entry at 1, and keep must still be called once by each of them.
  event += Handler(keep, &Receiver::OnRaised);
  event += Handler(gone, &Receiver::OnRaised);
  event += Handler(again, &Reraiser::OnRaised);
  engine::Object::DestroyNow(gone->sceneObject());

  event.Call();
  // Outer raise: again (which raises: again, keep), then keep.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"again", "again", "keep", "keep"}));
  EXPECT_EQ(event.SubscriberCount(), 2u);
}

// A freed receiver and a new object that reuses its memory are different receivers.
TEST_F(EventBus, NewObjectAtAFreedReceiversAddressIsAnotherReceiver) {
  auto* first = engine::SceneObject::Create("first")->Add<Receiver>();
  const Handler<> stale(first, &Receiver::OnRaised);
  engine::Object::DestroyNow(first->sceneObject());
  auto* second = engine::SceneObject::Create("second")->Add<Receiver>();
  const Handler<> fresh(second, &Receiver::OnRaised);
  EXPECT_FALSE(stale.IsReceiverAlive());
  EXPECT_TRUE(fresh.IsReceiverAlive());
  // The result must be the same whether or not the allocator hands out the old address again, so
  // the test holds in both cases; a comparison by bare address would fail it when the address is
  // reused.
  EXPECT_FALSE(stale == fresh);
}

// ---- log lines ------------------------------------------------------------------------------

class EventLogLines : public EventBus {
 protected:
  void SetUp() override {
    EventBus::SetUp();
    settings.logTypes = {Corvo::Utils::CorvoLogType::Events};
    auto* manager = engine::SceneObject::Create("log")->Add<Corvo::Utils::CorvoLogManager>();
    // The manager holds a pointer to the fixture's settings, so a test can change logTypes later
    // and the next raise follows the new list.
    manager->settings = &settings;
    Corvo::Utils::CorvoLogManager::SetDevelopmentEcho(true);
    engine::Log::Clear();
  }
  // The raise's log line, as the development echo printed it.
  static std::string Line() {
    const auto& entries = engine::Log::Entries();
    if (entries.size() != 1) return "<" + std::to_string(entries.size()) + " entries>";
    const std::string prefix = "Corvo Log: Events\n";
    const std::string& m = entries.front().message;
    return m.rfind(prefix, 0) == 0 ? m.substr(prefix.size()) : "<unwrapped> " + m;
  }
  Corvo::Scriptable::CorvoLogTypeScriptable settings;
};

// The log is cleared after a check because Line accepts exactly one entry. Texts must match to the
// character, including the two spaces before parameter3.
TEST_F(EventLogLines, EachArgumentCountHasItsForm) {
  Events::RequestSave.Call();
  EXPECT_EQ(Line(), "RequestSave invoked.");
  engine::Log::Clear();

  Events::RequestCameraFly.Call({1.f, 2.5f, -3.f});
  EXPECT_EQ(Line(), "RequestCameraFly with parameter (1.00, 2.50, -3.00) invoked.");
  engine::Log::Clear();

  Events::RequestCoinPickUpAnimation.Call({0.f, 1.f, 0.f}, 120);
  EXPECT_EQ(Line(), "RequestCoinPickUpAnimation with parameter1 (0.00, 1.00, 0.00), parameter2 120 invoked.");
  engine::Log::Clear();

  Event<int, float, bool> three{"Three"};
  three.Call(4, 0.25f, true);
  EXPECT_EQ(Line(), "Three with parameter1 4, parameter2 0.25,  parameter3 True invoked.");
  engine::Log::Clear();

  auto* spawn = engine::SceneObject::Create("SpawnPoint");
  Events::RequestPlayerSpawnPoint.Call(spawn->transform());
  EXPECT_EQ(Line(), "RequestPlayerSpawnPoint with parameter SpawnPoint invoked.");
}

TEST_F(EventLogLines, EchoOnlyPrintsListedCategories) {
  settings.logTypes = {Corvo::Utils::CorvoLogType::Analytics};
  Events::RequestSave.Call();
  EXPECT_TRUE(engine::Log::Entries().empty());
}

// An argument whose text form counts how often it is written.
struct CountedText {
  // Mutable, because AppendText gets the argument as const. The test reads the count from its own
  // object, so an AppendText call on a copy would not show up in it.
  mutable int written = 0;
};
// It sits in the same namespace as CountedText, so argument-dependent lookup can find it from
// template code defined elsewhere.
void AppendText(std::string& out, const CountedText& c) {
  ++c.written;
  out += "counted";
}

// The count tells whether the text was built, which the log alone cannot: text that was built and
// then discarded would also leave the log empty.
TEST_F(EventLogLines, TextIsBuiltOnlyWhenTheEventsCategoryIsWritten) {
  using Corvo::Utils::CorvoLogType;
  struct Case {
    const char* what;
    bool echo;
    std::vector<CorvoLogType> listed;
    int built;
  };
  const Case cases[] = {
      {"echo off", false, {CorvoLogType::Events}, 0},
      {"events not listed", true, {CorvoLogType::Analytics}, 0},
      {"events listed", true, {CorvoLogType::Analytics, CorvoLogType::Events}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Corvo::Utils::CorvoLogManager::SetDevelopmentEcho(c.echo);
    settings.logTypes = c.listed;
    engine::Log::Clear();
    Event<CountedText> raised{"Counted"};
    CountedText argument;
    raised.Call(argument);
    EXPECT_EQ(argument.written, c.built);
    if (c.built) EXPECT_EQ(Line(), "Counted with parameter counted invoked.");
    else EXPECT_TRUE(engine::Log::Entries().empty());
  }
}

// No fixture here, since the test needs two engines one after the other. The inner block ends the
// first one before the second is built; the echo flag and the instance must not carry over.
TEST(EventLogEcho, IsOffAndInstanceGoneInAFreshEngine) {
  {
    engine::Engine first;
    engine::SceneObject::Create("log")->Add<Corvo::Utils::CorvoLogManager>();
    Corvo::Utils::CorvoLogManager::SetDevelopmentEcho(true);
    ASSERT_NE(Corvo::Utils::CorvoLogManager::GetInstance(), nullptr);
  }
  engine::Engine second;
  EXPECT_FALSE(Corvo::Utils::CorvoLogManager::developmentEcho());
  EXPECT_EQ(Corvo::Utils::CorvoLogManager::GetInstance(), nullptr);
}

}  // namespace

namespace {

// Argument texts are written without temporaries; they must still read as the engine's forms.
TEST(EventArgumentText, MatchesTheEngineTextForms) {
  // 0.125 is exact in binary and lies midway between 0.12 and 0.13, so it shows how ties are
  // rounded; -0.004 and -1e-9 round to zero, where the sign could get lost.
  const engine::Vector3 vectors[] = {{1, 2, 3}, {-0.004f, 0.005f, 1e6f}, {0.125f, -0.125f, 2.675f}, {-0.f, 1e-9f, -1e-9f}};
  for (const auto& v : vectors) {
    std::string out;
    Corvo::detail::AppendText(out, v);
    EXPECT_EQ(out, engine::ToString(v));
  }
  std::string color;
  Corvo::detail::AppendText(color, engine::Color{1.f, 0.5f, 0.0005f, 0.f});
  EXPECT_EQ(color, engine::ToString(engine::Color{1.f, 0.5f, 0.0005f, 0.f}));
  std::string v2;
  Corvo::detail::AppendText(v2, engine::Vector2{3.14159f, -2.f});
  EXPECT_EQ(v2, engine::ToString(engine::Vector2{3.14159f, -2.f}));
}

}  // namespace
