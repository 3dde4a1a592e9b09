#pragma once
// The headless program (and the windowed one) as tests run it: its output and exit status, a
// scratch directory for its files, files read back whole, the analytics events of a run and every
// row of a preference store it left behind.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace program_test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string output;  // standard output and error, interleaved
};

inline const std::string& Program() {
  static const std::string p = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold-headless";
  return p;
}

// The windowed program (it opens a window only where a display exists).
inline const std::string& WindowProgram() {
  static const std::string p = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold";
  return p;
}

inline ProgramRun RunProgram(const std::string& args, const std::string& program = Program()) {
  ProgramRun r;
  FILE* p = popen((program + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A fresh directory named after the test and the process, removed with everything in it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() { std::filesystem::remove_all(dir_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return dir_; }
  [[nodiscard]] std::string In(const std::string& file) const { return (dir_ / file).string(); }

 private:
  std::filesystem::path dir_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The analytics events of a JSON-lines file without their timestamps, which differ between runs.
inline std::string EventsWithoutTimestamps(const std::filesystem::path& p) {
  static const std::regex stamp(R"("timestamp":"[^"]*")");
  return std::regex_replace(ReadFile(p), stamp, "");
}

// Every row of a store, key -> "kind:value"; empty when the store cannot be read.
inline std::map<std::string, std::string> Rows(const std::filesystem::path& path) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind || ':' || ifnull(value, 'NULL') FROM prefs", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// The value of a stored int, `fallback` when the key is absent.
inline int IntOr(const std::map<std::string, std::string>& rows, const char* key, int fallback) {
  auto it = rows.find(key);
  return it == rows.end() ? fallback : std::stoi(it->second.substr(it->second.find(':') + 1));
}

// The stored text of a key without its kind, "" when absent.
inline std::string ValueOf(const std::map<std::string, std::string>& rows, const char* key) {
  auto it = rows.find(key);
  return it == rows.end() ? std::string() : it->second.substr(it->second.find(':') + 1);
}

}  // namespace program_test
