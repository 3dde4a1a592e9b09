// libFuzzer target: arbitrary bytes as the file of a preference store, then PrefsStore::Open on
// it. The store must open, either on the file as it is or on a fresh file after moving the
// unreadable one aside with its bytes intact, never crash or throw; reads and writes must then
// work or fail with a logged error. Runs in a private directory under /dev/shm (or $TMPDIR),
// emptied after every input.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

fs::path Directory() {
  static const fs::path dir = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("brightfold-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(d);
    engine::Log::SetEcho(false);
    return d;
  }();
  return dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path dir = Directory();
  const fs::path file = dir / "prefs.sqlite3";
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary).write(original.data(), static_cast<std::streamsize>(original.size()));
  {
    engine::PrefsStore store;
    try {
      store.Open(file.string());
    } catch (const engine::PrefsError& e) {
      std::fprintf(stderr, "Open threw: %s\n", e.what());
      std::abort();  // a writable directory: the file must be opened or moved aside
    }
    if (!store.IsOpen()) std::abort();
    (void)store.GetInt("coins");
    (void)store.GetFloat("volume");
    (void)store.GetString("name");
    if (store.SetInt("fuzz", 7) && store.GetInt("fuzz") != 7) std::abort();
    if (store.SetString("fuzz-text", "abc") && store.GetString("fuzz-text") != "abc") std::abort();
    (void)store.Remove("coins");
  }
  // A file moved aside keeps the bytes it had.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos && ReadAll(entry.path()) != original)
      std::abort();
  }
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  engine::Log::Clear();
  return 0;
}
