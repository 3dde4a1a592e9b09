#pragma once
// Easing curves: the standard Penner set, with the text names used by content files.
//
// Every curve maps 0 to 0 and 1 to 1. Back curves overshoot (or undershoot, for the in-curves) by
// the overshoot parameter, 1.70158 by default (about 10 %); elastic curves oscillate with an
// amplitude (at least 1) and a period (0.3 for in/out, 0.45 for in-out by default); bounce curves
// stay within [0, 1].
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

namespace Eases {

inline constexpr float kBackOvershoot = 1.70158f;

// The eased fraction for t in [0, 1]. `param` is the overshoot of back curves and the amplitude of
// elastic ones; a NaN param (the default) means the curve's default. `period` applies to elastic
// curves; 0 means the default.
[[nodiscard]] float Evaluate(Ease ease, float t, float param = std::numeric_limits<float>::quiet_NaN(),
                             float period = 0.f);

// Evaluate with the default parameters for every t in `ts`, in place: the same results as
// calling it one value at a time, without dispatching on the ease per value.
void EvaluateAll(Ease ease, std::span<float> ts);

// "Linear", "InSine", "OutBack", ... (the enumerator's own name).
[[nodiscard]] std::string_view Name(Ease ease);
// The ease with that name, matched without regard to case; nullopt for an unknown name.
[[nodiscard]] std::optional<Ease> FromName(std::string_view name);
// Like FromName, but an unknown name throws std::invalid_argument with a message that quotes the
// name and lists the known ones, for content readers to report.
[[nodiscard]] Ease Parse(std::string_view name);
// Every ease, in declaration order.
[[nodiscard]] std::span<const Ease> All();

}  // namespace Eases
}  // namespace engine
