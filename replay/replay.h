#pragma once
// Record and replay of a run: the seed, the content version and every input event the frame loop
// applied, frame by frame. Played back on the same content with the same seed and frame time, the
// events give the same game: the same store and the same analytics events.
//
// The file is JSON: {"format":"brightfold-replay","version":2,"seed":…,"content":"<version>",
// "frameTime":…,"frames":…,"screen":[width,height],"events":[[frame,kind,x,y,value],…],
// "checksum":"<of seed, content, frameTime, frames, screen and events>"}. Pointer positions are
// pixels of that screen. Reading refuses a file that is not such a record, a damaged one (a field
// missing, of the wrong kind or out of range: a frame time above a second, more than a day of
// play, a screen outside 1..16384; or fields that do not match the checksum) and one recorded on
// other content; each with a message naming the field. Version 1 files (whose checksum covered the
// events only) are refused by their version.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/loop/engine.h"

namespace app {

struct Replay {
  std::uint64_t seed = 0;
  std::string contentVersion;
  double frameTime = 1.0 / 60.0;
  long long frames = 0;
  int screenWidth = 1080, screenHeight = 1920;  // the screen the game saw
  std::vector<std::pair<long long, engine::RawInputEvent>> events;  // (frame, event), in order
};

// A version of a content directory: a hash of every file's path and bytes.
[[nodiscard]] std::string ContentVersion(const std::string& dir);

bool WriteReplay(const std::string& path, const Replay& replay, std::string& error);
// Whether WriteReplay can write `path` (checked before a run, so that no play is recorded in vain);
// leaves an existing file as it is.
bool CanWriteReplay(const std::string& path, std::string& error);
bool ReadReplay(const std::string& path, Replay& replay, std::string& error);
// ReadReplay, then refuses a replay recorded on content other than `contentVersion`.
bool LoadReplay(const std::string& path, const std::string& contentVersion, Replay& replay, std::string& error);

// Keeps the events each frame's input step applies, and the screen size they were given on.
class InputRecorder : public engine::EngineSystem {
 public:
  void InputStep() override;
  Replay replay;
};

// Queues the recorded events of each coming frame; QueueFirstFrame before the first step. At the
// end of the last recorded frame it calls onEnd (when set).
class InputReplayer : public engine::EngineSystem {
 public:
  void Load(Replay r) { replay_ = std::move(r); }
  std::function<void()> onEnd;
  void QueueFirstFrame() { QueueFrame(1); }
  void EndOfFrame() override;
  [[nodiscard]] const Replay& replay() const { return replay_; }

 private:
  void QueueFrame(long long frame);
  Replay replay_;
  std::size_t next_ = 0;
};

}  // namespace app
