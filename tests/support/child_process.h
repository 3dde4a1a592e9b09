#pragma once
// Killing a forked child at a moment of its own running time, for tests of what a killed writer
// leaves behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace test_process {

// Whether this platform starts child processes (WebAssembly under node does not: fork fails).
inline bool CanFork() {
  static const bool can = [] {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
  }();
  return can;
}

// Whether an advisory lock on `path` held through one descriptor keeps a second one out, as it
// does between processes (WebAssembly's file systems grant every lock).
inline bool AdvisoryLocksExclude(const std::string& path) {
  const int a = open(path.c_str(), O_RDWR | O_CREAT, 0600), b = open(path.c_str(), O_RDWR);
  bool excludes = a >= 0 && b >= 0 && flock(a, LOCK_EX | LOCK_NB) == 0 && flock(b, LOCK_EX | LOCK_NB) != 0;
  if (a >= 0) close(a);
  if (b >= 0) close(b);
  unlink(path.c_str());
  return excludes;
}

// The processor time `clock` has counted; the largest value when it cannot be read.
inline std::chrono::nanoseconds CpuTimeOf(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return std::chrono::nanoseconds::max();
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// Lets the child `pid` run until it has used `budget` of processor time, then kills it (SIGKILL)
// and reaps it, its wait status into `status`. Counted in the child's own running time, the
// moment falls at the same point of its work however busy the machine is; a child that stops
// running is killed after 5 s of wall time instead.
inline void KillAfterCpuTime(pid_t pid, std::chrono::nanoseconds budget, int& status) {
  clockid_t clock{};
  ASSERT_EQ(clock_getcpuclockid(pid, &clock), 0);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (CpuTimeOf(clock) < budget && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(pid, SIGKILL);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
}

}  // namespace test_process
