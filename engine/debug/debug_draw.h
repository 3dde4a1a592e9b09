#pragma once
// Debug drawing: line segments kept for a time, and editor-style gizmos redrawn by a gizmo pass.
//
// Debug lines (Debug::DrawLine / DrawRay) go into the running engine's DebugDraw buffer. A line
// lives until the end of the first frame at which its duration (in scaled game time, counted from
// the moment it was drawn) has run out; a duration of 0 keeps it for exactly one rendered frame.
// The window build draws the buffer in its render step; tests read DebugDraw::Current()->lines().
//
// Gizmos are drawn inside a gizmo pass: Gizmos::RunPass() clears the gizmo buffer, resets the
// gizmo colour to white and calls OnDrawDebug() on every active and enabled component that
// implements GizmoDrawer. What the pass drew stays readable until the next pass. The window build
// runs the pass at the start of every drawn frame while it shows gizmos (--gizmos, F3) and draws
// what it left; the headless build (and tests) call RunPass() themselves.
//
// Without a running engine every drawing call does nothing.
#include <vector>

#include "engine/loop/engine.h"
#include "engine/math/math.h"

namespace engine {

struct DebugLine {
  Vector3 start;
  Vector3 end;
  Color color;
  float duration = 0.f;     // as requested
  double expiresAt = 0.0;   // scaled time after which the line is dropped at end of frame
  bool depthTest = true;    // false: drawn over geometry
};

struct GizmoLine {
  Vector3 start;
  Vector3 end;
  Color color;
};

struct GizmoSphere {
  Vector3 center;
  float radius = 0.f;
  Color color;
  bool wire = false;
};

// A component that draws gizmos; its OnDrawDebug runs in every gizmo pass while it is active
// and enabled.
class GizmoDrawer {
 public:
  virtual ~GizmoDrawer() = default;
  virtual void OnDrawDebug() = 0;
};

// The per-engine buffer of debug lines and gizmos; expires lines at each end of frame.
class DebugDraw final : public EngineSystem {
 public:
  // The running engine's buffer (created on first use), or nullptr when no engine runs.
  [[nodiscard]] static DebugDraw* Current();

  [[nodiscard]] const std::vector<DebugLine>& lines() const { return lines_; }
  [[nodiscard]] const std::vector<GizmoLine>& gizmoLines() const { return gizmoLines_; }
  [[nodiscard]] const std::vector<GizmoSphere>& gizmoSpheres() const { return gizmoSpheres_; }
  [[nodiscard]] int gizmoPassCount() const { return gizmoPasses_; }
  [[nodiscard]] bool inGizmoPass() const { return inGizmoPass_; }

  void AddLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest);
  void AddGizmoLine(const Vector3& start, const Vector3& end);
  void AddGizmoSphere(const Vector3& center, float radius, bool wire);
  [[nodiscard]] const Color& gizmoColor() const { return gizmoColor_; }
  void SetGizmoColor(const Color& c) { gizmoColor_ = c; }

  void RunGizmoPass();
  void ClearLines() { lines_.clear(); }

  // Expires lines after every other system's end of frame.
  [[nodiscard]] int order() const override { return 1000; }
  void EndOfFrame() override;

 private:
  std::vector<DebugLine> lines_;
  std::vector<GizmoLine> gizmoLines_;
  std::vector<GizmoSphere> gizmoSpheres_;
  std::vector<Component*> passComponents_;
  std::vector<ObjectId> passIds_;
  Color gizmoColor_ = Color::white();
  int gizmoPasses_ = 0;
  bool inGizmoPass_ = false;
};

// Engine debug lines (white, one frame, depth-tested unless asked otherwise).
class Debug {
 public:
  static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white(),
                       float duration = 0.f, bool depthTest = true);
  // A segment from start to start + dir.
  static void DrawRay(const Vector3& start, const Vector3& dir, const Color& color = Color::white(),
                      float duration = 0.f, bool depthTest = true);
};

// Editor gizmos, in the current gizmo colour, kept until the next gizmo pass.
class Gizmos {
 public:
  [[nodiscard]] static Color color();
  static void SetColor(const Color& c);
  static void DrawLine(const Vector3& from, const Vector3& to);
  static void DrawRay(const Vector3& from, const Vector3& dir);
  static void DrawSphere(const Vector3& center, float radius);
  static void DrawWireSphere(const Vector3& center, float radius);
  // Runs one gizmo pass over the running engine's scenes (nothing without an engine).
  static void RunPass();
};

}  // namespace engine
