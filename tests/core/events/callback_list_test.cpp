// Per-object callback lists: order, removal by a handler built again, changes during a call,
// receivers that are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/callback_list.h"
#include "engine/engine.h"

namespace {

// Lives longer than a single test, so SetUp has to empty it.
std::vector<std::string> g_calls;

// Records its tag and the value received, so "a1" means that a was called with 1. It can also
// unsubscribe from inside its own call.
struct Counter : engine::Behaviour {
  std::string tag;
  Corvo::CallbackList<int>* list = nullptr;
  bool removeSelf = false;
  void OnChanged(int v) {
    g_calls.push_back(tag + std::to_string(v));
    // The handler is built anew: removal matches on receiver and method, so callers need not keep
    // the one they added.
    if (removeSelf) *list -= Corvo::Handler(this, &Counter::OnChanged);
  }
};

class CallbackListTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Counter* Make(const std::string& tag) {
    auto* c = engine::SceneObject::Create(tag)->Add<Counter>();
    c->tag = tag;
    c->list = &list;
    return c;
  }
  engine::Engine engine;
  Corvo::CallbackList<int> list;
};

TEST_F(CallbackListTest, CallsInSubscriptionOrderAndRemovesByEqualHandler) {
  Counter* a = Make("a");
  Counter* b = Make("b");
  list += Corvo::Handler(a, &Counter::OnChanged);
  list += Corvo::Handler(b, &Counter::OnChanged);
  list.Invoke(1);
  list -= Corvo::Handler(a, &Counter::OnChanged);
  list.Invoke(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

// Removal during a call must not shift b out of its turn: b still gets 1, and a is gone when 2 is
// sent.
TEST_F(CallbackListTest, HandlerRemovingItselfSkipsNobody) {
  Counter* a = Make("a");
  Counter* b = Make("b");
  a->removeSelf = true;
  list += Corvo::Handler(a, &Counter::OnChanged);
  list += Corvo::Handler(b, &Counter::OnChanged);
  list.Invoke(1);
  list.Invoke(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST_F(CallbackListTest, DestroyedReceiverIsDroppedNotCalled) {
  Counter* a = Make("a");
  Counter* b = Make("b");
  list += Corvo::Handler(a, &Counter::OnChanged);
  list += Corvo::Handler(b, &Counter::OnChanged);
  // The receiver goes without unsubscribing; the following Invoke skips it and leaves one entry in
  // the list.
  engine::Object::DestroyNow(a->sceneObject());
  list.Invoke(3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b3"}));
  EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
