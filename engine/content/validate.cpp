/*
 * Loads a content directory, then runs the requirement check and the whole-content rules, each
 * only when the stages before it found nothing, so both callbacks see a database that loaded
 * without errors.
 */
#include "engine/content/validate.h"

#include "engine/content/content.h"
#include "engine/content/content_error.h"
#include "engine/content/engine_types.h"

namespace engine {

int RunValidate(const std::string& dir, std::ostream& out, std::ostream& err,
                const std::function<void()>& registerTypes, const ContentRequirements& required,
                const ContentRules& rules) {
  // Registration has to precede Load, which checks the content against the registered types.
  RegisterEngineComponents();
  if (registerTypes) registerTypes();
  ContentDatabase db;
  db.Load(dir);
  std::vector<std::string> missing;
  if (required && db.errors().empty()) required(db, missing);
  ContentErrors judged;
  if (rules && db.errors().empty() && missing.empty()) rules(db, judged);
  if (!db.errors().empty() || !missing.empty() || !judged.empty()) {
    for (const auto& e : db.errors().list()) err << e.ToString() << "\n";
    for (const auto& m : missing) err << dir << ": " << m << "\n";
    for (const auto& e : judged.list()) err << e.ToString() << "\n";
    // Since a failing stage keeps the later ones from running, at most one of these three counts
    // is above zero.
    const std::size_t n = db.errors().size() + missing.size() + judged.size();
    err << "validate: " << dir << ": " << n << (n == 1 ? " error" : " errors") << "\n";
    return 1;
  }
  std::size_t total = 0;
  for (const auto& [kind, count] : db.Counts()) total += count;
  out << "validate: " << dir << ": " << total << (total == 1 ? " asset" : " assets") << ", no errors\n";
  for (const auto& [kind, count] : db.Counts()) out << "  " << kind << ": " << count << "\n";
  return 0;
}

}  // namespace engine
