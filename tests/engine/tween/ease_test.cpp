// Easing curves: end points, the in/out/in-out relations of each family, overshoot of back and
// elastic curves, and the text names used by content files.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

constexpr int kSamples = 200;

float Sample(int i) { return static_cast<float>(i) / kSamples; }

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : Eases::All()) {
    SCOPED_TRACE(std::string(Eases::Name(e)));
    EXPECT_NEAR(Eases::Evaluate(e, 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(Eases::Evaluate(e, 1.f), 1.f, 1e-5f);
  }
}

// Out(t) = 1 - In(1 - t) for every family; InOut(t) = In(2t) / 2 on the first half for the
// families whose in-out curve is built from the in-curve unchanged (back and elastic use a wider
// overshoot and period for in-out, so they are left out of that relation).
struct Family {
  const char* name;
  Ease in, out, inOut;
  bool inOutFromIn;
};
const Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
};

TEST(Ease, FamiliesMirrorTheirInCurve) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    for (int i = 0; i <= kSamples; ++i) {
      const float t = Sample(i);
      EXPECT_NEAR(Eases::Evaluate(f.out, t), 1.f - Eases::Evaluate(f.in, 1.f - t), 1e-4f) << "t=" << t;
      // Every in-out curve is point-symmetric about (0.5, 0.5).
      EXPECT_NEAR(Eases::Evaluate(f.inOut, t), 1.f - Eases::Evaluate(f.inOut, 1.f - t), 1e-4f) << "t=" << t;
      if (f.inOutFromIn && t < 0.5f) {
        EXPECT_NEAR(Eases::Evaluate(f.inOut, t), 0.5f * Eases::Evaluate(f.in, 2.f * t), 1e-4f) << "t=" << t;
      }
    }
  }
}

struct Range {
  float min = 1e9f, max = -1e9f;
};
Range Extent(Ease e, float param = std::numeric_limits<float>::quiet_NaN()) {
  Range r;
  for (int i = 0; i <= kSamples * 10; ++i) {
    const float v = Eases::Evaluate(e, static_cast<float>(i) / (kSamples * 10), param);
    r.min = std::min(r.min, v);
    r.max = std::max(r.max, v);
  }
  return r;
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
  for (Ease e : Eases::All()) {
    const auto name = Eases::Name(e);
    if (name.find("Back") != std::string_view::npos || name.find("Elastic") != std::string_view::npos) continue;
    SCOPED_TRACE(std::string(name));
    const Range r = Extent(e);
    EXPECT_GE(r.min, -1e-5f);
    EXPECT_LE(r.max, 1.f + 1e-5f);
  }
}

TEST(Ease, BackOvershootsByAboutTenPercentWithTheStandardOvershoot) {
  // With overshoot 1.70158 the back curves pass 10 % beyond their ends.
  EXPECT_NEAR(Extent(Ease::OutBack).max, 1.1f, 2e-3f);
  EXPECT_NEAR(Extent(Ease::InBack).min, -0.1f, 2e-3f);
  const Range inOut = Extent(Ease::InOutBack);
  EXPECT_NEAR(inOut.min, -0.1f, 2e-3f);
  EXPECT_NEAR(inOut.max, 1.1f, 2e-3f);
  // A larger overshoot goes further; zero makes the out-curve a plain cubic that stays in range.
  EXPECT_GT(Extent(Ease::OutBack, 3.f).max, 1.2f);
  EXPECT_LE(Extent(Ease::OutBack, 0.f).max, 1.f + 1e-5f);
}

TEST(Ease, ElasticOscillatesAroundItsEnd) {
  const Range out = Extent(Ease::OutElastic);
  EXPECT_GT(out.max, 1.3f);  // the first swing passes the end by over a third
  EXPECT_LT(out.min, 1e-5f);
  const Range in = Extent(Ease::InElastic);
  EXPECT_LT(in.min, -0.3f);
  // Out-elastic is back within 1 % of its end by t = 0.7.
  for (int i = 140; i <= kSamples; ++i) EXPECT_NEAR(Eases::Evaluate(Ease::OutElastic, Sample(i)), 1.f, 0.01f);
}

TEST(Ease, NamesRoundTripAndMatchWithoutCase) {
  for (Ease e : Eases::All()) {
    auto found = Eases::FromName(Eases::Name(e));
    ASSERT_TRUE(found.has_value()) << Eases::Name(e);
    EXPECT_EQ(*found, e);
  }
  EXPECT_EQ(Eases::Name(Ease::OutBack), "OutBack");
  EXPECT_EQ(Eases::FromName("inoutsine"), Ease::InOutSine);
  EXPECT_EQ(Eases::Parse("Linear"), Ease::Linear);
}

TEST(Ease, UnknownNamesAreReportedWithTheName) {
  for (const char* bad : {"", "OutBak", "InOutSine ", "Sine"}) {
    EXPECT_FALSE(Eases::FromName(bad).has_value()) << bad;
    try {
      (void)Eases::Parse(bad);
      ADD_FAILURE() << "no error for \"" << bad << "\"";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("OutBack"), std::string::npos) << "lists the known names";
    }
  }
}

}  // namespace
