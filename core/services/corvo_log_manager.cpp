/*
 * Filters categorised messages and passes the ones that remain to the engine log. The Log
 * overloads stop at once while the shared echo flag is off; otherwise the text goes to Echo, which
 * checks the category against the settings of the current instance and wraps it. OnCreate sets
 * both instance and settings, so messages logged before it runs are dropped even with the echo on.
 */
#include "core/services/corvo_log_manager.h"

#include <algorithm>

#include "core/services/corvo_log_type_scriptable.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"

namespace Corvo::Utils {

engine::Ref<CorvoLogManager> CorvoLogManager::s_instance;
bool CorvoLogManager::s_echo = false;

std::string_view ToString(CorvoLogType type) {
  // Without a default case, compilers that check switches can warn when a new enumerator is not
  // handled here.
  switch (type) {
    case CorvoLogType::Singleton: return "Singleton";
    case CorvoLogType::Analytics: return "Analytics";
    case CorvoLogType::Monetization: return "Monetization";
    case CorvoLogType::Events: return "Events";
    case CorvoLogType::IAP: return "IAP";
  }
  return "Unknown";
}

void CorvoLogManager::ResetStatics() {
  s_instance.Reset();
  s_echo = false;
}

CorvoLogManager* CorvoLogManager::GetInstance() { return s_instance.Get(); }

void CorvoLogManager::Log(CorvoLogType logType, std::string_view message) {
  if (s_echo) Echo(logType, message, {});
}

void CorvoLogManager::Log(CorvoLogType logType, std::string_view message, const engine::Object* context) {
  if (s_echo) Echo(logType, message, context ? std::string_view(context->name()) : std::string_view());
}

void CorvoLogManager::Log(CorvoLogType logType, const LogParameters& parameters) {
  Log(logType, std::string_view(), parameters);
}

// Pairs follow in key order, one per line: "buy" with item = "gem" and count = 2 gives "buy\ncount
// = 2\nitem = gem".
void CorvoLogManager::Log(CorvoLogType logType, std::string_view message, const LogParameters& parameters) {
  if (!s_echo) return;
  std::string text(message);
  for (const auto& [key, value] : parameters) {
    // With an empty message the first pair starts the text, so no blank line precedes it.
    if (!text.empty()) text += "\n";
    text += key;
    text += " = ";
    if (const int* i = std::get_if<int>(&value)) text += std::to_string(*i);
    else text += std::get<std::string>(value);
  }
  Echo(logType, text, {});
}

std::string CorvoLogManager::WrapMessage(CorvoLogType logType, std::string_view message) {
  std::string out = "Corvo Log: ";
  out += ToString(logType);
  out += '\n';
  out += message;
  return out;
}

void CorvoLogManager::SetDevelopmentEcho(bool on) {
  // Registered here as well as in OnCreate, because the echo can be switched on before a manager
  // exists.
  engine::Engine::AddResetHook(&CorvoLogManager::ResetStatics);
  s_echo = on;
}

bool CorvoLogManager::developmentEcho() { return s_echo; }

bool CorvoLogManager::WritesCategory(CorvoLogType logType) {
  const CorvoLogManager* manager = s_instance.Get();
  // Settings are null when LoadFirstSettings found no asset; no category is written then.
  if (!manager || !manager->settings) return false;
  const auto& types = manager->settings->logTypes;
  return std::find(types.begin(), types.end(), logType) != types.end();
}

void CorvoLogManager::Echo(CorvoLogType logType, std::string_view message, std::string_view context) {
  if (WritesCategory(logType)) engine::Log::Info(WrapMessage(logType, message), context);
}

const Scriptable::CorvoLogTypeScriptable* CorvoLogManager::LoadFirstSettings() {
  if (engine::Content::IsLoaded()) {
    const auto all = engine::Content::FindAllSettings<Scriptable::CorvoLogTypeScriptable>();
    if (!all.empty()) return all.front();
  }
  engine::Log::Error("CorvoLogManager: no CorvoLogTypeScriptable settings asset is packaged", "CorvoLogManager");
  return nullptr;
}

void CorvoLogManager::OnCreate() {
  engine::Engine::AddResetHook(&CorvoLogManager::ResetStatics);
  // A manager created later replaces the earlier one as the instance.
  s_instance = this;
  settings = LoadFirstSettings();
  sceneObject()->KeepAcrossSceneLoads();
}

}  // namespace Corvo::Utils
