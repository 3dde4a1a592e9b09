/*
 * Replaces the global operator new and delete so that a program can count its heap allocations
 * and, on request, print the call stack of each. Every new here adds one to a process-wide atomic
 * counter and passes through the tracer before asking the C allocator for memory. The counter is
 * never reset, so callers read it before and after a piece of work and subtract.
 */
#include "support/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_trace{false};
// Per thread, so one thread busy writing a trace does not silence allocations made by another.
thread_local bool t_tracing = false;

// Writes the caller's stack to stderr. Neither snprintf into a local buffer nor
// backtrace_symbols_fd calls operator new; the re-entry flag keeps the unwinder's own first
// allocation from being traced.
void TraceAllocation(std::size_t size) {
  if (!g_trace.load(std::memory_order_relaxed) || t_tracing) return;
  t_tracing = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  char header[64];
  const int len = std::snprintf(header, sizeof header, "--- allocation of %zu\n", size);
  if (len > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(len));
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  t_tracing = false;
}
}  // namespace

namespace bench {
std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void TraceAllocations(bool on) {
  if (on) {
    // The first backtrace loads the unwinder, which allocates; do it before tracing starts.
    void* frame[1];
    backtrace(frame, 1);
  }
  g_trace.store(on, std::memory_order_relaxed);
}

bool AllocationTraceRequested() {
  const char* value = std::getenv("BENCH_TRACE_ALLOCS");
  // Unset, empty or starting with 0 means off: "1" turns tracing on, "0" and "01" do not.
  return value && *value && *value != '0';
}
}  // namespace bench

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation(size);
  // malloc(0) may return null, which would look like failure here, so a zero-size request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting; counting here too would record each
// array twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation(size);
  std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc is given a size rounded up to a multiple of the alignment: 40 bytes at alignment
  // 32 become (40 + 31) / 32 * 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
