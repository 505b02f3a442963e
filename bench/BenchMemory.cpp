#include "bench/BenchMemory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Every replaceable form of operator new and delete is replaced, so that a block always goes back through the
// counter that handed it out: the library's nothrow new (a pending error) or an aligned new left to the
// runtime's own operators would be freed here with free(), which the sanitizers report as a mismatch and
// which would take from the count what it never added.
namespace {

std::atomic<int64_t> live{0};
std::atomic<int64_t> peak{0};
std::atomic<int64_t> base{0};

// A block of at least `bytes` (aligned to `alignment` when it is above malloc's own), counted; none when
// the heap has no room.
void* Take(std::size_t bytes, std::size_t alignment = 0) noexcept {
  if (bytes == 0) bytes = 1;
  void* block = nullptr;
  if (alignment > alignof(std::max_align_t)) {
    if (posix_memalign(&block, alignment, bytes) != 0) block = nullptr;
  } else {
    block = std::malloc(bytes);
  }
  if (!block) return nullptr;
  const int64_t now = live += static_cast<int64_t>(malloc_usable_size(block));
  int64_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return block;
}

void* TakeOrThrow(std::size_t bytes, std::size_t alignment = 0) {
  void* block = Take(bytes, alignment);
  if (!block) throw std::bad_alloc();
  return block;
}

void Give(void* block) noexcept {
  if (!block) return;
  live -= static_cast<int64_t>(malloc_usable_size(block));
  std::free(block);
}

std::size_t Alignment(std::align_val_t alignment) {
  return static_cast<std::size_t>(alignment);
}

}  // namespace

void* operator new(std::size_t bytes) {
  return TakeOrThrow(bytes);
}
void* operator new[](std::size_t bytes) {
  return TakeOrThrow(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return Take(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return Take(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return TakeOrThrow(bytes, Alignment(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return TakeOrThrow(bytes, Alignment(alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Take(bytes, Alignment(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Take(bytes, Alignment(alignment));
}

void operator delete(void* block) noexcept {
  Give(block);
}
void operator delete[](void* block) noexcept {
  Give(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Give(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Give(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Give(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Give(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  Give(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  Give(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  Give(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  Give(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Give(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Give(block);
}

namespace kivbench {

void ResetPeakHeap() {
  base = live.load();
  peak = base.load();
}

int64_t PeakHeapAboveReset() {
  return std::max<int64_t>(peak.load() - base.load(), 0);
}

}  // namespace kivbench
