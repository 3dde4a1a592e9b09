// The overlay GUI pass: labels asked for by OnOverlayGui hooks are recorded per frame, with or
// without rendering, and a system's RenderOverlay sees them after the hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/gui/overlay_gui.h"

using namespace engine;

namespace {

// Labels "frame N" every frame, and a second label on even frames only.
class Labeller : public Behaviour {
 public:
  void OnOverlayGui() override {
    OverlayGui::AddText({10, 20, 300, 40}, "frame " + std::to_string(Time::frameCount()),
                      OverlayTextStyle{.fontSize = 32, .textColor = Color::red()});
    if (Time::frameCount() % 2 == 0) OverlayGui::AddText({0, 0, 5, 5}, "even");
  }
};

// What a renderer finds in the list when it draws the overlay.
class OverlayReader final : public EngineSystem {
 public:
  void RenderOverlay() override {
    seen.clear();
    for (const GuiLabel& l : OverlayGui::Labels()) seen.push_back(l.text);
  }
  std::vector<std::string> seen;
};

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (const GuiLabel& l : OverlayGui::Labels()) out.push_back(l.text);
  return out;
}

TEST(OverlayGui, PassRecordsTheFramesLabelsWithoutRenderingWhenAskedAndOnlyThen) {
  Engine engine;
  SceneObject::Create("gui")->Add<Labeller>();
  engine.Step(0.02f);
  EXPECT_TRUE(OverlayGui::Labels().empty()) << "no pass without rendering or overlayGui";

  engine.SetOverlayGui(true);
  engine.Step(0.02f);  // frame 2
  EXPECT_EQ(Texts(), (std::vector<std::string>{"frame 2", "even"}));
  const GuiLabel& first = OverlayGui::Labels()[0];
  EXPECT_FLOAT_EQ(first.rect.y, 20.f);
  EXPECT_FLOAT_EQ(first.rect.width, 300.f);
  EXPECT_EQ(first.style.fontSize, 32);
  EXPECT_EQ(first.style.textColor, Color::red());
  EXPECT_EQ(first.style.alignment, TextAnchor::UpperLeft);

  engine.Step(0.02f);  // frame 3: last frame's labels are gone
  EXPECT_EQ(Texts(), (std::vector<std::string>{"frame 3"}));
}

TEST(OverlayGui, RendererSeesTheLabelsAfterTheHooksOfTheSameFrame) {
  Engine engine;
  engine.SetRendering(true);
  auto& reader = engine.System<OverlayReader>();
  SceneObject::Create("gui")->Add<Labeller>();
  engine.Step(0.02f);
  engine.Step(0.02f);
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"frame 2", "even"}));
}

TEST(OverlayGui, InactiveComponentsDrawNothingAndFontSizesStayInRange) {
  Engine engine;
  engine.SetOverlayGui(true);
  SceneObject* o = SceneObject::Create("gui");
  o->Add<Labeller>();
  engine.Step(0.02f);
  ASSERT_FALSE(OverlayGui::Labels().empty());
  o->SetActive(false);
  engine.Step(0.02f);
  EXPECT_TRUE(OverlayGui::Labels().empty());

  OverlayGui::BeginPass();
  OverlayGui::AddText({}, "tiny", OverlayTextStyle{.fontSize = -4});
  OverlayGui::AddText({}, "huge", OverlayTextStyle{.fontSize = 100000});
  EXPECT_EQ(OverlayGui::Labels()[0].style.fontSize, 1);
  EXPECT_EQ(OverlayGui::Labels()[1].style.fontSize, 1000);
}

}  // namespace
