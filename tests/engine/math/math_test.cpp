// Spatial conventions against worked values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

using namespace engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, AppliedZThenXThenY) {
  // A 90 degree turn about y takes forward to right (left-handed, y up).
  ExpectVec(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
  // A 90 degree turn about x takes forward to down.
  ExpectVec(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
  // A 90 degree turn about z takes right to up.
  ExpectVec(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
  // Order: z first, then x, then y. Right -z90-> up -x90-> forward -y90-> right.
  ExpectVec(Quat::Euler(90, 90, 90) * Vec3::right, Vec3::right);
  Quaternion composed = Quat::AngleAxis(30, Vec3::up) * Quat::AngleAxis(20, Vec3::right) * Quat::AngleAxis(10, Vec3::forward);
  EXPECT_TRUE(Quat::Approximately(Quat::Euler(20, 30, 10), composed));
}

TEST(Euler, RoundTripsAndReadsBackInZeroTo360) {
  struct Case { Vector3 in, out; };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 450, 0}, {0, 90, 0}},
      {{45, 135, 300}, {45, 135, 300}},
      {{0, 0, -0.0f}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector3 e = Quat::ToEuler(Quat::Euler(c.in));
    ExpectVec(e, c.out, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f) << ToString(c.in);
      EXPECT_LT(e[i], 360.f) << ToString(c.in);
    }
  }
  // An x outside [-90, 90] reads back as the equivalent rotation.
  Quaternion q = Quat::Euler(120, 0, 0);
  EXPECT_TRUE(Quat::Approximately(Quat::Euler(Quat::ToEuler(q)), q));
  // Looking straight down keeps the rotation.
  Quaternion down = Quat::Euler(90, 40, 0);
  EXPECT_TRUE(Quat::Approximately(Quat::Euler(Quat::ToEuler(down)), down));
}

TEST(LookRotation, LeftHandedAndDegenerateCases) {
  ExpectVec(Quat::LookRotation(Vec3::right) * Vec3::forward, Vec3::right);
  ExpectVec(Quat::LookRotation(Vec3::right) * Vec3::up, Vec3::up);
  ExpectVec(Quat::ToEuler(Quat::LookRotation(Vec3::right)), {0, 90, 0}, 1e-3f);
  ExpectVec(Quat::ToEuler(Quat::LookRotation(Vec3::back)), {0, 180, 0}, 1e-3f);
  // A target slightly above: pitch up reads as 360 - 45.
  ExpectVec(Quat::ToEuler(Quat::LookRotation({0, 1, 1})), {315, 0, 0}, 1e-3f);
  EXPECT_TRUE(Quat::Approximately(Quat::LookRotation(Vec3::zero), Quat::identity));
  // Forward parallel to up still looks along forward.
  ExpectVec(Quat::LookRotation(Vec3::up) * Vec3::forward, Vec3::up);
}

TEST(QuaternionLerp, ClampsAndNormalises) {
  Quaternion a = Quat::identity, b = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(Quat::Approximately(Quat::Lerp(a, b, -1.f), a));
  EXPECT_TRUE(Quat::Approximately(Quat::Lerp(a, b, 2.f), b));
  Quaternion mid = Quat::Lerp(a, b, 0.5f);
  EXPECT_NEAR(Quat::Dot(mid, mid), 1.f, 1e-6f);
  EXPECT_NEAR(Quat::Angle(a, mid), 45.f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
  // The short way round even when the quaternions have opposite signs.
  EXPECT_NEAR(Quat::Angle(a, Quat::Lerp(a, -b, 0.5f)), 45.f, 1e-3f);
}

TEST(Angles, UnsignedAndSigned) {
  EXPECT_NEAR(Vec3::Angle(Vec3::forward, Vec3::right), 90.f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.f, 1e-4f);
  EXPECT_EQ(Vec3::Angle(Vec3::zero, Vec3::right), 0.f);
}

TEST(VectorEquality, ApproximateAtTheTolerance) {
  // Squared distance must be below 9.9999994e-11, i.e. distance below about 1e-5.
  EXPECT_TRUE(Vec3::Approximately({1, 2, 3}, {1 + 9e-6f, 2, 3}));
  EXPECT_FALSE(Vec3::Approximately({0, 0, 0}, {1.1e-5f, 0, 0}));
  EXPECT_TRUE(Vec3::Approximately({0, 0, 0}, {0.99e-5f, 0, 0}));
}

TEST(ScalarHelpers, LerpClampingAndAngles) {
  EXPECT_EQ(engine::Lerp(0, 10, 1.5f), 10.f);
  EXPECT_EQ(engine::Lerp(0, 10, -1.f), 0.f);
  EXPECT_EQ(engine::LerpUnclamped(0, 10, 1.5f), 15.f);
  EXPECT_EQ(Vec3::Lerp(Vec3::zero, Vec3::one, 3.f), Vec3::one);
  EXPECT_NEAR(engine::DeltaAngle(350, 10), 20.f, 1e-4f);
  EXPECT_NEAR(engine::DeltaAngle(10, 350), -20.f, 1e-4f);
  EXPECT_EQ(engine::InverseLerp(5, 5, 7), 0.f);
  EXPECT_NEAR(engine::Repeat(7.5f, 3.f), 1.5f, 1e-5f);
  EXPECT_NEAR(engine::Repeat(-1.f, 3.f), 2.f, 1e-5f);
  EXPECT_NEAR(engine::PingPong(4.f, 3.f), 2.f, 1e-5f);
  EXPECT_EQ(engine::Repeat(5.f, 0.f), 0.f);  // no period: 0, not NaN
  EXPECT_EQ(engine::PingPong(5.f, 0.f), 0.f);
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.f), Color::white());
  EXPECT_EQ(Color::Lerp({0, 0, 0, 0}, {1, 1, 1, 1}, 0.25f), Color(0.25f, 0.25f, 0.25f, 0.25f));
}

TEST(TextForms, AsLogsShowThem) {
  EXPECT_EQ(ToString(Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(ToString(Vector2(-0.5f, 2)), "(-0.50, 2.00)");
  EXPECT_EQ(ToString(Color::red()), "RGBA(1.000, 0.000, 0.000, 1.000)");
  Color c;
  EXPECT_TRUE(Color::FromHex("#FF000080", c));
  EXPECT_NEAR(c.a, 128 / 255.f, 1e-6f);
  EXPECT_FALSE(Color::FromHex("FF0000", c));
  EXPECT_FALSE(Color::FromHex("#GG0000", c));
}

}  // namespace
