#include "bench/BenchMemory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> live{0};
std::atomic<int64_t> peak{0};
std::atomic<int64_t> base{0};

void* Take(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) throw std::bad_alloc();
  const int64_t now = live += static_cast<int64_t>(malloc_usable_size(block));
  int64_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return block;
}

void Give(void* block) noexcept {
  if (!block) return;
  live -= static_cast<int64_t>(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t bytes) {
  return Take(bytes);
}
void* operator new[](std::size_t bytes) {
  return Take(bytes);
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

namespace kivbench {

void ResetPeakHeap() {
  base = live.load();
  peak = base.load();
}

int64_t PeakHeapAboveReset() {
  return std::max<int64_t>(peak.load() - base.load(), 0);
}

}  // namespace kivbench
