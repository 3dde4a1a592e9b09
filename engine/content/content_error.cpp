/*
 * Collects content errors and renders them as text, and builds the JSON pointers that tell where
 * in a file each one sits. A caller walking a document extends its pointer one segment per level
 * and stores the result with a message.
 */
#include "engine/content/content_error.h"

namespace engine {

std::string ContentError::ToString() const {
  std::string out;
  if (!file.empty()) out += file + ": ";
  if (!pointer.empty()) out += pointer + ": ";
  out += message;
  return out;
}

void ContentErrors::Add(std::string file, std::string pointer, std::string message) {
  errors_.push_back({std::move(file), std::move(pointer), std::move(message)});
}

void ContentErrors::Append(const ContentErrors& other) {
  errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

// The fragments must all occur in the same error's text, in any order. An empty fragment list
// matches as soon as one error exists.
bool ContentErrors::Contains(std::initializer_list<std::string_view> fragments) const {
  for (const auto& e : errors_) {
    std::string text = e.ToString();
    bool all = true;
    for (auto f : fragments)
      if (text.find(f) == std::string::npos) {
        all = false;
        break;
      }
    if (all) return true;
  }
  return false;
}

std::string ContentErrors::ToString() const {
  std::string out;
  for (const auto& e : errors_) out += e.ToString() + "\n";
  return out;
}

// Escaping one character at a time keeps a '~' that was just written from being escaped again:
// "a/b~c" appends "/a~1b~0c".
void AppendPointer(std::string& pointer, std::string_view segment) {
  pointer += '/';
  for (char c : segment) {
    if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else pointer += c;
  }
}

void AppendPointer(std::string& pointer, std::size_t index) {
  pointer += '/';
  pointer += std::to_string(index);
}

std::string JoinPointer(std::string pointer, std::string_view segment) {
  AppendPointer(pointer, segment);
  return pointer;
}

std::string JoinPointer(std::string pointer, std::size_t index) {
  AppendPointer(pointer, index);
  return pointer;
}

}  // namespace engine
