#!/usr/bin/env bash
# Benchmarks: configure the release preset, build apogee_bench (Google Benchmark, bench/) and run
# it. Arguments go to the benchmark binary, e.g.
#   scripts/bench.sh --benchmark_filter=Frame --benchmark_repetitions=5
# Never part of the pass/fail test run. Same as ./test --bench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$APOGEE_ROOT"

preset=release
dir=build/$preset
jobs=$(apogee_jobs)
apogee_ccache_env
apogee_lock_build "$preset"
apogee_configure "$preset"

if ! apogee_has_target "$dir" apogee_bench; then
    warn "no benchmark target yet: bench/ has no .cpp files, so $dir defines no apogee_bench"
    exit 0
fi

say "Building apogee_bench (release, $jobs jobs)"
cmake --build --preset "$preset" -j "$jobs" --target apogee_bench || die "apogee_bench failed to build (output above)"

bin=$(apogee_find_binary "$dir" apogee_bench bench/apogee_bench)
[[ -n "$bin" ]] || die "apogee_bench was built but is not in $dir"
say "Running $bin $*"
note "(a '***WARNING*** Library was built as DEBUG' line is about Debian's libbenchmark itself; our code is -O3 -DNDEBUG)"
"$bin" "$@"
