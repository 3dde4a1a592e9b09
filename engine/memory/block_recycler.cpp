/*
 * Maps a request size to a class and pops or pushes blocks on that class's linked list, with one
 * mutex shared by all classes. Both public pairs run through Take and Give; they differ in whether
 * the class is worked out again from the size or read from a header. A block must therefore go
 * back through the pair it came from.
 */
#include "engine/memory/block_recycler.h"

#include <array>
#include <mutex>

// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define RECYCLER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECYCLER_ASAN 1
#endif
#endif
#if defined(RECYCLER_ASAN)
#include <sanitizer/asan_interface.h>
// The link to the next free block stays readable: the leak checker ignores pointers found in
// poisoned memory, and would report every block of a list but the first.
#define RECYCLER_POISON(p, n) ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(p) + sizeof(FreeBlock), (n) - sizeof(FreeBlock))
#define RECYCLER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RECYCLER_POISON(p, n) ((void)(p), (void)(n))
#define RECYCLER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kFineLimit = 512;                      // 16-byte steps up to here
constexpr std::size_t kFineClasses = kFineLimit / kGranule;  // 32
constexpr std::size_t kCoarseClasses = 4;                    // 1, 2, 4, 8 KiB
constexpr std::size_t kClassCount = kFineClasses + kCoarseClasses;
constexpr std::size_t kNoClass = kClassCount;
constexpr std::size_t kHeader = 16;  // keeps tagged blocks 16-aligned
static_assert(BlockRecycler::kLargestClass == kFineLimit << kCoarseClasses);

// The link lives inside the released block itself, so the lists need no memory for nodes; the
// smallest class, 16 bytes, has room for it.
struct FreeBlock {
  FreeBlock* next;
};

// Sizes 1 to 16 give class 0, 17 gives 1, 512 gives 31, 513 gives 32 and 8193 gives kNoClass. Zero
// counts as 1, since the subtraction would otherwise wrap.
std::size_t ClassOf(std::size_t size) {
  if (size == 0) size = 1;
  if (size <= kFineLimit) return (size + kGranule - 1) / kGranule - 1;
  std::size_t c = kFineClasses;
  for (std::size_t limit = kFineLimit * 2; limit <= BlockRecycler::kLargestClass; limit *= 2, ++c)
    if (size <= limit) return c;
  return kNoClass;
}

// Must stay the inverse of ClassOf: class 32 is 512 << 1 = 1024 bytes. kNoClass has no size and
// must not be passed.
std::size_t ClassSize(std::size_t c) {
  return c < kFineClasses ? (c + 1) * kGranule : kFineLimit << (c - kFineClasses + 1);
}

struct Lists {
  std::mutex mutex;
  std::array<FreeBlock*, kClassCount> head{};
  std::array<std::size_t, kClassCount> retained{};
  BlockRecycler::Stats stats;
};

// Never destroyed: blocks may be released by objects that outlive static destruction.
Lists& TheLists() {
  static Lists* lists = new Lists();
  return *lists;
}

void* Fresh(std::size_t bytes) { return ::operator new(bytes, std::align_val_t{kGranule}); }
void Free(void* block) noexcept { ::operator delete(block, std::align_val_t{kGranule}); }

// A block of class `c`, or of exactly `size` bytes when it is above every class.
void* Take(std::size_t c, std::size_t size) {
  if (c == kNoClass) return Fresh(size);
  Lists& lists = TheLists();
  const std::size_t bytes = ClassSize(c);
  {
    // The lock ends before Fresh is called, so a slow system allocation does not hold up other
    // threads.
    std::lock_guard lock(lists.mutex);
    if (FreeBlock* b = lists.head[c]) {
      RECYCLER_UNPOISON(b, bytes);
      lists.head[c] = b->next;
      lists.retained[c] -= bytes;
      ++lists.stats.reused;
      return b;
    }
    ++lists.stats.fresh;
  }
  return Fresh(bytes);
}

void Give(void* block, std::size_t c) noexcept {
  if (c != kNoClass) {
    Lists& lists = TheLists();
    const std::size_t bytes = ClassSize(c);
    std::lock_guard lock(lists.mutex);
    // The limit is in bytes, so the largest class keeps up to 128 blocks and the smallest 65536.
    if (lists.retained[c] + bytes <= BlockRecycler::kRetainedBytesPerClass) {
      auto* b = static_cast<FreeBlock*>(block);
      b->next = lists.head[c];
      lists.head[c] = b;
      lists.retained[c] += bytes;
      RECYCLER_POISON(b, bytes);
      return;
    }
  }
  Free(block);
}

}  // namespace

void* BlockRecycler::Allocate(std::size_t size) { return Take(ClassOf(size), size); }

void BlockRecycler::Release(void* block, std::size_t size) noexcept {
  if (block) Give(block, ClassOf(size));
}

void* BlockRecycler::AllocateTagged(std::size_t size) {
  // Without this check a huge size plus the header would wrap to a small total and return too
  // little memory.
  if (size > static_cast<std::size_t>(-1) - kHeader) throw std::bad_alloc();
  const std::size_t total = size + kHeader;
  // The header counts towards the class: 500 bytes become 516 and take a 1 KiB block.
  const std::size_t c = ClassOf(total);
  auto* raw = static_cast<unsigned char*>(Take(c, total));
  *reinterpret_cast<std::size_t*>(raw) = c;
  return raw + kHeader;
}

void BlockRecycler::ReleaseTagged(void* block) noexcept {
  if (!block) return;
  auto* raw = static_cast<unsigned char*>(block) - kHeader;
  Give(raw, *reinterpret_cast<std::size_t*>(raw));
}

BlockRecycler::Stats BlockRecycler::GetStats() {
  Lists& lists = TheLists();
  std::lock_guard lock(lists.mutex);
  // The shared retainedBytes stays 0; the total is summed into this copy under the lock.
  Stats stats = lists.stats;
  for (std::size_t bytes : lists.retained) stats.retainedBytes += bytes;
  return stats;
}

}  // namespace engine
