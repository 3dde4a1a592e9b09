#pragma once
// Camera hints that show a point of interest once per level, remembered in the level's records.
//
//   CameraFlyRequestSaveable       {"s":shown}   flies to target the first time the point appears
//   CameraFlyRequestOnCoinsCount   {"c":coins}   flies to target once the coins earned on the
//                                                level (increases only) reach neededCoinsCount
#include <string>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/scene/transform.h"
#include "game/save/isaveable.h"

namespace engine {
class ContentCheck;
}  // namespace engine

namespace Brightfold {

class CameraFlyRequestSaveable : public ISaveable {
 public:
  struct SaveDataWrapper {
    bool s = false;
    template <class V>
    void Visit(V& v) { v("s", s); }
  };

  engine::Ref<engine::Transform> target;
  bool isShown = false;

  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override;
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;

  static void Fields(engine::FieldVisitor& v, CameraFlyRequestSaveable& self) {
    v("target", self.target);
  }

 private:
  void Fly();
};

class CameraFlyRequestOnCoinsCount : public ISaveable {
 public:
  struct SaveDataWrapper {
    int c = 0;
    template <class V>
    void Visit(V& v) { v("c", c); }
  };

  int neededCoinsCount = 0;
  engine::Ref<engine::Transform> target;
  int currentCoinsCount = 0;

  void OnCreate() override;
  void OnDestroy() override;
  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override {}
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;

  void OnCoinsCountIncreased(int count);

  static void Fields(engine::FieldVisitor& v, CameraFlyRequestOnCoinsCount& self) {
    v("neededCoinsCount", self.neededCoinsCount);
    v("target", self.target);
  }
  static void CheckContent(const CameraFlyRequestOnCoinsCount& self, engine::ContentCheck& check);
};

}  // namespace Brightfold
