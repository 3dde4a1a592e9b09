#pragma once
// The saveables of a template as an instance of it will hold them: nested template instances
// expanded, their overrides applied (names, active flags, saveHash fields), in hierarchy order
// (an object's components, then its children depth-first), computed from the loaded template
// data without instantiating anything. Used by the save-hash content rule and by the authoring
// operation that numbers the hashes of a template file.
#include <string>
#include <vector>

namespace engine {
class Template;
struct TemplateNode;
struct ContentType;
}  // namespace engine

namespace Brightfold {

struct TemplateSaveable {
  std::string path;      // object path from the template root, '/'-separated ("" is the root)
  std::string typeName;  // the component's registered type
  std::string saveHash;  // its effective saveHash ("" when none is given)
  bool hashIsText = true;  // false when the file gives a saveHash that is not a string
  bool active = true;      // the object is active in the tree when the template is instantiated
  // Where the effective value is authored in the checked file: the component's "fields" (own),
  // the override that sets it, or, for a value inherited from a nested template, the instance node.
  std::string pointer;
  // For components that come from a nested template: the outermost instance node in the checked
  // file, and the path of the component's object from that instance's root.
  const engine::TemplateNode* instance = nullptr;
  std::string pathInInstance;
  bool setByOverride = false;  // the checked file gives the value through an override
};

// Every component of the template whose type derives from the registered type `baseTypeName`
// (default "ISaveable").
[[nodiscard]] std::vector<TemplateSaveable> CollectTemplateSaveables(const engine::Template& t,
                                                                     const std::string& baseTypeName = "ISaveable");

}  // namespace Brightfold
