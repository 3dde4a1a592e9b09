// A recording's header decides the game it plays as much as its events do: each header field is
// covered by the checksum and kept within its range, and a refused file names the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

// SetUp leaves good.json, a recording made by WriteReplay, in a directory of the test's own, and
// its parsed form in good_. A case copies good_, changes one thing and passes the copy to Read.
class ReplayFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brightfold-replay-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before its TearDown may have left under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    app::Replay r;
    r.seed = 11;
    r.contentVersion = "0123456789abcdef";
    r.frameTime = 1.0 / 60.0;
    r.frames = 600;
    r.screenWidth = 1080;
    r.screenHeight = 1920;
    engine::RawInputEvent down;
    down.kind = engine::RawInputKind::PointerDown;
    down.position = {540.f, 1500.f};
    r.events.emplace_back(30, down);
    std::string error;
    // A failed write ends SetUp here and the test body is skipped, so no case runs on an empty
    // good_.
    ASSERT_TRUE(app::WriteReplay(In("good.json"), r, error)) << error;
    std::ifstream in(In("good.json"));
    // ordered_json keeps the fields in the order of the file, where plain json would sort them by
    // name.
    good_ = nlohmann::ordered_json::parse(in);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  // Reads `file` back after writing it; the error, or "" when it was accepted.
  std::string Read(const nlohmann::ordered_json& file) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadReplay opens it.
    std::ofstream(In("case.json")) << file.dump();
    app::Replay r;
    std::string error;
    return app::ReadReplay(In("case.json"), r, error) ? std::string() : error;
  }

  fs::path dir_;
  nlohmann::ordered_json good_;
};

TEST_F(ReplayFile, AWrittenRecordingReadsBackAsItWasWritten) {
  app::Replay r;
  std::string error;
  ASSERT_TRUE(app::ReadReplay(In("good.json"), r, error)) << error;
  EXPECT_EQ(r.seed, 11u);
  EXPECT_EQ(r.frames, 600);
  EXPECT_DOUBLE_EQ(r.frameTime, 1.0 / 60.0);
  EXPECT_EQ(r.screenWidth, 1080);
  // Ends the test on a wrong count, before events[0] is read.
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].first, 30);
}

TEST_F(ReplayFile, ChangedOrOutOfRangeHeaderFieldsAreRefusedNamingTheField) {
  struct Case {
    const char* field;
    // Braces make a JSON array here: {720, 1280} becomes [720,1280], and {1080} an array of one.
    nlohmann::ordered_json value;
    const char* says;
  };
  const Case cases[] = {
      // Within range but changed: only the checksum can tell.
      {"frames", 601, "its header or events do not match their checksum"},
      {"frameTime", 1.0 / 30.0, "its header or events do not match their checksum"},
      {"seed", 12, "its header or events do not match their checksum"},
      {"screen", {720, 1280}, "its header or events do not match their checksum"},
      // Out of range: named before the checksum is looked at.
      {"frames", 1000000000000LL, "its \"frames\" 1000000000000 is outside 0 to a day of play"},
      {"frames", -5, "its \"frames\" -5 is outside 0 to a day of play"},
      {"frameTime", 1e6, "its \"frameTime\" 1000000.0 is outside 0 to 1 second"},
      {"frameTime", 0, "its \"frameTime\" 0 is outside 0 to 1 second"},
      {"frameTime", "fast", "its \"frameTime\" is not a number"},
      {"seed", -1, "its \"seed\" is not a whole number of 0 or more"},
      {"screen", {0, 1920}, "its \"screen\" [0,1920] is out of range"},
      {"screen", {1080}, "its screen size is not a width and a height"},
  };
  for (const Case& c : cases) {
    // The copy keeps the checksum of the unchanged recording, so 601 frames in place of 600 no
    // longer match it.
    auto file = good_;
    file[c.field] = c.value;
    const std::string error = Read(file);
    // An accepted file gives "", in which nothing is found, so wrongly accepting a case fails here
    // too.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.field << " = " << c.value.dump() << ": " << error;
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
  }
  // Leaving out the checksum must be refused as well, or a changed file could pass by dropping it.
  for (const char* field : {"frames", "frameTime", "screen", "checksum"}) {
    auto file = good_;
    file.erase(field);
    const std::string error = Read(file);
    EXPECT_NE(error.find(std::string("its \"") + field + "\" field is missing"), std::string::npos) << error;
  }
}

TEST_F(ReplayFile, DeeplyNestedEventsAreRefusedWithoutOverflowingTheStack) {
  auto file = good_;
  file["events"] = "EVENTS";
  std::string text = file.dump();
  // The brackets are spliced into the text, replacing the marker with its quotes (6 letters and 2
  // quotes make 8), so the test itself never has to build or dump a value 100000 levels deep.
  text.replace(text.find("\"EVENTS\""), 8, std::string(100000, '[') + std::string(100000, ']'));
  std::ofstream(In("deep.json")) << text;
  app::Replay r;
  std::string error;
  EXPECT_FALSE(app::ReadReplay(In("deep.json"), r, error));
  EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
}

}  // namespace
