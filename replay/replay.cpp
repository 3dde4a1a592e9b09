#include "replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/loop/screen.h"
#include "engine/loop/time.h"

namespace app {

namespace {

constexpr const char* kFormat = "brightfold-replay";
constexpr int kVersion = 1;

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(std::uint64_t h) {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

nlohmann::json EventsJson(const Replay& r) {
  nlohmann::json events = nlohmann::json::array();
  for (const auto& [frame, e] : r.events)
    events.push_back({frame, static_cast<int>(e.kind), e.position.x, e.position.y, e.value});
  return events;
}

std::string Checksum(const nlohmann::json& events) {
  const std::string text = events.dump();
  return Hex(Fnv(14695981039346656037ull, text.data(), text.size()));
}

}  // namespace

std::string ContentVersion(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::uint64_t h = 14695981039346656037ull;
  std::vector<char> bytes;
  for (const fs::path& f : files) {
    const std::string relative = fs::relative(f, dir, ec).generic_string();
    h = Fnv(h, relative.data(), relative.size() + 1);
    std::ifstream in(f, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    h = Fnv(h, bytes.data(), bytes.size());
  }
  return Hex(h);
}

bool WriteReplay(const std::string& path, const Replay& r, std::string& error) {
  const nlohmann::json events = EventsJson(r);
  nlohmann::ordered_json file = {{"format", kFormat},         {"version", kVersion},
                                 {"seed", r.seed},            {"content", r.contentVersion},
                                 {"frameTime", r.frameTime},  {"frames", r.frames},
                                 {"screen", {r.screenWidth, r.screenHeight}},
                                 {"events", events},          {"checksum", Checksum(events)}};
  std::ofstream out(path, std::ios::trunc);
  out << file.dump() << "\n";
  out.flush();
  if (!out) {
    error = "the replay file " + path + " cannot be written";
    return false;
  }
  return true;
}

bool CanWriteReplay(const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::app);
  if (out) return true;
  error = "the replay file " + path + " cannot be written";
  return false;
}

bool ReadReplay(const std::string& path, Replay& r, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "the replay file " + path + " cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto damaged = [&](const std::string& why) {
    error = "the replay file " + path + " is damaged: " + why;
    return false;
  };
  nlohmann::json file = nlohmann::json::parse(text.str(), nullptr, false);
  if (file.is_discarded() || !file.is_object()) return damaged("it is not a JSON object (cut short, or not a replay)");
  if (file.value("format", std::string()) != kFormat) return damaged("it is not a Brightfold replay");
  if (file.value("version", 0) != kVersion)
    return damaged("its format version is " + file.value("version", nlohmann::json()).dump() + ", this program reads " +
                   std::to_string(kVersion));
  try {
    const nlohmann::json& events = file.at("events");
    if (!events.is_array()) return damaged("its events are not a list");
    if (Checksum(events) != file.at("checksum").get<std::string>())
      return damaged("its events do not match their checksum");
    r.seed = file.at("seed").get<std::uint64_t>();
    r.contentVersion = file.at("content").get<std::string>();
    r.frameTime = file.at("frameTime").get<double>();
    r.frames = file.at("frames").get<long long>();
    if (!(r.frameTime > 0.0) || r.frames < 0) return damaged("its frame time or frame count is out of range");
    const Replay headless;
    r.screenWidth = headless.screenWidth;
    r.screenHeight = headless.screenHeight;
    if (file.contains("screen")) {
      const nlohmann::json& screen = file.at("screen");
      if (!screen.is_array() || screen.size() != 2) return damaged("its screen size is not a width and a height");
      r.screenWidth = screen.at(0).get<int>();
      r.screenHeight = screen.at(1).get<int>();
      if (r.screenWidth < 1 || r.screenHeight < 1 || r.screenWidth > 16384 || r.screenHeight > 16384)
        return damaged("its screen size is out of range");
    }
    r.events.clear();
    long long last = 0;
    for (const auto& e : events) {
      const long long frame = e.at(0).get<long long>();
      const int kind = e.at(1).get<int>();
      if (frame < last || frame > r.frames || kind < 0 || kind > static_cast<int>(engine::RawInputKind::KeyUp))
        return damaged("an event is out of order or of an unknown kind");
      last = frame;
      engine::RawInputEvent raw;
      raw.kind = static_cast<engine::RawInputKind>(kind);
      raw.position = {e.at(2).get<float>(), e.at(3).get<float>()};
      raw.value = e.at(4).get<int>();
      r.events.emplace_back(frame, raw);
    }
  } catch (const std::exception& e) {
    return damaged(std::string("a field is missing or of the wrong kind (") + e.what() + ")");
  }
  return true;
}

bool LoadReplay(const std::string& path, const std::string& contentVersion, Replay& r, std::string& error) {
  if (!ReadReplay(path, r, error)) return false;
  if (r.contentVersion == contentVersion) return true;
  error = "the replay file " + path + " was recorded on other content (version " + r.contentVersion +
          "; the content here is version " + contentVersion + "), so it would not play the same game";
  return false;
}

void InputRecorder::InputStep() {
  const long long frame = engine::Time::frameCount();
  replay.screenWidth = engine::Screen::width();
  replay.screenHeight = engine::Screen::height();
  for (const engine::RawInputEvent& e : engine::Input::appliedRaw()) replay.events.emplace_back(frame, e);
  replay.frames = frame;
}

void InputReplayer::QueueFrame(long long frame) {
  while (next_ < replay_.events.size() && replay_.events[next_].first <= frame) {
    if (replay_.events[next_].first == frame) engine::Input::QueueRaw(replay_.events[next_].second);
    ++next_;
  }
}

void InputReplayer::EndOfFrame() {
  const long long frame = engine::Time::frameCount();
  QueueFrame(frame + 1);
  if (frame == replay_.frames && onEnd) onEnd();
}

}  // namespace app
