#!/usr/bin/env bash
# The libFuzzer targets in fuzz/ (clang, address + undefined-behaviour sanitizers, preset fuzz).
#
#   scripts/fuzz.sh TARGET SECONDS [-- <libFuzzer flags>]   fuzz one target for a while
#   scripts/fuzz.sh --smoke [SECONDS]                         every target briefly (3 s each)
#   scripts/fuzz.sh --list                                    the targets and their seed folders
#
# TARGET is the name without "fuzz_" (scene, prefab, level, settings_file, analytics_queue,
# web_settings, touch). A long run keeps what it learns in build/fuzz-corpus/TARGET/ (later runs go
# on from there) and reads the seeds from the folders --list shows; every input that crashes or
# breaks an oracle lands in build/fuzz-findings/TARGET/ and the run exits 1. A smoke starts from
# the seeds alone and fails on any finding. Environment: APOGEE_FUZZ_BUILD (build folder, default
# build/fuzz), APOGEE_FUZZ_WORKERS (parallel fuzzing processes for a long run, default 1),
# APOGEE_JOBS (compile jobs).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$APOGEE_ROOT"

dir=${APOGEE_FUZZ_BUILD:-build/fuzz}

# Seed folders of each target: the content it parses as the game ships it and as the tests make it.
seeds_of() {
    case "$1" in
        scene) echo assets/scenes tests/engine/fixtures/scenes tests/game/fixtures/scenes ;;
        prefab) echo assets/Prefabs assets/Items assets/Effect assets/UI assets/Environments tests/engine/fixtures/Items ;;
        level) echo assets/Levels ;;
        settings_file | analytics_queue | web_settings | touch) echo "fuzz/corpus/$1" ;;
        *) return 1 ;;
    esac
}
targets=(scene prefab level settings_file analytics_queue web_settings touch)

usage() {
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
}

# libFuzzer's own flags for every run: a slow input is a finding (the touch target plays whole
# runs), and so is one that takes 2 GiB.
common_flags=(-timeout=60 -rss_limit_mb=2048 -print_final_stats=1)

build() {
    if ! command -v clang++ >/dev/null; then die "the fuzz targets need clang++ (Debian package clang)"; fi
    say "Building the fuzz targets ($dir, preset fuzz)"
    mkdir -p "$(dirname "$dir")"
    cmake --preset fuzz -B "$dir" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; die "cmake --preset fuzz failed"; }
    cmake --build "$dir" -j "$(apogee_jobs)" --target apogee_fuzzers || die "the fuzz targets failed to build (output above)"
}

# Seed folders that exist (a fixture folder may move); at least one.
existing_seeds() {
    local out=() s
    for s in $(seeds_of "$1"); do [[ -d "$s" ]] && out+=("$s"); done
    (( ${#out[@]} )) || die "no seed folder of $1 exists ($(seeds_of "$1"))"
    echo "${out[@]}"
}

run_long() {
    local target=$1 seconds=$2; shift 2
    seeds_of "$target" >/dev/null || die "unknown target: $target (scripts/fuzz.sh --list)"
    [[ "$seconds" =~ ^[0-9]+$ ]] || die "SECONDS must be a whole number: $seconds"
    build
    local corpus=build/fuzz-corpus/$target findings=build/fuzz-findings/$target workers=${APOGEE_FUZZ_WORKERS:-1}
    mkdir -p "$corpus" "$findings"
    local flags=("${common_flags[@]}" -max_total_time="$seconds" -artifact_prefix="$findings/")
    # Fork mode: child processes share the corpus and report in this one output.
    if (( workers > 1 )); then flags+=(-fork="$workers"); fi
    say "Fuzzing $target for $seconds s ($workers worker(s)); corpus $corpus, findings in $findings/"
    # The first folder is where libFuzzer adds new inputs; the seed folders are only read.
    # shellcheck disable=SC2046
    if "$dir/fuzz/fuzz_$target" "${flags[@]}" "$@" "$corpus" $(existing_seeds "$target"); then
        ok "$target: no finding"
    else
        err "$target: finding(s) in $findings/ (reproduce: $dir/fuzz/fuzz_$target <file>)"
        return 1
    fi
}

run_smoke() {
    local seconds=${1:-3} failed=0 passed=0 target
    build
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for target in "${targets[@]}"; do
        mkdir -p "$scratch/$target"
        # shellcheck disable=SC2046
        if "$dir/fuzz/fuzz_$target" "${common_flags[@]}" -seed=1 -max_total_time="$seconds" \
            -artifact_prefix="$scratch/$target-" "$scratch/$target" $(existing_seeds "$target") \
            >"$scratch/$target.log" 2>&1; then
            passed=$((passed + 1))
            note "$(printf 'fuzz_%-16s %s' "$target" "$(grep -Eo '^stat::number_of_executed_units: [0-9]+' "$scratch/$target.log" | sed 's/.*: //') runs, no finding")"
        else
            failed=$((failed + 1))
            tail -n 60 "$scratch/$target.log" >&2
            mkdir -p "build/fuzz-findings/$target"
            cp "$scratch/$target"-* "build/fuzz-findings/$target/" 2>/dev/null || true
            err "fuzz_$target found a fault (input kept in build/fuzz-findings/$target/)"
        fi
    done
    # ./test's summary reads "<kind> <passed> <failed>" lines from this file.
    if [[ -n "${APOGEE_COUNTS:-}" ]]; then echo "fuzz $passed $failed" >>"$APOGEE_COUNTS"; fi
    (( failed == 0 ))
}

case "${1:-}" in
    --list) for t in "${targets[@]}"; do printf '%-16s %s\n' "$t" "$(seeds_of "$t")"; done ;;
    --smoke) run_smoke "${2:-3}" ;;
    -h | --help) usage ;;
    "") usage >&2; exit 2 ;;
    *)
        (( $# >= 2 )) || { usage >&2; exit 2; }
        target=$1 seconds=$2; shift 2
        [[ "${1:-}" == "--" ]] && shift
        run_long "$target" "$seconds" "$@"
        ;;
esac
