// The input types as content: the field names the scene template uses, and the validate rule for
// a joystick radius that is not positive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "support/test_files.h"
#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "engine/content/validate.h"
#include "input/input_content.h"
#include "input/manager/input_manager.h"
#include "input/sources/fixed_joystick.h"
#include "input/sources/follow_joystick.h"
#include "input/sources/touchpad.h"
#include "input/sources/ui_pointer_move_direction.h"
#include "pointer_fixture.h"

using namespace input_test;

namespace {

// Owns one directory under the system's temp path for as long as the object lives. The run id and
// a counter shared by all objects make the name, so `good` and `bad` in one test never write to
// the same place.
class ScratchDir {
 public:
  ScratchDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("brightfold-input-" + test_files::RunId() + "-" + std::to_string(counter_++));
    // Anything left under the same name goes first, so the content database sees only the files
    // written by this test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // Runs as well when a failed ASSERT leaves the test body early, so no directory stays behind.
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before
  // anything loads the directory.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }
  [[nodiscard]] std::string dir() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  static inline int counter_ = 0;
};

// A plain function, because it is both called directly and handed to RunValidate as a pointer.
void RegisterTypes() {
  Corvo::RegisterCoreContent();
  Brightfold::RegisterInputContent();
}

// A canvas holding a fixed joystick pad (graphics left out), a touchpad, a follow joystick and a
// direction reader, plus the input manager: every field the scene template may set.
std::string InputTemplate(float fixedRadius, float followRadius) {
  // The two radii are spliced in between raw string pieces; std::to_string writes 150 as
  // 150.000000, which is still a valid JSON number. The follow joystick and the touchpad sit on
  // the same pad but are disabled, so the fixed joystick alone steers.
  return R"({
  "name": "Inputs",
  "children": [
    { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas" }, { "type": "CanvasScaling" } ],
      "children": [
        { "name": "Pad", "rect": { "sizeDelta": [1080, 1920] },
          "components": [ { "type": "Image" },
            { "type": "FixedJoystick", "fields": { "maxValueInRect": )" +
         std::to_string(fixedRadius) + R"(, "showVisualWhenTouch": false,
                "joystickBase": null, "joystickStick": null } },
            { "type": "FollowJoystick", "enabled": false, "fields": { "maxValueInPixels": )" +
         std::to_string(followRadius) + R"(, "showVisualWhenTouch": true } },
            { "type": "Touchpad", "enabled": false, "fields": { "horizontalSensitivity": 2, "verticalSensitivity": 3 } },
            { "type": "UIPointerMoveDirection", "fields": { "threshold": 7 } } ] } ] },
    { "name": "InputManager", "components": [ { "type": "InputManager" } ] }
  ]
})";
}

TEST(InputContent, TheTemplateFieldsLoadAndTheJoystickSteers) {
  // The types have to be known before Load, since the template refers to its components by type
  // name.
  RegisterTypes();
  ScratchDir dir;
  dir.Write("inputs.template.json", InputTemplate(150.f, 80.f));
  // Declared after the directory, so the database and the engine are destroyed before the files
  // are removed.
  engine::Engine engine;
  engine::ContentDatabase db;
  ASSERT_TRUE(db.Load(dir.dir())) << db.errors().ToString();
  // The key is the file name without its ending, in lower case, not the "Inputs" name inside the
  // template.
  engine::SceneObject* root = db.GetTemplate("inputs")->Instantiate();
  auto* fixed = root->GetInChildren<Corvo::UI::FixedJoystick>(true);
  auto* follow = root->GetInChildren<Corvo::UI::FollowJoystick>(true);
  auto* touchpad = root->GetInChildren<Corvo::UI::Touchpad>(true);
  auto* direction = root->GetInChildren<Corvo::Utils::UIPointerMoveDirection>(true);
  // All four are asserted at once, before any field is read through them.
  ASSERT_TRUE(fixed && follow && touchpad && direction);
  EXPECT_EQ(fixed->maxValueInRect, 150.f);
  EXPECT_EQ(follow->maxValueInPixels, 80.f);
  EXPECT_TRUE(follow->showVisualWhenTouch);
  EXPECT_EQ(touchpad->verticalSensitivity, 3.f);
  EXPECT_EQ(direction->threshold, 7.f);
  // Instantiating the template is enough to set the shared instance; no step has run yet.
  ASSERT_NE(Corvo::Core::InputManager::GetInstance(), nullptr);

  // The first step lets the new components start before any input arrives. Press and move then get
  // a frame each, so the joystick sees the press before the drag.
  engine.Step(1.f / 60.f);
  engine::Input::QueuePointerDown(kCentre);
  engine.Step(1.f / 60.f);
  engine::Input::QueuePointerMove({615, 1060});  // 75 right, 100 up: 125 of 150
  engine.Step(1.f / 60.f);
  // The offset of 125 is shorter than the radius, so nothing is clamped and each axis is its share
  // of the radius: 75 / 150 = 0.5 across and 100 / 150 up.
  EXPECT_NEAR(Corvo::Core::InputManager::GetHorizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(Corvo::Core::InputManager::GetVertical(), 100.f / 150.f, 1e-4f);
}

TEST(InputContent, ValidateRejectsAJoystickRadiusThatIsNotPositive) {
  ScratchDir good, bad;
  good.Write("inputs.template.json", InputTemplate(150.f, 80.f));
  // Zero is the limit of the rule and -1 lies beyond it. Both faults sit in one file, so the
  // checks below also show that validation doesn't stop at the first.
  bad.Write("inputs.template.json", InputTemplate(0.f, -1.f));
  std::ostringstream out, err;
  EXPECT_EQ(engine::RunValidate(good.dir(), out, err, &RegisterTypes), 0) << err.str();
  // Fresh streams, so the messages searched below can only come from the bad directory.
  std::ostringstream out2, err2;
  // The result is 1 although two fields are wrong: it says that validation failed, not how many
  // errors there were.
  EXPECT_EQ(engine::RunValidate(bad.dir(), out2, err2, &RegisterTypes), 1);
  const std::string errors = err2.str();
  // The message names the path down to the field, which tells the two radii apart although the
  // rule's wording is the same.
  EXPECT_NE(errors.find("/fields/maxValueInRect: must be positive"), std::string::npos) << errors;
  EXPECT_NE(errors.find("/fields/maxValueInPixels: must be positive"), std::string::npos) << errors;
}

}  // namespace
