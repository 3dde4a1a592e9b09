// Extensions: index wrapping and clamping, abbreviations, text forms, angles, random helpers,
// collection helpers and the engine-object wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/extensions/extensions.h"
#include "engine/engine.h"

namespace {

// Checks the extension helpers with literal inputs and expected results, mostly at the edges:
// negative and extreme indices, empty collections, rounding limits and null elements. Pure helpers
// are called directly on vectors and arrays, while the object helpers work on scene objects made
// inside the fixture's engine. Destruction through the deferred helpers takes effect only when the
// engine steps, so those tests step a frame before they look again. The random helpers are tested
// by what must hold for each draw, not by particular values.
class ExtensionsTest : public ::testing::Test {
 protected:
  engine::Engine engine;
};

TEST_F(ExtensionsTest, CircleIndexWrapsEveryIntegerIntoRange) {
  const std::vector<int> five = {10, 11, 12, 13, 14};
  // C++ remainders keep the sign of the dividend, so negatives need one more step: -6 % 5 is -1,
  // which becomes 4, while -5 % 5 is 0 and must stay 0 rather than become 5. INT_MIN % 5 is -3 and
  // so expects 2. The extreme values also catch arithmetic that would overflow on the way.
  const int cases[][2] = {{0, 0}, {4, 4}, {5, 0}, {7, 2}, {12, 2}, {-1, 4}, {-5, 0}, {-6, 4}, {-10, 0},
                          {INT_MAX, INT_MAX % 5}, {INT_MIN, 5 + INT_MIN % 5}};
  for (const auto& c : cases) EXPECT_EQ(Extensions::CircleIndex(five, c[0]), c[1]) << "index " << c[0];
  EXPECT_EQ(Extensions::CircleIndexElement(five, -1), 14);
  const std::array<int, 3> fixed = {1, 2, 3};
  EXPECT_EQ(Extensions::CircleIndex(fixed, 4), 1);
}

TEST_F(ExtensionsTest, ClampIndexPicksTheNearestEnd) {
  std::vector<std::string> three = {"first", "middle", "last"};
  EXPECT_EQ(Extensions::ClampIndex(three, -7), "first");
  EXPECT_EQ(Extensions::ClampIndex(three, 1), "middle");
  EXPECT_EQ(Extensions::ClampIndex(three, 9), "last");
  Extensions::ClampIndex(three, 9) = "changed";  // a reference into the collection
  EXPECT_EQ(three.back(), "changed");
}

TEST_F(ExtensionsTest, EmptyCollectionsAreOutOfRange) {
  std::vector<int> empty;
  // An empty collection has no nearest end and no length to wrap by, so even index 0 is refused
  // with an exception.
  EXPECT_THROW((void)Extensions::ClampIndex(empty, 0), std::out_of_range);
  EXPECT_THROW((void)Extensions::CircleIndex(empty, 0), std::out_of_range);
  EXPECT_THROW((void)Extensions::GetRandomElement(empty), std::out_of_range);
  EXPECT_THROW((void)Extensions::PopFirst(empty), std::out_of_range);
  EXPECT_THROW(Extensions::RemoveLast(empty), std::out_of_range);
}

TEST_F(ExtensionsTest, AbbreviationBandsAndRounding) {
  struct Case {
    int number;
    const char* shown;
  };
  // Thousands show at most one decimal, millions two and billions three, with trailing zeros
  // dropped. The band is picked from the unrounded number, which is why 999999 gives 1000K and not
  // 1M. Halves round away from zero: 1050 is 1.05 thousand and shows 1.1K. INT_MIN is listed
  // because its positive counterpart does not fit in an int.
  const Case cases[] = {
      {0, "0"},          {999, "999"},           {-999, "-999"},         {1000, "1K"},
      {-1000, "-1K"},    {1049, "1K"},           {1050, "1.1K"},         {12345, "12.3K"},
      {-1500, "-1.5K"},  {999999, "1000K"},      {1000000, "1M"},        {1005000, "1.01M"},
      {1234567, "1.23M"}, {999999999, "1000M"},  {1000000000, "1B"},     {2147483647, "2.147B"},
      {INT_MIN, "-2.147B"},
  };
  for (const Case& c : cases) EXPECT_EQ(Extensions::GetAbbreviation(c.number), c.shown) << c.number;
}

TEST_F(ExtensionsTest, AbbreviationRoundToFloorNeverRoundsUpThousands) {
  struct Case {
    int number;
    const char* shown;
  };
  // Only the thousands band drops the extra digits: 1999 stays 1.9K, but 1999999 still rounds to
  // 2M. The cut goes toward zero, so -1550 gives -1.5K and not -1.6K.
  const Case cases[] = {
      {999, "999"}, {1099, "1K"}, {1999, "1.9K"}, {999999, "999.9K"}, {-1550, "-1.5K"},
      {1999999, "2M"}, {1005000, "1.01M"},
  };
  for (const Case& c : cases) EXPECT_EQ(Extensions::GetAbbreviationRoundToFloor(c.number), c.shown) << c.number;
}

// Text is cut as soon as it is longer than the limit minus three. With a limit of 10, seven
// characters pass unchanged and eight already lose one to the dots. In the last case a limit of 6
// keeps three characters, which occupy five bytes.
TEST_F(ExtensionsTest, TextAbbreviationKeepsThreeCharactersForTheDots) {
  EXPECT_EQ(Extensions::GetAbbreviation("abcdefghij", 10), "abcdefg...");  // 10 characters would fit
  EXPECT_EQ(Extensions::GetAbbreviation("abcdefg", 10), "abcdefg");
  EXPECT_EQ(Extensions::GetAbbreviation("abcdefgh", 10), "abcdefg...");
  // Characters, not bytes: a multi-byte character is never cut.
  EXPECT_EQ(Extensions::GetAbbreviation("\xC3\xA9t\xC3\xA9 long", 6), "\xC3\xA9t\xC3\xA9...");
}

TEST_F(ExtensionsTest, TextForms) {
  // The separator follows each element, including the last one, so the trailing comma and space
  // belong to the expected form.
  EXPECT_EQ(Extensions::ToCorvoString(std::vector<int>{1, 2}), "1, 2, ");
  EXPECT_EQ(Extensions::ToCorvoString(std::vector<int>{}), "");
  EXPECT_EQ(Extensions::ToCorvoString(engine::Vector3{1.f, 2.5f, -3.f}), "(1; 2.5; -3)");
  EXPECT_EQ(Extensions::ToCorvoString(engine::Vector2{0.125f, 4.f}), "(0.125; 4)");

  engine::Log::Clear();
  engine::SceneObject* named = engine::SceneObject::Create("named");
  Extensions::Print(std::vector<engine::SceneObject*>{named, nullptr, named});
  ASSERT_EQ(engine::Log::Entries().size(), 1u);
  // The null in the middle prints as empty text but still gets its separator, hence the two
  // spaces. ToCorvoString is stricter and throws for the same kind of element.
  EXPECT_EQ(engine::Log::Entries()[0].message, "named  named ");
  EXPECT_THROW((void)Extensions::ToCorvoString(std::vector<engine::SceneObject*>{nullptr}), std::invalid_argument);

  engine::Log::Clear();
  Extensions::Print(std::vector<std::vector<int>>{{1, 2}, {3, 4}});
  // A nested collection is logged as one entry per inner list, whereas the flat list above gave a
  // single entry.
  ASSERT_EQ(engine::Log::Entries().size(), 2u);
  EXPECT_EQ(engine::Log::Entries()[1].message, "3 4 ");
}

TEST_F(ExtensionsTest, WrappedAngle) {
  // The expected values match taking the remainder by 360 and then subtracting 360 only from
  // results above 180. So 190 becomes -170 and 540 becomes 180, but -200 is left alone: negative
  // angles are not lifted into the range from -180 to 180.
  const float cases[][2] = {{190, -170}, {540, 180}, {-200, -200}, {180, 180}, {-540, -180}, {725, 5}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Extensions::GetWrappedAngle(c[0]), c[1]) << c[0];
}

TEST_F(ExtensionsTest, RandomVectorHasTheAskedNumberOfRandomAxes) {
  bool axisSeen[3] = {false, false, false};
  // If the axis is picked evenly, the chance that some axis never comes up in 60 draws is about 3
  // * (2/3)^60, far below one in a billion, so the final check does not fail by bad luck.
  for (int trial = 0; trial < 60; ++trial) {
    const engine::Vector3 one = Extensions::GetRandomVector3(2.f, 1);
    int nonZero = 0;
    for (int i = 0; i < 3; ++i) {
      if (one[i] != 0.f) {
        ++nonZero;
        axisSeen[i] = true;
        EXPECT_LE(std::abs(one[i]), 2.f);
      }
    }
    EXPECT_EQ(nonZero, 1);
    EXPECT_EQ(Extensions::GetRandomVector3(2.f, 0), engine::Vector3(0, 0, 0));
    // Asking for five axes is the same as asking for all three.
    const engine::Vector3 all = Extensions::GetRandomVector3(2.f, 5);
    EXPECT_TRUE(all.x != 0.f && all.y != 0.f && all.z != 0.f);
  }
  EXPECT_TRUE(axisSeen[0] && axisSeen[1] && axisSeen[2]) << "the random axis must move between draws";
}

TEST_F(ExtensionsTest, MinMaxAndMeanOfEmptyCollections) {
  // The empty results are the neutral values for each search: any int is at most INT_MAX and at
  // least INT_MIN. A caller cannot tell an empty collection from one that holds just that value.
  EXPECT_EQ(Extensions::GetMinElement(std::vector<int>{}), INT_MAX);
  EXPECT_EQ(Extensions::GetMaxElement(std::vector<int>{}), INT_MIN);
  EXPECT_EQ(Extensions::GetMinElement(std::vector<int>{4, -2, 9}), -2);
  EXPECT_EQ(Extensions::GetMaxElement(std::array<int, 3>{4, -2, 9}), 9);
  // The mean of nothing is the zero vector, so no division by a zero count may reach the result.
  EXPECT_EQ(Extensions::GetMean(std::vector<engine::Vector3>{}), engine::Vector3(0, 0, 0));
  EXPECT_EQ(Extensions::GetMean(std::vector<engine::Vector3>{{0, 0, 0}, {2, 4, -6}}), engine::Vector3(1, 2, -3));
}

TEST_F(ExtensionsTest, ListHelpers) {
  std::vector<int> list = {1, 2, 3};
  // The two pops leave only 2, then the additions build 0, 2, 9 and a second 9.
  EXPECT_EQ(Extensions::PopFirst(list), 1);
  EXPECT_EQ(Extensions::PopLast(list), 3);
  Extensions::AddFirst(list, 0);
  Extensions::AddLast(list, 9);
  Extensions::AddElementIfNotExist(list, 9);  // appends even when present
  EXPECT_EQ(list, (std::vector<int>{0, 2, 9, 9}));

  // The upper end is excluded: 2 to 5 gives 2, 3, 4, and equal ends give nothing. A start above
  // the end, as in the 7 to 3 call below, adds nothing either and does not count downwards.
  EXPECT_EQ(Extensions::CreateFillFromToArray(2, 5), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(Extensions::CreateFillFromToArray(5, 5).empty());
  Extensions::FillFromTo(list, 7, 3);
  EXPECT_EQ(list.size(), 4u);

  std::vector<int> seen;
  // The callback may take the element with its index or the element alone. Here 5 at index 0
  // records 50 and 6 at index 1 records 61.
  Extensions::ForEach(std::vector<int>{5, 6}, [&](int v, int i) { seen.push_back(v * 10 + i); });
  Extensions::ForEach(std::vector<int>{7}, [&](int v) { seen.push_back(v); });
  Extensions::ForEach(std::vector<int>{8}, std::function<void(int, int)>{});  // walks, calls nothing
  // A null pointer to a collection is treated like an empty one, so nothing is recorded for it.
  const std::vector<int>* missing = nullptr;
  Extensions::ForEach(missing, [&](int v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int>{50, 61, 7}));

  std::vector<int> shuffled = {1, 2, 3, 4, 5, 6, 7, 8};
  Extensions::Shuffle(shuffled);
  // Sorting first means the test asks only that no element is lost or doubled. A shuffle may
  // legitimately return the original order, so the order itself is not checked.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ExtensionsTest, NumbersAndRanges) {
  // Conversion drops the fraction toward zero; rounding down would give -3.
  EXPECT_EQ(Extensions::ToInt(-2.9f), -2);
  EXPECT_FLOAT_EQ(Extensions::Remap(5.f, 0.f, 10.f, 100.f, 200.f), 150.f);
  EXPECT_FLOAT_EQ(Extensions::Remap(20, 0.f, 10.f, 0.f, 1.f), 2.f);  // not clamped
  EXPECT_TRUE(Extensions::IsInRange(1.f, 1.f, 2.f));
  EXPECT_TRUE(Extensions::IsInRange(2.f, engine::Vector2{1.f, 2.f}));
  EXPECT_FALSE(Extensions::IsInRange(2.001f, 1.f, 2.f));
  for (int i = 0; i < 50; ++i) {
    const float r = Extensions::GetRandom(engine::Vector2{3.f, 4.f});
    EXPECT_TRUE(r >= 3.f && r <= 4.f);
  }
  EXPECT_EQ(Extensions::NewSetY(engine::Vector3{1, 2, 3}, 9), engine::Vector3(1, 9, 3));
  EXPECT_FLOAT_EQ(Extensions::NewSetAlpha(engine::Color{1, 0, 0, 1}, 0.25f).a, 0.25f);
}

// Writes its object's name into a shared list when destroyed, which makes the order of destruction
// visible. The list pointer stays null where the component serves only as a type to search for,
// and then nothing is written.
struct DestroyTrace : engine::Behaviour {
  std::vector<std::string>* trace = nullptr;
  void OnDestroy() override {
    if (trace) trace->push_back(name());
  }
};

TEST_F(ExtensionsTest, DestroyChildrenRemovesAllAtTheEndOfTheFrameLastFirst) {
  std::vector<std::string> trace;
  auto* parent = engine::SceneObject::Create("parent");
  for (const char* n : {"c0", "c1", "c2"})
    engine::SceneObject::Create(n, parent->transform())->Add<DestroyTrace>()->trace = &trace;
  Extensions::DestroyChildren(parent);
  EXPECT_EQ(parent->transform()->childCount(), 3);  // deferred
  engine.Step(0.016f);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"c2", "c1", "c0"}));

  for (const char* n : {"d0", "d1"}) engine::SceneObject::Create(n, parent->transform());
  // No engine step follows this call, so the children must be gone by the time it returns.
  Extensions::DestroyChildrenImmediate(parent);
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(ExtensionsTest, RotationConstraintsWrapThenClamp) {
  auto* t = engine::SceneObject::Create("t")->transform();
  t->SetLocalEulerAngles({30.f, 350.f, 0.f});
  Extensions::ConstraintLocalRotation(t, 10.f, 5.f, 10.f);  // 30 -> 10, 350 -> -10 -> -5
  EXPECT_NEAR(Extensions::GetLocalRotationX(t), 10.f, 1e-3f);
  // The clamped angle is -5, but it is read back in the range from 0 to 360, hence 355. The same
  // applies to the -90 below, which reads as 270.
  EXPECT_NEAR(Extensions::GetLocalRotationY(t), 355.f, 1e-3f);

  t->SetEulerAngles({0.f, 200.f, 0.f});
  Extensions::ConstraintRotation(t, 90.f, 90.f, 90.f);  // 200 -> -160 -> -90
  EXPECT_NEAR(Extensions::GetRotationY(t), 270.f, 1e-3f);

  Extensions::SetLocalRotationZ(t, 15.f);
  EXPECT_NEAR(Extensions::GetLocalRotationZ(t), 15.f, 1e-3f);
  // Setting one axis must leave the others as they were, so Y still holds the 270 from the clamp
  // above.
  EXPECT_NEAR(Extensions::GetLocalRotationY(t), 270.f, 1e-3f);
  Extensions::ResetLocalRotation(t);
  EXPECT_TRUE(engine::Quat::Approximately(t->localRotation(), engine::Quat::identity));
}

TEST_F(ExtensionsTest, ComponentAndHierarchyHelpers) {
  auto* root = engine::SceneObject::Create("root");
  auto* inactive = engine::SceneObject::Create("inactive", root->transform());
  inactive->Add<DestroyTrace>();
  inactive->SetActive(false);
  engine::SceneObject::Create("other")->Add<DestroyTrace>();
  // Counts the component on the deactivated object as well as the one on the active object. An
  // ordinary search limited to active objects would find just one.
  EXPECT_EQ(Extensions::FindObjectsOfTypeIncludingDisabled<DestroyTrace>().size(), 2u);
  EXPECT_EQ(Extensions::GetChilds(root->transform()), (std::vector<engine::Transform*>{inactive->transform()}));

  auto* host = root->Add<engine::Behaviour>();
  // True means that a component was really added. The second call finds one already present, adds
  // nothing and returns false.
  EXPECT_TRUE(Extensions::TryAddComponent<DestroyTrace>(host));
  EXPECT_FALSE(Extensions::TryAddComponent<DestroyTrace>(host));
  EXPECT_TRUE(Extensions::TryRemoveComponent<DestroyTrace>(host));
  // A frame passes between the two removals, so the second one is asked only after the component's
  // destruction has completed.
  engine.Step(0.016f);
  EXPECT_FALSE(Extensions::TryRemoveComponent<DestroyTrace>(host));

  auto* panel = engine::SceneObject::Create("panel", nullptr, true);
  auto* image = panel->Add<engine::Behaviour>();
  Extensions::SetSizeDelta(image, {40, 20});
  // Changing one side keeps the other: the width of 40 set above has to survive.
  Extensions::SetSizeDeltaY(image, 5);
  EXPECT_EQ(panel->rectTransform()->sizeDelta(), engine::Vector2(40, 5));
  // The host sits on an object created without the flag that the panel was given, so it has no
  // rectangle to size and the call throws.
  EXPECT_THROW(Extensions::SetSizeDeltaX(host, 1), std::invalid_argument);
}

}  // namespace
