# Shared helpers for ./test, ./play, .ci/run and scripts/*.sh. Source it; do not run it.
# shellcheck shell=bash

APOGEE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Colour only when writing to a terminal and not in CI.
if [[ -t 1 && -z "${CI:-}" && -z "${NO_COLOR:-}" ]]; then
    _c_bold=$'\e[1m' _c_red=$'\e[31m' _c_green=$'\e[32m' _c_yellow=$'\e[33m' _c_off=$'\e[0m'
else
    _c_bold='' _c_red='' _c_green='' _c_yellow='' _c_off=''
fi

say()  { printf '%s==> %s%s\n' "$_c_bold" "$*" "$_c_off"; }
note() { printf '    %s\n' "$*"; }
ok()   { printf '%s==> %s%s\n' "$_c_green" "$*" "$_c_off"; }
warn() { printf '%swarning: %s%s\n' "$_c_yellow" "$*" "$_c_off" >&2; }
err()  { printf '%serror: %s%s\n' "$_c_red" "$*" "$_c_off" >&2; }
die()  { err "$*"; exit 1; }

# Parallel jobs: APOGEE_JOBS if set, else one per core, capped so that each compiler gets about
# 1.5 GiB of the available memory (a test TU with gtest/gmock can take over 1 GiB).
apogee_jobs() {
    if [[ -n "${APOGEE_JOBS:-}" ]]; then echo "$APOGEE_JOBS"; return; fi
    local cores mem_kib by_mem
    cores=$(nproc 2>/dev/null || echo 2)
    mem_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
    by_mem=$(( mem_kib / (1536 * 1024) ))
    if (( by_mem >= 1 && by_mem < cores )); then cores=$by_mem; fi
    (( cores >= 1 )) || cores=1
    echo "$cores"
}

# ccache: the CMake project picks it up on its own when installed. The cache stays in ccache's
# default place, ~/.cache/ccache, so it survives `rm -rf build` and is shared by clones.
# Never set CCACHE_BASEDIR here: it makes ccache pass relative paths to the compiler, which
# turns __FILE__ relative, and tests that find their fixture files from __FILE__ then fail.
apogee_ccache_env() {
    :
}

# Hold an exclusive lock on one build folder for the rest of the script, so two runs of
# ./test or ./play in the same working tree never run ninja on the same folder at once.
apogee_lock_build() {
    local preset=$1
    command -v flock >/dev/null 2>&1 || return 0
    mkdir -p "$APOGEE_ROOT/build"
    local fd
    exec {fd}>"$APOGEE_ROOT/build/.lock-$preset"
    if ! flock -n "$fd"; then
        note "another build is using build/$preset; waiting for it to finish..."
        flock "$fd"
    fi
}

# Runs a build command ("$@"), its output shown and kept in the log file $1. Exits 1 when the
# build fails, 3 when it succeeded but a compiler or linker printed a warning: the code builds
# warning-free with GCC 12 and emscripten's clang, so a warning is a fault like a failed test.
# (An incremental build shows the warnings of what it recompiled; ccache replays them too.)
apogee_build_checked() {
    local log=$1 status warnings
    shift
    set +e
    "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    (( status == 0 )) || return 1
    warnings=$(grep -cE '(^|[: ])warning: ' "$log" || true)
    if (( warnings > 0 )); then
        err "the build printed $warnings warning line(s); every build must be warning-free:"
        grep -E '(^|[: ])warning: ' "$log" | head -n 20 >&2
        return 3
    fi
    return 0
}

# Configure a preset (cheap when already configured; it re-runs only what changed).
apogee_configure() {
    local preset=$1
    say "Configuring (cmake --preset $preset)"
    mkdir -p "$APOGEE_ROOT/build"
    # The home screen's debug button (src/screens/CMakeLists.txt): ./play exports ON; otherwise
    # the build type decides. Passed every time, so no earlier value lingers in the cache.
    cmake --preset "$preset" -DAPOGEE_DEBUG_BUTTON="${APOGEE_DEBUG_BUTTON:-AUTO}" \
        >"$APOGEE_ROOT/build/.configure-$preset.log" 2>&1 || {
        cat "$APOGEE_ROOT/build/.configure-$preset.log" >&2
        err "cmake --preset $preset failed (log above)"
        return 1
    }
    grep -iE '^CMake (Warning|Deprecation)' -A5 "$APOGEE_ROOT/build/.configure-$preset.log" || true
}

# True when the configured build folder defines the given target.
apogee_has_target() {
    local dir=$1 target=$2
    # The presets use Ninja; `ninja -t targets` reads the build files without rebuilding.
    # (Not grep -q: it would stop reading early, ninja would die of SIGPIPE, and pipefail would
    # turn a found target into a missing one.)
    local listing
    listing=$(ninja -C "$dir" -t targets all 2>/dev/null) || return 1
    grep -q "^${target}: " <<<"$listing"
}

# Seconds since the given start (from $SECONDS) as "1m23s".
apogee_elapsed() {
    local s=$(( SECONDS - $1 ))
    printf '%dm%02ds' $(( s / 60 )) $(( s % 60 ))
}

# Print the comment block at the top of a script (after the #! line) as its help text.
apogee_usage() {
    awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$1"
}

# Path of a built executable in a build folder: where CMake puts it for its source folder
# (the expected path, given first), else wherever it turned up.
apogee_find_binary() {
    local dir=$1 name=$2 expected=$3
    if [[ -x "$dir/$expected" ]]; then echo "$dir/$expected"; return; fi
    find "$dir" -type f -name "$name" -perm -u+x -not -path '*/CMakeFiles/*' 2>/dev/null | head -n 1 || true
}
