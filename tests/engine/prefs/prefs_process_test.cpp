// Stores shared with, or abandoned by, other processes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "prefs_test_util.h"
#include "support/child_process.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::PrefsError;
using engine::PrefsStore;

void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(90);
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// Reads what is available on `fd` into `out`; returns false at end of file.
bool ReadSome(int fd, std::string& out) {
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) out.append(buf, static_cast<size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

std::string ReadToEnd(int fd) {
  std::string out;
  while (ReadSome(fd, out)) {
  }
  return out;
}

int WaitExitCode(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the store in a child process; returns its exit code and the error text it reports.
std::pair<int, std::string> OpenInChild(const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, "pipe failed"};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    try {
      PrefsStore store(path);
      const std::string value = std::to_string(store.GetInt("k", -1));
      WriteAll(fds[1], value.data(), value.size());
      _exit(0);
    } catch (const PrefsError& e) {
      WriteAll(fds[1], e.what(), std::strlen(e.what()));
      _exit(3);
    } catch (...) {
      _exit(4);
    }
  }
  close(fds[1]);
  std::string text = ReadToEnd(fds[0]);
  close(fds[0]);
  return {WaitExitCode(pid), text};
}

TEST(PrefsProcess, SecondProcessIsRefusedWithAClearMessageUntilTheFirstCloses) {
  if (!test_process::CanFork()) GTEST_SKIP() << "this platform starts no child processes";
  prefs_test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  PrefsStore store(path);
  ASSERT_TRUE(store.SetInt("k", 41));

  const auto [code, message] = OpenInChild(path);
  EXPECT_EQ(code, 3) << message;
  EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
  EXPECT_NE(message.find("in use by another Brightfold process"), std::string::npos) << message;

  // The refused opener changed nothing.
  EXPECT_EQ(store.GetInt("k"), 41);
  ASSERT_TRUE(store.SetInt("k", 42));
  store.Close();

  const auto [codeAfter, valueAfter] = OpenInChild(path);
  EXPECT_EQ(codeAfter, 0) << valueAfter;
  EXPECT_EQ(valueAfter, "42");
}

// CPU time a process has used so far; nullopt once it cannot be read (the process has ended).
std::optional<std::chrono::nanoseconds> CpuTime(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return std::nullopt;
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// {"list":["0","1",...]} with (counter % 300) + 1 entries: grows with every write, bounded in size.
std::string ListText(int counter) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i <= counter % 300; ++i) list.push_back(std::to_string(i));
  return nlohmann::json{{"list", list}}.dump();
}

// Child: continues the counter from the store, writes counter then list, and reports each
// counter value over the pipe once both writes have returned. Runs until killed.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
  try {
    PrefsStore store(path);
    for (int i = store.GetInt("counter", -1) + 1;; ++i) {
      if (!store.SetInt("counter", i)) _exit(2);
      if (!store.SetString("list", ListText(i))) _exit(2);
      WriteAll(reportFd, &i, sizeof i);
    }
  } catch (...) {
    _exit(1);
  }
}

TEST(PrefsProcess, WritesSurviveTheWriterBeingKilledAtRandomMoments) {
  if (!test_process::CanFork()) GTEST_SKIP() << "this platform starts no child processes";
  prefs_test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMs(5, 60);
  int known = -1;  // counter value confirmed so far (-1: never written)
  std::string knownList;  // list stored after the previous round ("" while absent)
  int roundsWithProgress = 0;

  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(path, fds[1]);
    }
    close(fds[1]);

    // Collect reports until the writer has run for a random amount of CPU time, then kill it
    // without warning. Counted in the writer's own running time, the moment falls at the same
    // point of its work however busy the machine is: on a loaded machine a wall-clock moment can
    // come before a starved writer has even opened the store, round after round. A writer that
    // stops running altogether is killed after a long wall-clock wait instead.
    std::string reports;
    clockid_t writerClock{};
    const int clockError = clock_getcpuclockid(pid, &writerClock);
    const bool haveClock = clockError == 0;
    const std::chrono::nanoseconds budget = std::chrono::milliseconds(delayMs(rng));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (haveClock && std::chrono::steady_clock::now() < giveUp) {
      const std::optional<std::chrono::nanoseconds> ran = CpuTime(writerClock);
      if (!ran || *ran >= budget) break;
      pollfd pfd{fds[0], POLLIN, 0};
      if (poll(&pfd, 1, 1) > 0 && !ReadSome(fds[0], reports)) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer stopped by itself with exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    reports += ReadToEnd(fds[0]);
    close(fds[0]);
    ASSERT_TRUE(haveClock) << "cannot read the writer's CPU clock: " << std::strerror(clockError);

    const size_t count = reports.size() / sizeof(int);
    int lastReported = known;
    if (count > 0) {
      std::memcpy(&lastReported, reports.data() + (count - 1) * sizeof(int), sizeof(int));
      ++roundsWithProgress;
    }

    Log::Clear();
    PrefsStore store(path);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << "round " << round << ": store was not readable";
    const int counter = store.GetInt("counter", -1);
    // The last reported write is stored; the one after it may have returned before the kill.
    EXPECT_TRUE(counter == lastReported || counter == lastReported + 1)
        << "round " << round << ": stored " << counter << ", last reported " << lastReported;
    // The list is written after the counter: it belongs to this counter or the one before, or,
    // when this round's writer was killed before its first list write returned, it is still the
    // list the previous round left (possibly two counters behind, or absent).
    if (!store.Contains("list")) {
      EXPECT_TRUE(knownList.empty()) << "round " << round << ": the stored list disappeared";
      EXPECT_TRUE(counter <= 0 || counter - known <= 1) << "round " << round << ": counter " << counter;
    } else {
      const std::string list = store.GetString("list");
      nlohmann::json parsed;
      ASSERT_NO_THROW(parsed = nlohmann::json::parse(list)) << "round " << round << ": " << list.substr(0, 100);
      EXPECT_TRUE(list == ListText(counter) || list == ListText(counter - 1) ||
                  (!knownList.empty() && list == knownList && counter - known <= 1))
          << "round " << round << ": counter " << counter << ", list of " << parsed["list"].size();
      knownList = list;
    }
    known = counter;
    store.Close();
  }
  EXPECT_GT(roundsWithProgress, 0) << "the writer never completed a write";
}

}  // namespace
