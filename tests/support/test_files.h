#pragma once
// Scratch files and directories in tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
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

// This test process's part of scratch names: its process id and a random tag, fixed for the run.
// The id alone is not enough where every process has the same one (under node, wasm's getpid()
// is always 42) and test programs run in parallel.
inline const std::string& RunId() {
  static const std::string id = [] {
    std::random_device random;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%06x", static_cast<unsigned>(random() & 0xffffffu));
    return std::to_string(::getpid()) + "-" + tag;
  }();
  return id;
}

// An empty directory of the running test's own, <tmp>/<prefix>-<run id>-<suite>-<test>: whatever an
// earlier run left there is removed first.
inline std::filesystem::path FreshTestDirectory(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + "-" + RunId() + "-" + info->test_suite_name() + "-" + info->name());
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
