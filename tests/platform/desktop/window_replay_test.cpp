// Record and replay in the window as a user runs them: a headless bot run played back in the
// window, and a window run (the bot playing through the window's loop) played back headless,
// each leave the same store and the same analytics events as the recorded run; the bot watching
// the headless replay of the window run sees its purchases at the same times of play.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/program.h"
#include "platform/desktop/display.h"

namespace {

using namespace program_test;

// Software GL draws the 1080 x 1920 screen on two threads, leaving the other cores to the tests
// that run beside these.
const std::string kGlThreads = "LP_NUM_THREADS=2 ";

// Runs the windowed program until its output shows `until`, then closes its window as the window
// manager does (SDL turns SIGTERM into the quit event). A run that never shows it is closed after
// two minutes, and killed if it has not ended a minute later, so that a fault cannot hang the suite;
// its status is then -1.
ProgramRun RunWindowUntil(const std::vector<std::string>& args, const std::string& until) {
  int pipeFds[2];
  ProgramRun r;
  if (pipe(pipeFds) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    putenv(const_cast<char*>("LP_NUM_THREADS=2"));
    std::vector<char*> argv = {const_cast<char*>(WindowProgram().c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  using Clock = std::chrono::steady_clock;
  enum class Stage { Running, Closed, Killed } stage = Stage::Running;
  bool guarded = false;
  Clock::time_point deadline = Clock::now() + std::chrono::minutes(2);
  auto closeWindow = [&] {
    kill(pid, SIGTERM);
    stage = Stage::Closed;
    deadline = Clock::now() + std::chrono::minutes(1);
  };
  char buf[4096];
  for (;;) {
    int timeout = -1;
    if (stage != Stage::Killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 && stage == Stage::Closed) {
        kill(pid, SIGKILL);
        stage = Stage::Killed;
      } else if (left <= 0) {
        r.output += "\n[the test closed the window: '" + until + "' was not printed]\n";
        guarded = true;
        closeWindow();
      }
      if (left <= 0) continue;
      timeout = static_cast<int>(left);
    }
    pollfd in{pipeFds[0], POLLIN, 0};
    if (poll(&in, 1, timeout) <= 0) continue;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    r.output.append(buf, static_cast<std::size_t>(n));
    if (stage == Stage::Running && r.output.find(until) != std::string::npos) closeWindow();
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) && !guarded ? WEXITSTATUS(status) : -1;
  return r;
}

// The play bot's transcript in a run's output: its lines "t=<seconds of play>s ...".
std::vector<std::string> Transcript(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("t=", 0) == 0) lines.push_back(line);
  return lines;
}

class DisplayReplay : public ::testing::Test {
 protected:
  // The store and the analytics file of a run are named after it.
  std::string StoreArgs(const std::string& run) const {
    return " --prefs " + dir_.In(run + ".sqlite3") + " --analytics " + dir_.In(run + ".jsonl");
  }
  // The same store rows and analytics events after both runs, and some of each.
  void ExpectSameGame(const std::string& recorded, const std::string& replayed) const {
    const auto rows = Rows(dir_.path() / (recorded + ".sqlite3"));
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(Rows(dir_.path() / (replayed + ".sqlite3")), rows);
    const std::string events = EventsWithoutTimestamps(dir_.path() / (recorded + ".jsonl"));
    EXPECT_NE(events.find("\"level_start\""), std::string::npos) << events;
    EXPECT_EQ(EventsWithoutTimestamps(dir_.path() / (replayed + ".jsonl")), events);
  }
  ScratchDir dir_{"brightfold-window-replay"};
};

TEST_F(DisplayReplay, AHeadlessBotRunPlaysTheSameInTheWindow) {
  REQUIRE_DISPLAY();
  const ProgramRun recorded =
      RunProgram("--headless --seconds 20 --seed 11 --record " + dir_.In("run.json") + StoreArgs("headless"));
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const ProgramRun replayed =
      RunProgram("--replay " + dir_.In("run.json") + StoreArgs("window"), kGlThreads + WindowProgram());
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("the replay ended after 1200 frames"), std::string::npos) << replayed.output;
  ExpectSameGame("headless", "window");
}

TEST_F(DisplayReplay, AWindowRunPlaysTheSameHeadless) {
  REQUIRE_DISPLAY();
  // The bot plays in the window until its first progress line (10 s of play), when the window is
  // closed; the recording is written then.
  const ProgramRun recorded = RunWindowUntil(
      {"--record", dir_.In("run.json"), "--autoplay", "--seed", "5", "--prefs", dir_.In("window.sqlite3"),
       "--analytics", dir_.In("window.jsonl")},
      " s in, ");
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const ProgramRun replayed = RunProgram("--headless --replay " + dir_.In("run.json") + StoreArgs("headless"));
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  ExpectSameGame("window", "headless");
  // The bot watching the replay sees what it did in the window at the same times of play: its
  // purchases and progress lines to the hundredth of a second.
  EXPECT_EQ(Transcript(replayed.output), Transcript(recorded.output));
}

}  // namespace
