#pragma once
// Writing scratch content files in tests.
#include <filesystem>
#include <fstream>
#include <string>

namespace test_files {

// Writes `text` to `path`, creating the missing directories.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace test_files
