/*
 * Maps a time fraction to an eased fraction, for one value or for a whole span in place, and
 * converts eases to and from their text names. Evaluate and EvaluateAll both end in the same Curve
 * switch; the span version first picks a loop compiled for that one ease from a table. The list of
 * eases, the list of names and the table of loops are all indexed by the ease's numeric value, so
 * the three must follow the enumerators' order. Nothing mutable is kept between calls.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine::Eases {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.f;
// NaN marks "not given" because 0 is a usable parameter: an overshoot of 0 turns InBack into plain
// t * t * t. NaN compares unequal to everything, so it has to be tested with std::isnan.
constexpr float kDefault = std::numeric_limits<float>::quiet_NaN();  // a curve's own parameter

// Must list the eases in enumerator order: FromName pairs kAll[i] with kNames[i], and the size of
// this array sets the length of kCurveAll. With too few initialisers the remaining entries would
// silently become Linear, the zero value.
constexpr std::array<Ease, 31> kAll = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,      Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

// Name indexes this by the ease's value, so a name out of place would mislabel its ease in both
// directions.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",    "OutSine",      "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",    "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic", "OutElastic",   "InOutElastic", "InBack",  "OutBack",    "InOutBack",
    "InBounce",  "OutBounce", "InOutBounce",
};

// Four parabolas of equal steepness, each moved to its own centre and raised so that neighbours
// meet at 1. As n is d * d, the first arc reaches 1 at t = 1 / d. The second is centred on 1.5 / d
// with half-width 0.5 / d, so its edges give 0.25 + 0.75 = 1. Changing one constant alone opens a
// jump between arcs.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Phase shift of the elastic curves for an amplitude below 1 (raised to 1) or above.
float ElasticShift(float& amplitude, float period) {
  // Below 1 the asin argument would leave its domain and give NaN. At exactly 1 both paths agree,
  // since asin(1) is a quarter turn and so gives period / 4.
  if (amplitude < 1.f) {
    amplitude = 1.f;
    return period / 4.f;
  }
  return period / kTwoPi * std::asin(1.f / amplitude);
}

// Folds only ASCII letters, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The curves, inlined into Evaluate and, with the ease fixed, into the loops of EvaluateAll, so
// that both give the same bits.
[[gnu::always_inline]] inline float Curve(Ease ease, float t, float param, float period) {
  // There is no default label; a value outside the enumerators drops out of the switch and is
  // returned unchanged, as Linear would be.
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    // The in-out power curves join two mirrored halves that meet at 0.5. For InOutCubic, t = 0.25
    // gives 4 * 0.015625 = 0.0625 and t = 0.75 gives 1 - 0.125 * 0.5 = 0.9375.
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) * 0.5f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.f - std::pow(1.f - t, 4.f);
    case Ease::InOutQuart: return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) * 0.5f;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.f - std::pow(1.f - t, 5.f);
    case Ease::InOutQuint: return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 5.f) * 0.5f;
    // The power never reaches zero: at t = 0 it would leave 2^-10, about 0.001, so the end is
    // returned exactly. OutExpo and InOutExpo guard their ends for the same reason.
    case Ease::InExpo: return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo: return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) * 0.5f : (2.f - std::pow(2.f, -20.f * t + 10.f)) * 0.5f;
    // The clamp keeps a t outside [0, 1] from putting a negative number under the root: t = 1.1
    // gives 1 rather than NaN.
    case Ease::InCirc: return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.f, 1.f - (t - 1.f) * (t - 1.f)));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(std::max(0.f, 1.f - 4.f * t * t))) * 0.5f
                      : (std::sqrt(std::max(0.f, 1.f - std::pow(-2.f * t + 2.f, 2.f))) + 1.f) * 0.5f;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      float amp = std::isnan(param) ? 1.f : param;
      const float p = period > 0.f ? period : (ease == Ease::InOutElastic ? 0.45f : 0.3f);
      // Has to run before amp is used below, as it may raise amp through the reference. The shift
      // makes amp * sin(s * w) equal 1, which is why OutElastic starts from -1 + 1 = 0.
      const float s = ElasticShift(amp, p);
      const float w = kTwoPi / p;
      if (ease == Ease::InElastic) return -(amp * std::pow(2.f, 10.f * (t - 1.f)) * std::sin((t - 1.f - s) * w));
      if (ease == Ease::OutElastic) return amp * std::pow(2.f, -10.f * t) * std::sin((t - s) * w) + 1.f;
      // Rescales t to -1..1 so that the swing grows up to the middle and decays after it. At u = 0
      // both formulas give 0.5.
      const float u = 2.f * t - 1.f;
      if (u < 0.f) return -0.5f * amp * std::pow(2.f, 10.f * u) * std::sin((u - s) * w);
      return 0.5f * amp * std::pow(2.f, -10.f * u) * std::sin((u - s) * w) + 1.f;
    }
    case Ease::InBack: {
      const float s = std::isnan(param) ? kBackOvershoot : param;
      // Negative while t is below s / (s + 1), about 0.63 with the default overshoot; at t = 1 the
      // bracket is 1 for any s.
      return t * t * ((s + 1.f) * t - s);
    }
    case Ease::OutBack: {
      const float s = std::isnan(param) ? kBackOvershoot : param;
      const float u = t - 1.f;
      return 1.f + u * u * ((s + 1.f) * u + s);
    }
    case Ease::InOutBack: {
      // The factor also applies to an overshoot passed by the caller. Both halves give 0.5 at the
      // middle whatever s is.
      const float s = (std::isnan(param) ? kBackOvershoot : param) * 1.525f;
      if (t < 0.5f) {
        const float u = 2.f * t;
        return 0.5f * u * u * ((s + 1.f) * u - s);
      }
      const float u = 2.f * t - 2.f;
      return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
    }
    case Ease::InBounce: return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half is a full bounce at double speed and half height. For t = 0.25, OutBounce(0.5) is
    // 0.765625, giving (1 - 0.765625) * 0.5 = 0.1171875.
    case Ease::InOutBounce: return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
  }
  return t;
}

// Curve over a whole span, one loop per ease, found by the ease's value.
template <Ease E>
void CurveAll(std::span<float> ts) {
  for (float& t : ts) t = Curve(E, t, kDefault, 0.f);
}
using CurveAllFn = void (*)(std::span<float>);
template <std::size_t... I>
constexpr std::array<CurveAllFn, sizeof...(I)> CurveAllTable(std::index_sequence<I...>) {
  return {&CurveAll<static_cast<Ease>(I)>...};
}
constexpr auto kCurveAll = CurveAllTable(std::make_index_sequence<kAll.size()>());

}  // namespace

float Evaluate(Ease ease, float t, float param, float period) { return Curve(ease, t, param, period); }

void EvaluateAll(Ease ease, std::span<float> ts) {
  const auto i = static_cast<std::size_t>(ease);
  // An out-of-range ease leaves the values as they are, which matches Curve returning t.
  if (i < kCurveAll.size()) kCurveAll[i](ts);
}

std::string_view Name(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> FromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (EqualsIgnoreCase(kNames[i], name)) return kAll[i];
  return std::nullopt;
}

Ease Parse(std::string_view name) {
  // The list of known names is built only after the lookup has failed, so a successful parse does
  // not pay for it.
  if (auto e = FromName(name)) return *e;
  std::string known;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (i) known += ", ";
    known += kNames[i];
  }
  throw std::invalid_argument("Unknown ease \"" + std::string(name) + "\" (known eases: " + known + ")");
}

std::span<const Ease> All() { return kAll; }

}  // namespace engine::Eases
