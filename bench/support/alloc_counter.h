#pragma once
// Heap allocations counted by the replaced global operator new of every benchmark program.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();

// While on, every counted allocation writes its size and call stack to stderr (resolve the
// addresses with addr2line). Benchmarks turn it on around their measured loop when
// AllocationTraceRequested(), i.e. the environment sets BENCH_TRACE_ALLOCS=1.
void TraceAllocations(bool on);
bool AllocationTraceRequested();
}  // namespace bench
