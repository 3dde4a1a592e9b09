#pragma once
// The framework's categorised log. Its operations accept a message and emit nothing, unless the
// development echo (off by default) is on: it writes the wrapped text of the categories that the
// log manager's settings list to the engine log as info entries. Callers whose text costs
// something to build (every event raise) ask Writes first and build it only when it is written.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/object/component.h"
#include "engine/object/object.h"

namespace Corvo::Scriptable {
class CorvoLogTypeScriptable;
}

namespace Corvo::Utils {

enum class CorvoLogType { Singleton = 0, Analytics = 1, Monetization = 2, Events = 3, IAP = 4 };

// The enumerator's name ("Events"); "Unknown" for a value outside the enumeration.
[[nodiscard]] std::string_view ToString(CorvoLogType type);

// Parameters of a structured log entry (the analytics manager's event fields).
using LogValue = std::variant<int, std::string>;
using LogParameters = std::map<std::string, LogValue, std::less<>>;

class CorvoLogManager : public engine::Behaviour {
 public:
  // The live log manager, or nullptr before the bootstrap created it (or after it was destroyed).
  [[nodiscard]] static CorvoLogManager* GetInstance();

  static void Log(CorvoLogType logType, std::string_view message);
  static void Log(CorvoLogType logType, std::string_view message, const engine::Object* context);
  static void Log(CorvoLogType logType, const LogParameters& parameters);
  static void Log(CorvoLogType logType, std::string_view message, const LogParameters& parameters);

  // "Corvo Log: " + category name + "\n" + message.
  [[nodiscard]] static std::string WrapMessage(CorvoLogType logType, std::string_view message);

  // Development echo of the listed categories to the engine log; off by default and after a reset.
  static void SetDevelopmentEcho(bool on);
  [[nodiscard]] static bool developmentEcho();
  // True when a message of this category would be written now (the echo is on, a log manager with
  // settings exists, and they list the category).
  [[nodiscard]] static bool Writes(CorvoLogType logType) { return s_echo && WritesCategory(logType); }

  // Creation: becomes the instance, takes the first packaged log-category asset as its settings,
  // and survives scene loads.
  void OnCreate() override;

  // The categories meant to be logged; the first packaged CorvoLogTypeScriptable (content-owned).
  engine::Ref<const Scriptable::CorvoLogTypeScriptable> settings;

 private:
  static void Echo(CorvoLogType logType, std::string_view message, std::string_view context);
  static bool WritesCategory(CorvoLogType logType);
  static void ResetStatics();
  // The first packaged CorvoLogTypeScriptable, or nullptr (reported) when none is packaged.
  static const Scriptable::CorvoLogTypeScriptable* LoadFirstSettings();
  static engine::Ref<CorvoLogManager> s_instance;
  static bool s_echo;
};

}  // namespace Corvo::Utils
