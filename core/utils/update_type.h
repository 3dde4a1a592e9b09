#pragma once
// The update phase of the looping and following components: the tweening library's update kinds.
// Normal: every rendered frame with the frame time. Late: after the frame's updates, with the frame
// time. Fixed: every physics step with the step time. Manual: nothing moves by itself.
#include "engine/tween/tween.h"

namespace Corvo::Utils {

using UpdateType = engine::UpdateKind;

}  // namespace Corvo::Utils
