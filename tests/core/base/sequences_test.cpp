// Keyed sequences on Base: registration and removal, kill with and without completion, pause,
// the "UI"-layer unscaled-time rule, the disable hook, delays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/base.h"
#include "engine/engine.h"
#include "engine/tween/tweens.h"

using Corvo::Core::Base;

namespace {

class Mover : public Base {};

// Gives each test one mover at the origin and a list in which callbacks leave their names, so that
// order, count and absence can be checked. Frames are 0.1 s unless a test says otherwise, which
// makes expected positions easy to work out: a 1 s move by 1 advances 0.1 a frame.
class BaseSequences : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    mover = engine::SceneObject::Create("mover")->Add<Mover>();
  }
  void Frames(int n, float dt = 0.1f) { engine.Run(n, dt); }
  float X() const { return mover->transform()->position().x; }

  engine::Engine engine;
  Mover* mover = nullptr;
  std::vector<std::string> calls;
};

// The ends of the three moves add up: x is 1 at 0.2 s, 2 at 0.5 s and 4 at 1.0 s. The sequence
// removes itself in the frame that completes it, so no clean-up call is needed.
TEST_F(BaseSequences, TweensPlayInTurnAndTheSequenceLeavesWhenComplete) {
  mover->Sequence({mover->MoveX(1.f, 0.2f), mover->MoveX(2.f, 0.3f), mover->MoveX(4.f, 0.5f)}).Id("tm");
  EXPECT_TRUE(mover->ContainsSequence("tm"));
  Frames(2);
  EXPECT_NEAR(X(), 1.f, 1e-4f);
  Frames(3);
  EXPECT_NEAR(X(), 2.f, 1e-4f);
  Frames(4);  // 0.9 s
  EXPECT_TRUE(mover->ContainsSequence("tm"));
  EXPECT_TRUE(mover->IsAnySequenceRunning());
  Frames(1);  // 1.0 s
  EXPECT_NEAR(X(), 4.f, 1e-4f);
  EXPECT_FALSE(mover->ContainsSequence("tm"));
  EXPECT_FALSE(mover->IsAnySequenceRunning());
  EXPECT_TRUE(mover->GetSequences().empty());
}

// A sequence given no Id still counts as running, but an empty key does not find it and
// KillSequence leaves it in place.
TEST_F(BaseSequences, UnidentifiedSequencesAreNeverMatchedByKey) {
  mover->Sequence({mover->Delay(1.f)});
  EXPECT_FALSE(mover->ContainsSequence(""));
  mover->KillSequence("");
  EXPECT_TRUE(mover->IsAnySequenceRunning());
}

TEST_F(BaseSequences, UiLayerSequencesRunOnUnscaledTime) {
  auto* ui = engine::SceneObject::Create("panel")->Add<Mover>();
  ui->sceneObject()->SetLayer(engine::Layers::NameToLayer("UI"));
  ui->Sequence({ui->MoveX(1.f, 1.f)});
  mover->Sequence({mover->MoveX(1.f, 1.f)});
  // Set after both sequences exist: with scaled time stopped, the panel still covers 5 * 0.1 = 0.5
  // of its 1 s move while the mover stays at 0.
  engine::Time::SetTimeScale(0.f);
  Frames(5);
  EXPECT_NEAR(ui->transform()->position().x, 0.5f, 1e-4f);
  EXPECT_EQ(X(), 0.f);
}

// An id need not be unique: a second sequence under "p" does not replace the first, and one kill
// removes both. The sequence under "other" runs on, so z reaches 0.4 after four frames while y
// stays at 0.2.
TEST_F(BaseSequences, OneKillTakesEverySequenceWithTheId) {
  mover->Sequence({mover->MoveX(1.f, 1.f)}).Id("p");
  mover->Sequence({mover->MoveY(1.f, 1.f)}).Id("p");
  mover->Sequence({mover->MoveZ(1.f, 1.f)}).Id("other");
  Frames(2);
  mover->KillSequence("p");
  EXPECT_FALSE(mover->ContainsSequence("p"));
  EXPECT_TRUE(mover->ContainsSequence("other"));
  Frames(2);
  EXPECT_NEAR(mover->transform()->position().y, 0.2f, 1e-4f);  // stopped where it was
  EXPECT_NEAR(mover->transform()->position().z, 0.4f, 1e-4f);
}

TEST_F(BaseSequences, KillWithCompletionJumpsToTheEndWithoutInnerCallbacks) {
  struct Case {
    bool complete;
    float x;
  };
  // Killed after 0.1 s of the first 0.5 s move. With completion x jumps past the middle step to
  // the final 3; without it x stays at 0.1 / 0.5 = 0.2.
  for (const Case c : {Case{true, 3.f}, Case{false, 0.2f}}) {
    // Both cases share one mover, so its position and the recorded calls are reset each time.
    mover->SetPosition({0, 0, 0});
    calls.clear();
    mover->Sequence({mover->MoveX(1.f, 0.5f), mover->OnFinish([&] { calls.push_back("inner"); }),
                     mover->MoveX(3.f, 0.5f)})
        .Id("press");
    Frames(1);
    mover->KillSequence("press", c.complete);
    EXPECT_FALSE(mover->ContainsSequence("press"));
    EXPECT_NEAR(X(), c.x, 1e-4f) << "complete " << c.complete;
    // Long enough for the whole 1 s sequence, so a part of it that was still alive would move x or
    // call back.
    Frames(10);
    EXPECT_NEAR(X(), c.x, 1e-4f);
    EXPECT_TRUE(calls.empty());
  }
}

// A sequence that starts itself again when it completes (a loop by restart): completing all
// sequences must end, with the first one at its end value and nothing left registered or running.
TEST_F(BaseSequences, KillAllWithCompletionEndsWhenACompletionRestarts) {
  int restarts = 0;
  // A named std::function, because the lambda has to call itself. It is captured by reference and
  // must outlive the sequences that use it.
  std::function<void()> start = [&] {
    mover->Sequence({mover->MoveX(1.f, 1.f)}).OnComplete([&] {
      // The limit makes a kill that keeps completing restarted sequences end in a failed check and
      // not in an endless loop.
      if (++restarts < 1000) start();
    });
  };
  start();
  mover->Sequence({mover->MoveY(2.f, 1.f)});
  Frames(1);
  const int before = engine::Tweens::ActiveCount();
  mover->KillSequences(true);
  // The first completion does run its callback and starts a new sequence, but that one is removed
  // without being completed; otherwise the count would go on rising.
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(mover->IsAnySequenceRunning());
  // Both sequences alive before the call are gone, and the restarted one has not taken their
  // place.
  EXPECT_EQ(engine::Tweens::ActiveCount(), before - 2);
  EXPECT_NEAR(X(), 1.f, 1e-4f);
  EXPECT_NEAR(mover->transform()->position().y, 2.f, 1e-4f);
}

// Pausing keeps a sequence registered, so IsAnySequenceRunning stays true while nothing moves.
// Resuming goes on from where it stopped: y has 0.1 before the pause and 0.2 from two frames after
// it, which gives 0.3.
TEST_F(BaseSequences, PausedSequencesStayRegisteredAndStill) {
  mover->Sequence({mover->MoveX(1.f, 1.f)}).Id("a");
  mover->Sequence({mover->MoveY(1.f, 1.f)}).Id("b");
  Frames(1);
  mover->PauseSequences();
  Frames(3);
  EXPECT_TRUE(mover->IsAnySequenceRunning());
  EXPECT_NEAR(X(), 0.1f, 1e-4f);
  mover->ResumeSequence("b");
  Frames(2);
  EXPECT_NEAR(X(), 0.1f, 1e-4f);
  EXPECT_NEAR(mover->transform()->position().y, 0.3f, 1e-4f);
  mover->ResumeSequences();
  Frames(1);
  EXPECT_NEAR(X(), 0.2f, 1e-4f);
  mover->PauseSequence("a");
  Frames(1);
  EXPECT_NEAR(X(), 0.2f, 1e-4f);
}

// Disabling the component and deactivating its object have the same effect: sequences are killed,
// not paused. Frames are run both while it is off and after it is on again, since a late callback
// could come in either.
TEST_F(BaseSequences, DisablingKillsSequencesAndTheirCallbacks) {
  struct Case {
    const char* how;
    // Plain function pointers, so the lambdas can't capture and get the mover as an argument.
    void (*off)(Mover*);
    void (*on)(Mover*);
  };
  const Case cases[] = {
      {"disable", [](Mover* m) { m->SetEnabled(false); }, [](Mover* m) { m->SetEnabled(true); }},
      {"deactivate", [](Mover* m) { m->sceneObject()->SetActive(false); }, [](Mover* m) { m->sceneObject()->SetActive(true); }},
  };
  for (const Case& c : cases) {
    calls.clear();
    mover->Sequence({mover->Delay(0.5f), mover->OnFinish([&] { calls.push_back("late"); })}).Id("sd");
    Frames(2);
    c.off(mover);
    EXPECT_FALSE(mover->IsAnySequenceRunning()) << c.how;
    Frames(10);
    c.on(mover);
    Frames(10);
    EXPECT_TRUE(calls.empty()) << c.how;
    EXPECT_FALSE(mover->IsAnySequenceRunning()) << c.how;
  }
}

TEST_F(BaseSequences, SequenceDiesWithItsDestroyedComponent) {
  auto* doomed = engine::SceneObject::Create("doomed")->Add<Mover>();
  doomed->Sequence({doomed->MoveX(1.f, 1.f), doomed->OnFinish([&] { calls.push_back("never"); })});
  Frames(1);
  const int before = engine::Tweens::ActiveCount();
  engine::Object::Destroy(doomed->sceneObject());
  // 1.2 s, longer than the move. Had the sequence lived on it would have ended by now too, so it
  // is the empty call list that shows it died with its object.
  Frames(12);
  EXPECT_EQ(engine::Tweens::ActiveCount(), before - 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BaseSequences, DelayActionTiming) {
  Frames(1);  // so the starting frame has a delta of 0.1 s
  mover->DelayAction(-1.f, [&] { calls.push_back("negative"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"negative"}));  // at once

  // A zero delay waits for the next frame, while a negative one runs inside the call itself.
  mover->DelayAction(0.f, [&] { calls.push_back("zero"); });
  EXPECT_EQ(calls.size(), 1u);  // not at once
  // 0.25 s of scaled time: 0.25 - 0.1 (start) - 0.1 - 0.1 < 0 after the second frame, called at the third.
  mover->DelayAction(0.25f, [&] { calls.push_back("scaled"); }, false);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"negative", "zero"}));
  Frames(1);
  EXPECT_EQ(calls.size(), 2u);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"negative", "zero", "scaled"}));
}

TEST_F(BaseSequences, DelayActionTimeModesAndDeactivation) {
  engine::Time::SetTimeScale(0.f);
  // Without the last argument the delay runs on unscaled time and passes even at a time scale of
  // 0; the scaled one below does not advance.
  mover->DelayAction(0.15f, [&] { calls.push_back("unscaled"); });
  mover->DelayAction(0.15f, [&] { calls.push_back("scaled"); }, false);
  Frames(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"unscaled"}));

  engine::Time::SetTimeScale(1.f);
  calls.clear();
  mover->DelayAction(0.15f, [&] { calls.push_back("stopped"); });
  // Off and on again with no frame between is enough to cancel. It also drops the scaled delay
  // left waiting above; otherwise the five frames would have let both run.
  mover->sceneObject()->SetActive(false);
  mover->sceneObject()->SetActive(true);
  Frames(5);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
