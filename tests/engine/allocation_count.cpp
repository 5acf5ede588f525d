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
// Every form that the replaced delete may free, so that none of them comes
// from another allocator: the sanitizers supply their own forms of new (the
// no-throw one std::stable_sort's buffer takes, say) and report a block of
// theirs handed to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
