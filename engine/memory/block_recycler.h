#pragma once
// Small heap blocks kept for reuse. Objects that come and go all the time — routine frames, the
// physics world's collider and body records, Bullet's shapes, bodies and tree nodes — take their
// memory from here, so once a game has warmed up, switching pooled objects on and off and starting
// routines no longer reaches the system allocator.
//
// Sizes are grouped in classes (multiples of 16 bytes up to 512, then powers of two up to 8 KiB);
// a released block goes onto its class's free list, and the next request of that class takes it
// back. Fresh blocks come from the global operator new, so allocation counters still see growth.
// Each class keeps at most kRetainedBytesPerClass on its list; blocks beyond that, and requests
// above the largest class, go straight back to (or come straight from) operator new/delete.
// Thread-safe. Under AddressSanitizer a block on a free list is poisoned past its first 8 bytes
// (the list's link), so a use after release is still reported.
#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class BlockRecycler {
 public:
  static constexpr std::size_t kLargestClass = 8192;
  static constexpr std::size_t kRetainedBytesPerClass = 1u << 20;

  // Sized pair: Release must be given the size that was asked of Allocate. Blocks are aligned
  // to 16 bytes.
  [[nodiscard]] static void* Allocate(std::size_t size);
  static void Release(void* block, std::size_t size) noexcept;

  // Unsized pair, for callers that free without knowing the size (Bullet's allocator hooks): a
  // 16-byte header in front of the block records its class.
  [[nodiscard]] static void* AllocateTagged(std::size_t size);
  static void ReleaseTagged(void* block) noexcept;

  struct Stats {
    std::uint64_t fresh = 0;          // blocks taken from operator new
    std::uint64_t reused = 0;         // requests served from a free list
    std::size_t retainedBytes = 0;    // bytes on free lists now
  };
  [[nodiscard]] static Stats GetStats();
};

// Class-level operator new/delete for types whose instances are made and freed often.
#define ENGINE_RECYCLED_ALLOCATION()                                                                 \
  static void* operator new(std::size_t size) { return ::engine::BlockRecycler::Allocate(size); } \
  static void operator delete(void* block, std::size_t size) noexcept {                           \
    ::engine::BlockRecycler::Release(block, size);                                                \
  }

// A standard allocator over the recycler, for containers inside recycled records.
template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
  [[nodiscard]] T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(BlockRecycler::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { BlockRecycler::Release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
