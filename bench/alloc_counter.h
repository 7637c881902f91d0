#pragma once
// The one global operator new hook for every benchmark in this executable (alloc_counter.cpp);
// main() is in main.cpp, so benchmark files only register cases.
// Benchmarks report heap allocations per iteration with:
//   const uint64_t before = AllocCount();  ...  state.counters["allocs"] = double(AllocCount() - before) / n;

#include <cstdint>

namespace apogee::bench {
uint64_t AllocCount();
}  // namespace apogee::bench
