#pragma once
// The kinds of carried item. The numeric values are stored in content and records, so they never
// change: soft_video = 0, soft = 1, battery = 2.
#include <string>

namespace Brightfold {

enum class ConsumableType { soft_video = 0, soft = 1, battery = 2 };

// The enumerator's own name ("battery"); a value outside the enumeration gives its number.
[[nodiscard]] std::string ToString(ConsumableType type);

}  // namespace Brightfold
