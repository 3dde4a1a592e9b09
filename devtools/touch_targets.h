#pragma once
// The game's touch targets: every button and switch of the screens (hidden ones included), with
// the rectangle that takes the pointer at its full size, in screen pixels from the lower left. A
// settings entry that grows from scale 0 as its menu unfolds is measured as it stands unfolded.
// For tools that check the targets are a finger wide (the page test, the scene's tests).
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace Corvo::DevPanel {

struct TouchTarget {
  std::string path;  // the control's object, from its scene root ("Game/Canvas/…")
  engine::Rect rect;
};

[[nodiscard]] std::vector<TouchTarget> ListTouchTargets();

// The same list as JSON: [{"path":…,"x":…,"y":…,"width":…,"height":…}, …].
[[nodiscard]] std::string TouchTargetsJson();

}  // namespace Corvo::DevPanel
