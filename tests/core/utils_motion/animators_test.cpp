// Texture scrollers and the keyframe sequence players.
#include <gtest/gtest.h>

#include <memory>

#include "core/utils/keyframe_sequences.h"
#include "core/utils/shape_key_animaiton_sequence.h"
#include "core/utils/uv_scroller.h"
#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

using namespace engine;
using Corvo::Utils::RotatorSequence;
using Corvo::Utils::ShapeKeyAnimaitonSequence;
using Corvo::Utils::SharedUVScroller;
using Corvo::Utils::UpdateType;
using Corvo::Utils::UVScroller;
using Corvo::Utils::UVScrollerSequence;

namespace {

// Drives texture scrollers and keyframe sequence players through a real engine in fixed time steps
// and compares the offset, rotation, position or blend shape weight reached with values worked out
// by hand. The base fixture gives a test its own engine and material; the derived Sequences
// fixture adds a clock running in steps of 0.125 s. Most components are configured on an inactive
// object, and activating it starts them with their settings in place.
class Animators : public ::testing::Test {
 protected:
  // The log is shared between tests, so messages left by an earlier one could satisfy a Contains
  // check or fail ExpectNoErrors.
  void SetUp() override { Log::Clear(); }
  // Nothing in the happy paths may have been refused by the tween library or the renderer.
  static void ExpectNoErrors() { EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << Log::Entries().front().message; }
  Engine engine;
  std::unique_ptr<Material> shared = std::make_unique<Material>("shared");
};

// Eight steps of 0.125 s make one second, so the offset goes from (0.5, 0) by (0.25, -1) to (0.75,
// -1). The shared material keeps its value because the scroller writes to the renderer's own
// instance.
TEST_F(Animators, UVScrollerMovesItsOwnInstanceOnly) {
  shared->SetTextureOffset(Shader::PropertyToID("_Detail"), {0.5f, 0});
  auto* go = SceneObject::CreateInactive("belt");
  auto* r = go->Add<MeshRenderer>();
  r->SetSharedMaterial(shared.get());
  auto* s = go->Add<UVScroller>();
  s->property = "_Detail";
  s->scroll = true;
  s->scrollSpeed = {0.25f, -1};
  go->SetActive(true);
  engine.Run(8, 0.125f);
  const int id = Shader::PropertyToID("_Detail");
  EXPECT_TRUE(Vec2::Approximately(r->material()->GetTextureOffset(id), Vector2(0.75f, -1)));
  EXPECT_TRUE(Vec2::Approximately(shared->GetTextureOffset(id), Vector2(0.5f, 0)));
  s->scroll = false;
  engine.Run(4, 0.125f);
  EXPECT_TRUE(Vec2::Approximately(r->material()->GetTextureOffset(id), Vector2(0.75f, -1)));
  ExpectNoErrors();
}

// Here the scroller writes to the shared material itself and must put the starting offset back
// when it goes: 0.1 + 4 * 0.125 = 0.6 while scrolling, then 0.1 again.
TEST_F(Animators, SharedUVScrollerRestoresTheMaterialWhenDestroyed) {
  shared->SetMainTextureOffset({0.1f, 0.2f});
  auto* go = SceneObject::CreateInactive("water");
  auto* s = go->Add<SharedUVScroller>();
  s->SetMaterial(shared.get());
  s->scroll = true;
  s->scrollSpeed = {1, 0};
  go->SetActive(true);
  engine.Run(4, 0.125f);
  EXPECT_TRUE(Vec2::Approximately(shared->mainTextureOffset(), Vector2(0.6f, 0.2f)));
  Object::Destroy(go);
  engine.Step(0.125f);
  EXPECT_TRUE(Vec2::Approximately(shared->mainTextureOffset(), Vector2(0.1f, 0.2f)));
  ExpectNoErrors();
}

TEST_F(Animators, SharedUVScrollerSwitchingMaterialsPutsTheFirstBack) {
  auto second = std::make_unique<Material>("second");
  second->SetMainTextureOffset({3, 3});
  auto* s = SceneObject::Create("water")->Add<SharedUVScroller>();  // created without a material
  EXPECT_TRUE(Log::Contains("no material set"));
  s->SetMaterial(shared.get());
  s->scroll = true;
  s->scrollSpeed = {0, 2};
  engine.Run(2, 0.125f);
  EXPECT_TRUE(Vec2::Approximately(shared->mainTextureOffset(), Vector2(0, 0.5f)));
  // The swap itself restores the first material, so the check below needs no step in between.
  s->SetMaterial(second.get());
  EXPECT_TRUE(Vec2::Approximately(shared->mainTextureOffset(), Vector2(0, 0)));
  engine.Run(2, 0.125f);
  // The scroller has to go while second is still alive, since its teardown writes (3, 3) back to
  // that material.
  Object::DestroyNow(s->sceneObject());
  EXPECT_TRUE(Vec2::Approximately(second->mainTextureOffset(), Vector2(3, 3)));
}

// Steps to time t (a multiple of 0.125 s) since the first frame.
class Sequences : public Animators {
 protected:
  // Half a step of slack stops the loop at the step nearest t: for t = 0.5 it ends at elapsed 0.5,
  // because 0.5625 is not below t. A time already reached does nothing, so callers pass rising
  // times.
  void RunTo(float t) {
    while (elapsed + 0.0625f < t) {
      engine.Step(0.125f);
      elapsed += 0.125f;
    }
  }
  template <class T>
  T* MakeInactive(const char* name, SceneObject** out = nullptr) {
    // Left inactive so that the caller can set keyframes and add renderers before activation
    // starts the sequence.
    auto* go = SceneObject::CreateInactive(name);
    if (out) *out = go;
    return go->Add<T>();
  }
  float elapsed = 0;
};

// Keyframes hold absolute targets: the forward pass goes 0 to 60 to 120 in two seconds and the
// next two retrace it. At 2.5 s half of the leg from 120 back to 60 is done, giving 90.
TEST_F(Sequences, YoyoRotatorPlaysForwardThenBackwards) {
  SceneObject* go = nullptr;
  auto* r = MakeInactive<RotatorSequence>("spinner", &go);
  r->loopType = LoopKind::Yoyo;
  r->keyframes = {{{0, 0, 60}, 1.f, Ease::Linear}, {{0, 0, 120}, 1.f, Ease::Linear}};
  go->SetActive(true);
  const struct {
    float t, z;
  } samples[] = {{0.5f, 30}, {1.5f, 90}, {2.5f, 90}, {3.5f, 30}, {4.5f, 30}, {5.5f, 90}};
  for (const auto& s : samples) {
    RunTo(s.t);
    EXPECT_LT(Quat::Angle(go->transform()->localRotation(), Quat::Euler(0, 0, s.z)), 0.05f) << "t=" << s.t;
  }
  ExpectNoErrors();
}

TEST_F(Sequences, DisablingStopsTheSequenceForGood) {
  SceneObject* go = nullptr;
  auto* r = MakeInactive<RotatorSequence>("spinner", &go);
  r->keyframes = {{{0, 90, 0}, 1.f, Ease::Linear}};
  go->SetActive(true);
  RunTo(0.5f);
  // Disabling ends the running sequence and enabling does not start a new one, so the rotation
  // stays as it was at 0.5 s until RunAnimation is called.
  r->SetEnabled(false);
  r->SetEnabled(true);
  const Quaternion stopped = go->transform()->localRotation();
  RunTo(1.5f);
  EXPECT_TRUE(Quat::Approximately(go->transform()->localRotation(), stopped));
  EXPECT_FALSE(r->IsAnySequenceRunning());
  r->RunAnimation();
  EXPECT_EQ(r->GetSequences().size(), 1u);
  r->RunAnimation();  // a second run replaces the first
  EXPECT_EQ(r->GetSequences().size(), 1u);
}

// With the time scale at zero a scaled sequence would stay at 0 degrees. Reaching 45 after half a
// second shows that the UI layer, set before activation, selects unscaled time.
TEST_F(Sequences, UiLayerSequenceRunsOnUnscaledTime) {
  SceneObject* go = nullptr;
  auto* r = MakeInactive<RotatorSequence>("uiSpinner", &go);
  r->keyframes = {{{0, 90, 0}, 1.f, Ease::Linear}};
  go->SetLayer(Layers::NameToLayer("UI"));
  go->SetActive(true);
  Time::SetTimeScale(0.f);
  RunTo(0.5f);
  EXPECT_LT(Quat::Angle(go->transform()->localRotation(), Quat::Euler(0, 45, 0)), 0.05f);
}

// Restart jumps back to 0 after a second, Yoyo travels back from 1 to 0, and Incremental continues
// from where the last loop ended, which gives 0.5, 0.5 and 2.5 at 2.5 s.
TEST_F(Sequences, PositionSequenceLoopKindsAndFixedPhase) {
  struct Case {
    LoopKind loop;
    float at15;
    float at25;
  };
  const Case cases[] = {{LoopKind::Restart, 0.5f, 0.5f}, {LoopKind::Yoyo, 0.5f, 0.5f}, {LoopKind::Incremental, 1.5f, 2.5f}};
  std::vector<Transform*> movers;
  for (const Case& c : cases) {
    SceneObject* go = nullptr;
    auto* p = MakeInactive<PositionSequence>("mover", &go);
    p->loopType = c.loop;
    p->keyframes = {{{1, 0, 0}, 1.f, Ease::Linear}};
    go->SetActive(true);
    movers.push_back(go->transform());
  }
  RunTo(1.5f);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(movers[i]->localPosition().x, cases[i].at15, 1e-4f) << i;
  RunTo(2.5f);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(movers[i]->localPosition().x, cases[i].at25, 1e-4f) << i;

  SceneObject* go = nullptr;
  auto* fixed = MakeInactive<PositionSequence>("fixed", &go);
  fixed->updateType = UpdateType::Fixed;
  fixed->keyframes = {{{10, 0, 0}, 1.f, Ease::Linear}};
  go->SetActive(true);
  // The 2.5 s run so far are a whole number of 0.02 s physics steps, so this half step completes
  // none. The next one does, and the mover stands at 10 * 0.02 = 0.2.
  engine.Step(0.01f);  // no physics step yet
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.f);
  engine.Step(0.01f);
  EXPECT_NEAR(go->transform()->localPosition().x, 0.2f, 1e-4f);
  ExpectNoErrors();
}

TEST_F(Sequences, UVScrollerSequenceAnimatesTheInstanceOffset) {
  SceneObject* go = nullptr;
  auto* u = MakeInactive<UVScrollerSequence>("river", &go);
  auto* r = go->Add<MeshRenderer>();
  r->SetSharedMaterial(shared.get());
  u->keyframes = {{{1, 0}, 1.f, Ease::Linear}};
  go->SetActive(true);
  RunTo(0.5f);
  EXPECT_NEAR(r->material()->mainTextureOffset().x, 0.5f, 1e-4f);
  // The loop restarts at 1 s, so 0.25 s into the second pass the offset is 0.25.
  RunTo(1.25f);
  EXPECT_NEAR(r->material()->mainTextureOffset().x, 0.25f, 1e-4f);
  EXPECT_TRUE(Vec2::Approximately(shared->mainTextureOffset(), Vector2(0, 0)));
  ExpectNoErrors();
}

// The frame takes blend shape 0 from weight 0 to 100 in one second and then starts over, so 1.25 s
// gives 25 and 2.5 s gives 50.
TEST_F(Sequences, ShapeKeyWeightRisesEverySecondAndJumpsBack) {
  Mesh mesh("blob");
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh.SetTriangles({0, 1, 2});
  mesh.AddBlendShape("swell", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  SceneObject* go = nullptr;
  auto* anim = MakeInactive<ShapeKeyAnimaitonSequence>("blob", &go);
  auto* smr = go->Add<SkinnedMeshRenderer>();
  smr->SetSharedMesh(&mesh);
  anim->frames = {{"", 0, 0.f, 100.f, 1.f, Ease::Linear}};
  go->SetActive(true);
  const struct {
    float t, w;
  } samples[] = {{0.25f, 25}, {0.75f, 75}, {1.25f, 25}, {2.5f, 50}};
  for (const auto& s : samples) {
    RunTo(s.t);
    EXPECT_NEAR(smr->GetBlendShapeWeight(0), s.w, 1e-3f) << "t=" << s.t;
  }
  anim->StopAnimation();
  // A sequence still running would have left 50 by now; stopping holds the current weight.
  RunTo(3.f);
  EXPECT_NEAR(smr->GetBlendShapeWeight(0), 50.f, 1e-3f);
  ExpectNoErrors();
}

TEST_F(Sequences, ShapeKeyEditorUpkeepAndMissingRenderer) {
  auto* anim = SceneObject::Create("bare")->Add<ShapeKeyAnimaitonSequence>();
  anim->frames = {{"x", 0, 0, 1, -2.f, Ease::Linear}, {"y", 1, 0, 1, 0.5f, Ease::OutBack}};
  // Upkeep replaces the names by position, counted from 1, and raises a negative time to 0, while
  // 0.5 stays.
  anim->OnValidate();
  EXPECT_EQ(anim->frames[0].name, "Frame 1");
  EXPECT_EQ(anim->frames[1].name, "Frame 2");
  EXPECT_FLOAT_EQ(anim->frames[0].animationTime, 0.f);
  EXPECT_FLOAT_EQ(anim->frames[1].animationTime, 0.5f);
  engine.Step(0.125f);  // OnFirstFrame animates
  EXPECT_TRUE(Log::Contains("no SkinnedMeshRenderer"));
  EXPECT_FALSE(anim->IsAnySequenceRunning());
}

}  // namespace
