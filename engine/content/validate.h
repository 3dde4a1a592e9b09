#pragma once
// The content validator behind `brightfold validate [DIR]`: loads every asset, settings asset and
// template of a content directory as the game would, checking every field, reference and content
// rule the registered types state.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// Writes every error to `err`, one per line ("file: pointer: message"), and returns 1 when there
// is any; on good content prints what was loaded (counts per kind) to `out` and returns 0.
// The engine's own types are registered first; `registerTypes` adds the framework's and the
// game's (registrations made before the call count as well).
//
// `required` (optional) names what the program cannot run without (a directory that holds none of
// the game's content must not pass as "no errors"): it appends one message per missing thing,
// each reported as an error of the directory.
//
// `rules` (optional) judge the content as a whole once it loaded cleanly (what cannot be won or
// plays wrong), adding errors that name their file and place.
using ContentRequirements = std::function<void(const class ContentDatabase&, std::vector<std::string>& missing)>;
using ContentRules = std::function<void(const class ContentDatabase&, class ContentErrors& errors)>;
int RunValidate(const std::string& dir, std::ostream& out, std::ostream& err,
                const std::function<void()>& registerTypes = {}, const ContentRequirements& required = {},
                const ContentRules& rules = {});

}  // namespace engine
