#pragma once
// The headless program as the tests of this room run it: its output and exit status, files read
// back whole, and every row of a preference store it left behind.
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

inline ProgramRun RunProgram(const std::string& args) {
  ProgramRun r;
  FILE* p = popen((Program() + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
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
