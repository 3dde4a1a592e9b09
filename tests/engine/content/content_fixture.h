/*
 * A type lists its fields in a static Fields function that gives the visitor a name and a member,
 * and those names are the keys that content files use. RegisterTestTypes ties the C++ types to the
 * type names written in content, so it runs before a database loads files that use them.
 * References are filled in when content is loaded or instantiated, and Probe records what they
 * show at creation in a process-wide list that tests read back. ScratchContent supplies a
 * directory to write files into, whose path then goes to a database or the validator.
 */
#pragma once
// Component and settings types the content tests place in templates, and a scratch content
// directory per test.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/content_registry.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"

namespace content_test {

class Spinner : public engine::Behaviour {
 public:
  float speed = 90.f;
  engine::Ref<engine::Transform> hub;
  static void Fields(engine::FieldVisitor& v, Spinner& s) {
    v("speed", s.speed);
    v("hub", s.hub);
  }
};

class Driver : public engine::Behaviour {
 public:
  // Between them the references cover three kinds of target: components inside nested instances, a
  // Transform within one, and a whole object.
  engine::Ref<Spinner> front, back;
  engine::Ref<engine::Transform> frontHub;
  engine::Ref<engine::SceneObject> body;
  static void Fields(engine::FieldVisitor& v, Driver& d) {
    v("front", d.front);
    v("back", d.back);
    v("frontHub", d.frontHub);
    v("body", d.body);
  }
};

// Writes down, in its OnCreate, what its references show at that moment.
class Probe : public engine::Behaviour {
 public:
  engine::Ref<Spinner> target;
  engine::Ref<engine::Transform> deep;
  static void Fields(engine::FieldVisitor& v, Probe& p) {
    v("target", p.target);
    v("deep", p.deep);
  }
  void OnCreate() override;
  // The static lives in an inline function, so one list serves the whole program. Nothing here
  // empties it; a test clears it before instantiating and counting.
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
};

class LevelBase : public engine::Behaviour {
 public:
  int price = 0;
  static void Fields(engine::FieldVisitor& v, LevelBase& l) { v("price", l.price); }
};
// Neither level adds fields: price is visited through the inherited LevelBase::Fields, which takes
// the base by reference.
class ForestLevel : public LevelBase {};
class DesertLevel : public LevelBase {};

enum class Kind { Battery, Coin, Video };

struct Entry {
  std::string name;
  Kind kind = Kind::Battery;
  int price = 0;
  engine::Ref<engine::Sprite> icon;
  static void Fields(engine::FieldVisitor& v, Entry& e) {
    v("name", e.name);
    v("kind", e.kind);
    v("price", e.price);
    v("icon", e.icon);
  }
};

class OtherSettings;

// One field of every kind content can hold.
class SampleSettings : public engine::SettingsAsset {
 public:
  bool flag = false;
  int count = 0;
  float ratio = 0.f;
  double precise = 0.0;
  std::string label;
  Kind kind = Kind::Battery;
  engine::Ease ease = engine::Ease::Linear;
  engine::Vector2 offset{0, 0};
  engine::Vector3 spot{0, 0, 0};
  // Two rotations of one type, so that a file can give one as Euler angles and the other as a
  // quaternion and a test can compare them.
  engine::Quaternion turnEuler{1, 0, 0, 0};
  engine::Quaternion turnQuat{1, 0, 0, 0};
  engine::Color tint;
  engine::Color hexTint;
  std::vector<engine::Ref<engine::Template>> levels;
  std::vector<engine::Vector2> corners;
  std::array<int, 3> weights{};
  // vector<bool> yields proxies instead of bool&, so code that binds references to elements cannot
  // treat it like the other vectors.
  std::vector<bool> toggles;
  std::vector<Entry> entries;
  Entry primary;
  engine::Ref<engine::Material> material;
  engine::Ref<engine::Mesh> mesh;
  engine::Ref<OtherSettings> other;
  std::uint8_t small = 0;
  static void Fields(engine::FieldVisitor& v, SampleSettings& s);
};

class OtherSettings : public engine::SettingsAsset {
 public:
  float value = 0.f;
  static void Fields(engine::FieldVisitor& v, OtherSettings& s) { v("value", s.value); }
  // Checks the value read from the file: -1 is reported against the field name and appears in the
  // load error as /fields/value, while 0 passes.
  static void CheckContent(const OtherSettings& s, engine::ContentCheck& check) {
    if (s.value < 0.f) check.Error("value", "value must not be negative");
  }
};

// Defined down here because OtherSettings, the target of the other reference, is a complete type
// only from this point on.
inline void SampleSettings::Fields(engine::FieldVisitor& v, SampleSettings& s) {
  v("flag", s.flag);
  v("count", s.count);
  v("ratio", s.ratio);
  v("precise", s.precise);
  v("label", s.label);
  v("kind", s.kind);
  v("ease", s.ease);
  v("offset", s.offset);
  v("spot", s.spot);
  v("turnEuler", s.turnEuler);
  v("turnQuat", s.turnQuat);
  v("tint", s.tint);
  v("hexTint", s.hexTint);
  v("levels", s.levels);
  v("corners", s.corners);
  v("weights", s.weights);
  v("toggles", s.toggles);
  v("entries", s.entries);
  v("primary", s.primary);
  v("material", s.material);
  v("mesh", s.mesh);
  v("other", s.other);
  v("small", s.small);
}

inline void Probe::OnCreate() {
  std::string line = name() + ":";
  // Tenths cut to an int keep float formatting out of the text: a speed of 12.5 is written as 125.
  // An empty reference is written out too, so it shows up in the comparison.
  line += target ? " target speed " + std::to_string(static_cast<int>(target->speed * 10)) : " no target";
  line += deep ? " deep " + deep->name() : "";
  Seen().push_back(line);
}

// Several tests call this, so a process that runs more than one of them registers the same names
// again.
inline void RegisterTestTypes() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<Spinner>("Spinner", "Behaviour");
  ContentRegistry::RegisterComponent<Driver>("Driver", "Behaviour");
  ContentRegistry::RegisterComponent<Probe>("Probe", "Behaviour");
  // The second argument repeats the C++ base by name; the two levels below name LevelBase, which
  // is itself registered as abstract.
  ContentRegistry::RegisterAbstractComponent<LevelBase>("LevelBase", "Behaviour");
  ContentRegistry::RegisterComponent<ForestLevel>("ForestLevel", "LevelBase");
  ContentRegistry::RegisterComponent<DesertLevel>("DesertLevel", "LevelBase");
  ContentRegistry::RegisterEnum<Kind>("Kind", {{"Battery", Kind::Battery}, {"Coin", Kind::Coin}, {"Video", Kind::Video}});
  ContentRegistry::RegisterSettings<SampleSettings>("SampleSettings");
  ContentRegistry::RegisterSettings<OtherSettings>("OtherSettings");
}

inline std::string DataDir(std::string_view name) {
  return std::string(BRIGHTFOLD_TEST_DATA) + "/content/" + std::string(name);
}

// A content directory of its own for the running test, emptied when made.
class ScratchContent {
 public:
  // Construct it only while a test is running, since current_test_info() is null otherwise. The
  // path depends on the suite and test name alone, so a second instance in the same test would
  // empty the first one's files.
  ScratchContent() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would become extra folder levels:
    // Suite/0 turns into Suite_0.
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::path(BRIGHTFOLD_BINARY_DIR) / "content-tests" / name / "content";
    // Removes the parent and not just the content folder, so that files an earlier run left in
    // outside() go as well.
    std::filesystem::remove_all(dir_.parent_path());
    std::filesystem::create_directories(dir_);
  }
  void Write(const std::string& relativePath, std::string_view text) const {
    auto p = dir_ / relativePath;
    // An ofstream does not create folders, so those named in relativePath are made first.
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so a load that follows reads the whole file.
    std::ofstream(p, std::ios::binary) << text;
  }
  void CopyFrom(const std::filesystem::path& source) const {
    // Copies what source contains, not source itself as a subfolder, and replaces files already
    // there.
    std::filesystem::copy(source, dir_, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // A folder beside the content root, for files that must lie outside it.
  [[nodiscard]] std::filesystem::path outside() const { return dir_.parent_path() / "outside"; }
  [[nodiscard]] const std::filesystem::path& path() const { return dir_; }
  [[nodiscard]] std::string dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace content_test
