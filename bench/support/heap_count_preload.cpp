// A preload library that counts every heap allocation of a process: malloc,
// calloc, realloc and the aligned forms (operator new and every C library
// allocate through them). `varnok sim` finds the count by name and reports
// its allocations per step:
//   LD_PRELOAD=build/release/bench/libvarnok_heapcount.so varnok sim scenes/battle
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<uint64_t> g_count{0};
inline void Count() { g_count.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {

__attribute__((visibility("default"))) uint64_t varnok_heap_allocation_count() {
  return g_count.load(std::memory_order_relaxed);
}

__attribute__((visibility("default"))) void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
// Growing or moving a block is an allocation; shrinking to 0 frees.
__attribute__((visibility("default"))) void* realloc(void* p, size_t size) {
  if (size != 0) Count();
  return __libc_realloc(p, size);
}
__attribute__((visibility("default"))) void free(void* p) { __libc_free(p); }
__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* p = __libc_memalign(alignment, size);
  if (!p && size != 0) return ENOMEM;
  *out = p;
  return 0;
}
__attribute__((visibility("default"))) void* valloc(size_t size) {
  Count();
  return __libc_memalign(4096, size);
}

}  // extern "C"
