// Memory of the methods, measured by counting every allocation made during one call. This
// executable replaces the global operator new, so it holds nothing else. Under AddressSanitizer,
// which owns operator new, the same counts come from the sanitizer's allocation hook.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "tuning/pi_methods.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> bytes{0};

void record(std::size_t size) {
  if (!counting.load(std::memory_order_relaxed)) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(size, std::memory_order_relaxed);
}

struct Usage {
  std::size_t allocations, bytes;
};

Usage usage_of(Tamsin::Method method, std::int64_t nmax) {
  allocations = 0;
  bytes = 0;
  counting = true;
  volatile double value = method(nmax);
  counting = false;
  (void)value;
  return {allocations.load(), bytes.load()};
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t size) { record(size); }
#else
// Out of line, so that GCC does not inline the pair into the tests' own new/delete pairs and
// mistake the malloc/free inside for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  record(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

namespace {

TEST(TamsinMemory, StoredTermsTakeEightBytesEachOtherMethodsNothing) {
  for (const std::int64_t nmax : {1000, 100000}) {
    const Usage stored = usage_of(Tamsin::pi_sum_listcomp, nmax);
    EXPECT_EQ(stored.allocations, 1u) << "nmax=" << nmax;
    EXPECT_EQ(stored.bytes, 8u * static_cast<std::size_t>(nmax)) << "nmax=" << nmax;
    EXPECT_EQ(usage_of(Tamsin::pi_for, nmax).allocations, 0u) << "for nmax=" << nmax;
    EXPECT_EQ(usage_of(Tamsin::pi_sum_generator, nmax).allocations, 0u)
        << "generator nmax=" << nmax;
  }
}

}  // namespace
