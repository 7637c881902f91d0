#!/usr/bin/env bash
# Benchmarks: configure the release preset, build apogee_bench (Google Benchmark, bench/) and run
# it. Arguments go to the benchmark binary, e.g.
#   scripts/bench.sh --benchmark_filter=Frame --benchmark_repetitions=5
# Never part of the pass/fail test run. Same as ./test --bench.
#
#   scripts/bench.sh peers [--rounds N] [--only frame,native,fps1,fps2,cold,reload,size]
# builds the release programs, the web build and the references of bench/peers/, then measures
# the game against each reference in turn on pinned cores (bench/peers/peers.mjs): one line per
# figure with both medians, their ratio and "goal met" or "goal missed". Exits 0 when it could
# measure, whatever the verdicts. APOGEE_BENCH_CPUS (default 8-11) chooses the cores.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$APOGEE_ROOT"

if [[ "${1:-}" == peers ]]; then
    shift
    jobs=$(apogee_jobs)
    cpus=${APOGEE_BENCH_CPUS:-8-11}
    apogee_lock_build release
    apogee_configure release
    say "Building the game, its benchmarks and the references (release, $jobs jobs)"
    cmake --build --preset release -j "$jobs" --target apogee_bench apogee_native peer_bare_gles peer_bare_sdl_window ||
        die "the release build failed (output above)"
    command -v emcc >/dev/null 2>&1 || die "emcc not found: install Debian's emscripten (scripts/setup-deps.sh)"
    apogee_lock_build web
    apogee_configure web
    say "Building the web game (web preset, $jobs jobs)"
    cmake --build --preset web -j "$jobs" || die "the web build failed (output above)"
    if [[ ! -d web/node_modules/three || ! -d web/node_modules/esbuild ]]; then
        say "Installing the pinned npm packages (npm ci in web/)"
        (cd web && npm ci --no-audit --no-fund) || die "npm ci failed"
    fi
    say "Measuring against the references on CPUs $cpus"
    taskset -c "$cpus" node bench/peers/peers.mjs --release build/release --web build/web --out build/peers "$@"
    exit $?
fi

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
