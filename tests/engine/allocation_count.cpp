#include "tests/engine/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

// In a file of its own, so that no caller sees through the replacements.
namespace {
std::atomic<long> allocations{0};
}  // namespace

long AllocationCount() { return allocations; }

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
