/*
 * Implements the non-template part of the preference helpers: flags and counters are read and
 * written as integers, and string lists are composed as JSON text by hand.
 */
#include "core/extensions/prefs_x.h"

#include <stdexcept>

namespace Corvo::Utils {

bool PrefsX::GetBool(std::string_view key, bool defaultValue) {
  return engine::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PrefsX::SetBool(std::string_view key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }

void PrefsX::Increment(std::string_view key, int defaultValue) {
  engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, defaultValue) + 1);
}

void PrefsX::IncrementModulo(std::string_view key, int defaultValue, int modulo) {
  // Checked before the store is touched, so a rejected modulo leaves the stored value as it was.
  if (modulo <= 0) throw std::invalid_argument("PrefsX.IncrementModulo: modulo must be positive, got " + std::to_string(modulo));
  // With modulo 3, a stored 1 becomes 2 and a stored 2 becomes 0.
  engine::Prefs::SetInt(key, (engine::Prefs::GetInt(key, defaultValue) + 1) % modulo);
}

void PrefsX::SetList(std::string_view key, const std::vector<std::string>& values, std::size_t count) {
  // One buffer per thread; assign replaces the text but keeps the capacity.
  static thread_local std::string text;
  text.assign("{\"list\":[");
  for (std::size_t i = 0; i < count && i < values.size(); ++i) {
    if (i > 0) text += ',';
    engine::Json::detail::WriteString(text, values[i]);
  }
  text += "]}";
  engine::Prefs::SetString(key, text);
}

void PrefsX::ThrowUnreadable(std::string_view key, const char* kind, const char* why) {
  throw engine::JsonError("PrefsX: the text stored under \"" + std::string(key) + "\" is not a stored " + kind +
                          ": " + why);
}

}  // namespace Corvo::Utils
