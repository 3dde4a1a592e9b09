/*
 * Animates fingers that press and release on pointer events, sharing one scale-and-turn animation.
 * One finger is moved to the pointer every frame and only its press is tweened; the other ignores
 * where the pointer is and plays a fixed trip between two transforms. Both depend on ScaleFinger
 * killing what runs before it starts, so a new press takes over from the finger's current pose.
 */
#include "ui/overlays/fingers.h"

#include <cmath>

#include "core/events/events.h"
#include "engine/content/field_visitor.h"
#include "engine/input/input.h"
#include "engine/scene/transform.h"

namespace Corvo::UI {

using engine::Ease;

void FingerBase::ScaleFinger(float desiredScale, float desiredRotation, std::function<void()> completion) {
  // A full press or release takes `time`; with a pressed scale of 1 there is nothing to travel.
  const float full = std::fabs(1.f - scale);
  // With scale 0.7 and time 0.1, a finger at 0.85 going to 0.7 covers 0.15 of 0.3 and takes 0.05
  // s.
  const float d = full > 0.f ? time * std::fabs(GetScaleX() - desiredScale) / full : 0.f;
  KillSequences();
  // Scale and rotation are separate sequences so that they run side by side. Both last d, so the
  // completion, attached to the rotation, comes as the scaling ends too.
  Sequence({Scale(desiredScale, d).Ease(Ease::InSine)});
  engine::Tween rotate = RotateLocal(engine::Vector3(0.f, 0.f, desiredRotation), d).Ease(Ease::InSine);
  if (completion) Sequence({rotate, OnFinish(std::move(completion))});
  else Sequence({rotate});
}

// ---- VideoFollowFinger ---------------------------------------------------------------------------

void VideoFollowFinger::OnCreate() {
  Events::PointerDown += Handler(this, &VideoFollowFinger::OnPointerDown);
  Events::PointerUp += Handler(this, &VideoFollowFinger::OnPointerUp);
  if (showOnlyOnPress) Deactivate();
}

void VideoFollowFinger::OnDestroy() {
  Events::PointerDown -= Handler(this, &VideoFollowFinger::OnPointerDown);
  Events::PointerUp -= Handler(this, &VideoFollowFinger::OnPointerUp);
}

void VideoFollowFinger::OnEnable() { SetScale(1.f); }

void VideoFollowFinger::OnFrame() { FollowPointer(); }

void VideoFollowFinger::FollowPointer() {
  const engine::Vector2 p = engine::Input::mousePosition();
  SetPosition(engine::Vector3(p.x, p.y, 0.f));
}

void VideoFollowFinger::OnPointerDown() {
  if (showOnlyOnPress) {
    // Placed before it is activated, so the finger does not appear where it was last hidden.
    FollowPointer();
    Activate();
  }
  ScaleFinger(scale, rotation);
}

void VideoFollowFinger::OnPointerUp() {
  // A press during the release kills this sequence, and its Deactivate with it, so the finger
  // stays visible.
  if (showOnlyOnPress) ScaleFinger(1.f, 0.f, [this] { Deactivate(); });
  else ScaleFinger(1.f, 0.f);
}

// The inherited scale, rotation and time are listed where FingerBase is registered, in
// RegisterOverlays.
void VideoFollowFinger::Fields(engine::FieldVisitor& v, VideoFollowFinger& self) {
  v("showOnlyOnPress", self.showOnlyOnPress);
}

// ---- VideoPositionsFinger ------------------------------------------------------------------------

void VideoPositionsFinger::OnCreate() { Events::PointerDown += Handler(this, &VideoPositionsFinger::OnPointerDown); }

void VideoPositionsFinger::OnDestroy() { Events::PointerDown -= Handler(this, &VideoPositionsFinger::OnPointerDown); }

void VideoPositionsFinger::OnEnable() {
  SetScale(1.f);
  if (engine::Transform* start = startPosition.Get()) SetPosition(start->position());
}

void VideoPositionsFinger::OnPointerDown() {
  engine::Transform* start = startPosition.Get();
  engine::Transform* press = pressPosition.Get();
  // With either point missing the press is ignored, before any running motion is killed.
  if (!start || !press) return;
  KillSequences();
  const engine::Vector3 pressAt = press->position();
  const float span = engine::Vec3::Distance(start->position(), pressAt);
  // With the press point 200 from the start and the finger 100 away, 0.5 s becomes 0.25 s.
  // Coinciding points give 0 instead of a division by zero.
  const float d = span > 0.f ? moveToPositionTime * engine::Vec3::Distance(GetPosition(), pressAt) / span : 0.f;
  // The stages are chained through callbacks because ScaleFinger kills the finger's sequences: a
  // return trip queued up front would be lost at the press.
  Sequence({Move(pressAt, d).Ease(moveToPositionEase), OnFinish([this] {
              ScaleFinger(scale, rotation, [this] {
                ScaleFinger(1.f, 0.f, [this] {
                  // The start is looked up again because it may have gone since the press; the
                  // finger then stays at the press point.
                  if (engine::Transform* back = startPosition.Get())
                    Sequence({Move(back->position(), moveToPositionTime).Ease(moveToPositionEase)});
                });
              });
            })});
}

void VideoPositionsFinger::Fields(engine::FieldVisitor& v, VideoPositionsFinger& self) {
  v("startPosition", self.startPosition);
  v("pressPosition", self.pressPosition);
  v("moveToPositionTime", self.moveToPositionTime);
  v("moveToPositionEase", self.moveToPositionEase);
}

}  // namespace Corvo::UI
