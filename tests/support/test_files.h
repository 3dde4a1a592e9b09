#pragma once
// Scratch files and directories in tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_files {

// Writes `text` to `path`, creating the missing directories.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// An empty directory of the running test's own, <tmp>/<prefix>-<pid>-<suite>-<test>: whatever an
// earlier run left there is removed first.
inline std::filesystem::path FreshTestDirectory(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A directory made for the test, <tmp>/brightfold-test-XXXXXX, removed with all it holds when
// dropped.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brightfold-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside.
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes `text` to `relative` inside, creating the missing directories.
  void Write(const std::string& relative, const std::string& text) const { WriteFile(path_ / relative, text); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_files
