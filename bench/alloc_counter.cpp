/*
 * Replaces the global allocation operators so that plain new adds one to a relaxed atomic counter,
 * which AllocCount reads; the array form forwards to the single-object form and so counts once.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocs{0};
}

namespace apogee::bench {
uint64_t AllocCount() { return g_allocs.load(std::memory_order_relaxed); }
}  // namespace apogee::bench

void* operator new(std::size_t size) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as failure here, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
