#pragma once
// Heap allocations counted by the replaced global operator new of every benchmark program.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}
