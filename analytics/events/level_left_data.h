#pragma once
// LevelLeftData: the record of a level left in the background, stored as JSON under
// "anal.leave.progress", e.g. {"progress":40,"elapsedTime":75.6}. A fresh record (progress -1)
// means there is no such level.
namespace Corvo::Analytics {

struct LevelLeftData {
  int progress = -1;
  float elapsedTime = 0.f;

  [[nodiscard]] bool HasData() const { return progress != -1; }

  template <class V>
  void Visit(V& v) {
    v("progress", progress);
    v("elapsedTime", elapsedTime);
  }
};

}  // namespace Corvo::Analytics
