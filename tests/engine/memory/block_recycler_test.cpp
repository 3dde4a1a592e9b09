/*
 * Tests a size-classed block allocator from outside, by pointer identity and by its counters: a
 * released block should come back for the next request that rounds to the same class, whether or
 * not the caller passes the size on release. The functions are static and work on shared free
 * lists, so blocks left by one test may serve another. Counters are therefore compared as
 * differences, not as absolute values.
 */
#include "engine/memory/block_recycler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

bool Aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// A match needs the latest released block of a class to be handed out first, since earlier rows
// may have left others on its list. 17 and 32 both take a 32-byte block, while 33 goes up to 48.
// Size 0 still gets a real block of the smallest class.
TEST(BlockRecycler, ReleasedBlockServesTheNextRequestOfItsClassOnly) {
  struct Case {
    std::size_t first, second;
    bool shared;
  };
  // 16-byte steps up to 512, then powers of two up to 8 KiB.
  const Case cases[] = {{1, 16, true},    {17, 32, true},     {32, 33, false},  {500, 512, true},
                        {513, 1024, true}, {1024, 1025, false}, {4097, 8192, true}, {0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    void* a = BlockRecycler::Allocate(c.first);
    ASSERT_TRUE(Aligned16(a));
    std::memset(a, 0xAB, c.first);
    BlockRecycler::Release(a, c.first);
    void* b = BlockRecycler::Allocate(c.second);
    ASSERT_TRUE(Aligned16(b));
    std::memset(b, 0xCD, c.second);  // the whole request is usable
    EXPECT_EQ(a == b, c.shared);
    BlockRecycler::Release(b, c.second);
  }
}

TEST(BlockRecycler, BlocksAboveTheLargestClassAreNotKept) {
  // One byte past the limit already bypasses the lists, and the header pushes the tagged request
  // further beyond it.
  const std::size_t big = BlockRecycler::kLargestClass + 1;
  const BlockRecycler::Stats before = BlockRecycler::GetStats();
  void* a = BlockRecycler::Allocate(big);
  std::memset(a, 1, big);
  BlockRecycler::Release(a, big);
  void* t = BlockRecycler::AllocateTagged(big);
  std::memset(t, 1, big);
  BlockRecycler::ReleaseTagged(t);
  const BlockRecycler::Stats after = BlockRecycler::GetStats();
  EXPECT_EQ(after.retainedBytes, before.retainedBytes);
  EXPECT_EQ(after.reused, before.reused);
}

TEST(BlockRecycler, TaggedBlocksComeBackWithoutTheirSize) {
  // The 16-byte header counts toward the class: 100 + 16 = 116 rounds up to 128.
  void* a = BlockRecycler::AllocateTagged(100);
  ASSERT_TRUE(Aligned16(a));
  std::memset(a, 0x5A, 100);
  BlockRecycler::ReleaseTagged(a);
  void* b = BlockRecycler::AllocateTagged(110);  // 126 bytes with the header: the same 128-byte class
  EXPECT_EQ(a, b);
  void* c = BlockRecycler::AllocateTagged(100);  // the list is empty again: a new block
  EXPECT_NE(b, c);
  BlockRecycler::ReleaseTagged(b);
  BlockRecycler::ReleaseTagged(c);
  BlockRecycler::ReleaseTagged(nullptr);
  BlockRecycler::Release(nullptr, 16);
}

TEST(BlockRecycler, KeepsAtMostTheRetainedBytesOfAClass) {
  // 4 KiB blocks: twice what one class may keep.
  const std::size_t size = 4096;
  const std::size_t count = 2 * BlockRecycler::kRetainedBytesPerClass / size;
  std::vector<void*> blocks;
  // All blocks are held at once, because releasing inside this loop would hand out the same block
  // over and over.
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(BlockRecycler::Allocate(size));
  // Read after the allocations: they outnumber what the class may keep, so its list is empty by
  // now and the difference counts this test's blocks alone.
  const std::size_t before = BlockRecycler::GetStats().retainedBytes;
  for (void* b : blocks) BlockRecycler::Release(b, size);
  const std::size_t kept = BlockRecycler::GetStats().retainedBytes - before;
  EXPECT_LE(kept, BlockRecycler::kRetainedBytesPerClass);
  EXPECT_GT(kept, 0u);
  // What was kept is handed out again.
  const std::uint64_t reusedBefore = BlockRecycler::GetStats().reused;
  for (std::size_t i = 0; i < count; ++i) blocks[i] = BlockRecycler::Allocate(size);
  EXPECT_EQ(BlockRecycler::GetStats().reused - reusedBefore, kept / size);
  for (void* b : blocks) BlockRecycler::Release(b, size);
}

TEST(BlockRecycler, ContainersAllocateThroughIt) {
  std::vector<int, RecyclingAllocator<int>> v;
  v.reserve(20);
  const int* first = v.data();
  v.assign(20, 7);
  // Swapping with a temporary frees the storage, where clear() would keep the capacity.
  std::vector<int, RecyclingAllocator<int>>().swap(v);  // releases the 80-byte block
  std::vector<int, RecyclingAllocator<int>> w;
  w.reserve(20);
  EXPECT_EQ(w.data(), first);
}

#if defined(__SANITIZE_ADDRESS__)
// A block waiting on a free list is poisoned, so a use after release is still reported.
TEST(BlockRecycler, ReleasedBlocksArePoisonedUnderAddressSanitizer) {
  void* a = BlockRecycler::Allocate(64);
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(a) + 8));
  BlockRecycler::Release(a, 64);
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(a) + 8));
  void* b = BlockRecycler::Allocate(64);
  // The check after this one means something only for the same block, so a mismatch stops the
  // test.
  ASSERT_EQ(a, b);
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(b) + 8));
  BlockRecycler::Release(b, 64);
}
#endif

}  // namespace
}  // namespace engine
