#pragma once
// How a level ended, as the "result" parameter of "level_finish" names it.
#include <string_view>

namespace Corvo::Analytics {

enum class LevelFinishType { lose = 0, win = 1, leave = 2, restart = 3 };

// The value's name ("win"); "unknown" for a value outside the enumeration.
[[nodiscard]] constexpr std::string_view ToString(LevelFinishType type) {
  switch (type) {
    case LevelFinishType::lose: return "lose";
    case LevelFinishType::win: return "win";
    case LevelFinishType::leave: return "leave";
    case LevelFinishType::restart: return "restart";
  }
  return "unknown";
}

}  // namespace Corvo::Analytics
