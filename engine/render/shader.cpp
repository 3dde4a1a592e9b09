/*
 * Numbers property names for the whole process, with a hash map from name to id and a vector from
 * id to name, both guarded by one mutex.
 */
#include "engine/render/shader.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {
struct NameHash {
  using is_transparent = void;
  // Being transparent, it lets find() take a string_view without building a std::string.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  std::vector<std::string> names;
};
// Built on first use, so static initialisers in other files can already ask for ids.
Registry& registry() {
  static Registry r;
  return r;
}
// Ids start above zero so that 0 is never a valid property id.
constexpr int kFirstId = 1;
}  // namespace

int Shader::PropertyToID(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (auto it = r.ids.find(name); it != r.ids.end()) return it->second;
  // The first name gets 1, the second 2. PropertyName relies on id - 1 being the index, so names
  // must not be removed or reordered.
  int id = kFirstId + static_cast<int>(r.names.size());
  r.names.emplace_back(name);
  r.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::PropertyName(int id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  int index = id - kFirstId;
  if (index < 0 || index >= static_cast<int>(r.names.size())) return {};
  return r.names[static_cast<std::size_t>(index)];
}

}  // namespace engine
