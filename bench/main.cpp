// The benchmark executable's entry point; benchmark files only register cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
