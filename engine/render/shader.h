#pragma once
// Shader property ids: every distinct property name gets one id for the life of the process, so
// ids can be computed once (in a static) and used for fast material lookups.
#include <string>
#include <string_view>

namespace engine {

class Shader {
 public:
  // The same name always gives the same id; different names give different ids.
  [[nodiscard]] static int PropertyToID(std::string_view name);
  // The name an id was made from, or "" for an id never handed out.
  [[nodiscard]] static std::string PropertyName(int id);
};

}  // namespace engine
