/*
 * Turns a recorded run into one line of JSON and back, and feeds its input events to the frame
 * loop again. InputRecorder fills the events, screen size and frame count of a Replay, and
 * WriteReplay stores it with a checksum. ReadReplay checks the kind and range of each header field
 * before it compares the checksum, and unpacks the events last. InputReplayer keeps a cursor into
 * the event list, so the events must be sorted by frame, and it queues each frame's events at the
 * end of the frame before.
 */
#include "replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json/json_record.h"
#include "engine/loop/screen.h"
#include "engine/loop/time.h"

namespace app {

namespace {

constexpr const char* kFormat = "brightfold-replay";
// ReadReplay accepts this exact number alone, so raise it whenever the layout or what the checksum
// covers changes.
constexpr int kVersion = 2;
// A recording plays at most a day of game time, at a frame time of at most a second.
constexpr double kMaxFrameTime = 1.0;
constexpr double kMaxPlaySeconds = 24.0 * 60.0 * 60.0;

// Takes the running hash as `h`, so several buffers can be chained by passing each result into the
// next call. With n = 0 it returns h unchanged.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Zero-padded to 16 digits, so every hash has the same length; the 17th byte is the terminator.
std::string Hex(std::uint64_t h) {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

nlohmann::json EventsJson(const Replay& r) {
  nlohmann::json events = nlohmann::json::array();
  // The order inside each entry is what ReadReplay reads back by index: 0 frame, 1 kind, 2 and 3
  // position, 4 value.
  for (const auto& [frame, e] : r.events)
    events.push_back({frame, static_cast<int>(e.kind), e.position.x, e.position.y, e.value});
  return events;
}

// Covers everything that decides the game played: the header fields as well as the events.
std::string Checksum(const nlohmann::json& seed, const nlohmann::json& content, const nlohmann::json& frameTime,
                     const nlohmann::json& frames, const nlohmann::json& screen, const nlohmann::json& events) {
  // Hashes the compact JSON text of the values, not the file's own bytes, so spacing and key order
  // in the file do not matter. The writer and the reader must pass the same six values in the same
  // order.
  const std::string text = nlohmann::json::array({seed, content, frameTime, frames, screen, events}).dump();
  return Hex(Fnv(14695981039346656037ull, text.data(), text.size()));
}

}  // namespace

std::string ContentVersion(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no fixed order, and the hash depends on order, so the paths are sorted
  // first.
  std::sort(files.begin(), files.end());
  std::uint64_t h = 14695981039346656037ull;
  std::vector<char> bytes;
  for (const fs::path& f : files) {
    const std::string relative = fs::relative(f, dir, ec).generic_string();
    // The + 1 takes in the string's terminating zero, which marks where the path ends and the
    // file's bytes begin. Without it, path "ab" with bytes "c" would hash like path "a" with bytes
    // "bc".
    h = Fnv(h, relative.data(), relative.size() + 1);
    std::ifstream in(f, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    h = Fnv(h, bytes.data(), bytes.size());
  }
  return Hex(h);
}

bool WriteReplay(const std::string& path, const Replay& r, std::string& error) {
  const nlohmann::json events = EventsJson(r);
  const nlohmann::json screen = {r.screenWidth, r.screenHeight};
  nlohmann::ordered_json file = {
      {"format", kFormat},        {"version", kVersion}, {"seed", r.seed}, {"content", r.contentVersion},
      {"frameTime", r.frameTime}, {"frames", r.frames},  {"screen", screen}, {"events", events},
      {"checksum", Checksum(r.seed, r.contentVersion, r.frameTime, r.frames, screen, events)}};
  std::ofstream out(path, std::ios::trunc);
  out << file.dump() << "\n";
  // Buffered text may fail only when it reaches the disk, so it is flushed before the stream's
  // state is tested.
  out.flush();
  if (!out) {
    error = "the replay file " + path + " cannot be written";
    return false;
  }
  return true;
}

bool CanWriteReplay(const std::string& path, std::string& error) {
  // Append mode creates a missing file but does not truncate one that exists.
  std::ofstream out(path, std::ios::app);
  if (out) return true;
  error = "the replay file " + path + " cannot be written";
  return false;
}

// Fills `r` as the checks proceed, so after a false return it may hold a mix of old and new fields
// and must not be played.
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
  nlohmann::json file;
  try {
    file = engine::Json::Parse(text.str());  // nesting is bounded: the checks below walk it recursively
  } catch (const engine::JsonError&) {
    return damaged("it is not a JSON object (cut short, or not a replay)");
  }
  if (!file.is_object()) return damaged("it is not a JSON object (cut short, or not a replay)");
  if (file.value("format", std::string()) != kFormat) return damaged("it is not a Brightfold replay");
  if (file.value("version", 0) != kVersion)
    return damaged("its format version is " + file.value("version", nlohmann::json()).dump() + ", this program reads " +
                   std::to_string(kVersion));
  static const char* const kFields[] = {"seed", "content", "frameTime", "frames", "screen", "events", "checksum"};
  for (const char* field : kFields)
    if (!file.contains(field)) return damaged(std::string("its \"") + field + "\" field is missing");
  try {
    const nlohmann::json& events = file.at("events");
    if (!events.is_array()) return damaged("its events are not a list");
    const auto wrongKind = [&](const char* field, const char* kind) {
      return damaged(std::string("its \"") + field + "\" is not " + kind);
    };
    // The parser keeps whole numbers of 0 or more as unsigned, so this one test refuses negative
    // numbers and fractions.
    if (!file.at("seed").is_number_unsigned()) return wrongKind("seed", "a whole number of 0 or more");
    if (!file.at("content").is_string()) return wrongKind("content", "a text");
    if (!file.at("frameTime").is_number()) return wrongKind("frameTime", "a number");
    if (!file.at("frames").is_number_integer()) return wrongKind("frames", "a whole number");
    r.seed = file.at("seed").get<std::uint64_t>();
    r.contentVersion = file.at("content").get<std::string>();
    r.frameTime = file.at("frameTime").get<double>();
    // Written as a negation so that a NaN would be refused too. The lower bound also keeps the
    // division by frameTime in the message below away from zero.
    if (!(r.frameTime > 0.0 && r.frameTime <= kMaxFrameTime))
      return damaged("its \"frameTime\" " + file.at("frameTime").dump() + " is outside 0 to " +
                     std::to_string(static_cast<int>(kMaxFrameTime)) + " second");
    // An unsigned value too large for long long would turn negative or wrong when converted, so it
    // is compared while still unsigned; the shift binds before <=, making the limit 2^62. What
    // does not fit becomes -1, which the next test refuses.
    const bool framesFit = file.at("frames").is_number_unsigned()
                               ? file.at("frames").get<std::uint64_t>() <= static_cast<std::uint64_t>(1) << 62
                               : file.at("frames").get<long long>() >= 0;
    r.frames = framesFit ? file.at("frames").get<long long>() : -1;
    // At a frame time of 1/60 s a day is 86400 × 60 = 5184000 frames.
    if (r.frames < 0 || static_cast<double>(r.frames) * r.frameTime > kMaxPlaySeconds)
      return damaged("its \"frames\" " + file.at("frames").dump() + " is outside 0 to a day of play (" +
                     std::to_string(static_cast<long long>(kMaxPlaySeconds / r.frameTime)) + " frames of " +
                     file.at("frameTime").dump() + " s)");
    const nlohmann::json& screen = file.at("screen");
    if (!screen.is_array() || screen.size() != 2 || !screen.at(0).is_number_integer() ||
        !screen.at(1).is_number_integer())
      return damaged("its screen size is not a width and a height");
    // Read as long long so that the range is tested before the narrowing to int; 2^32 + 100 would
    // otherwise pass as 100 where int has 32 bits.
    const long long width = screen.at(0).get<long long>(), height = screen.at(1).get<long long>();
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
      return damaged("its \"screen\" " + screen.dump() + " is out of range (1 to 16384 pixels each way)");
    r.screenWidth = static_cast<int>(width);
    r.screenHeight = static_cast<int>(height);
    if (!file.at("checksum").is_string() ||
        Checksum(file.at("seed"), file.at("content"), file.at("frameTime"), file.at("frames"), file.at("screen"),
                 events) != file.at("checksum").get<std::string>())
      return damaged("its header or events do not match their checksum");
    // The caller may pass a Replay that already holds events, and the new ones are appended.
    r.events.clear();
    long long last = 0;
    for (const auto& e : events) {
      const long long frame = e.at(0).get<long long>();
      const int kind = e.at(1).get<int>();
      // Equal frames are allowed, since one frame can carry several events, but a step backwards
      // is refused because QueueFrame never looks back. KeyUp is the upper bound for kinds, so a
      // kind added after it needs this test changed.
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
  // Overwritten on each step, so it ends as the last recorded frame, even when that frame had no
  // events.
  replay.frames = frame;
}

// With events on frames 1, 1 and 3, QueueFrame(1) queues two and leaves next_ at 2, QueueFrame(2)
// queues nothing, and QueueFrame(3) queues the last. Events of frames already past are stepped
// over without being queued, so they cannot block the later ones.
void InputReplayer::QueueFrame(long long frame) {
  while (next_ < replay_.events.size() && replay_.events[next_].first <= frame) {
    if (replay_.events[next_].first == frame) engine::Input::QueueRaw(replay_.events[next_].second);
    ++next_;
  }
}

void InputReplayer::EndOfFrame() {
  const long long frame = engine::Time::frameCount();
  // Queued one frame ahead, so the events are waiting when the next frame's input step runs.
  QueueFrame(frame + 1);
  if (frame == replay_.frames && onEnd) onEnd();
}

}  // namespace app
