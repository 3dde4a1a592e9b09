#pragma once
// Errors found in content files. Each names the file (as the loader was given it, e.g.
// "content/levels/level1.template.json") and the place inside it as a JSON pointer
// ("/children/2/components/0/fields/speed"); loaders collect every error they find instead of
// stopping at the first.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ContentError {
  std::string file;     // display path of the file; empty for errors about the whole directory
  std::string pointer;  // JSON pointer inside the file; empty for errors about the whole file
  std::string message;

  // "file: pointer: message", leaving out the empty parts.
  [[nodiscard]] std::string ToString() const;
};

// An ordered list of errors; loaders append and keep going.
class ContentErrors {
 public:
  void Add(std::string file, std::string pointer, std::string message);
  void Add(ContentError e) { errors_.push_back(std::move(e)); }
  void Append(const ContentErrors& other);
  [[nodiscard]] bool empty() const { return errors_.empty(); }
  [[nodiscard]] std::size_t size() const { return errors_.size(); }
  [[nodiscard]] const std::vector<ContentError>& list() const { return errors_; }
  [[nodiscard]] const ContentError& operator[](std::size_t i) const { return errors_[i]; }
  // Whether some error's text (ToString) contains every given fragment.
  [[nodiscard]] bool Contains(std::initializer_list<std::string_view> fragments) const;
  // Every error on its own line.
  [[nodiscard]] std::string ToString() const;
  void Clear() { errors_.clear(); }

 private:
  std::vector<ContentError> errors_;
};

// Thrown by queries that cannot be answered from the loaded content (a settings asset that is asked
// for but missing, no content loaded).
class ContentMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends one JSON pointer segment, escaping '~' and '/' as RFC 6901 asks.
void AppendPointer(std::string& pointer, std::string_view segment);
void AppendPointer(std::string& pointer, std::size_t index);
[[nodiscard]] std::string JoinPointer(std::string pointer, std::string_view segment);
[[nodiscard]] std::string JoinPointer(std::string pointer, std::size_t index);

}  // namespace engine
