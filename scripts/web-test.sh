#!/usr/bin/env bash
# The web stage of ./test: builds the web preset (build/web: site/ and single/apogee.html), prints
# the size report (scripts/web-size.sh, never fails on the budget) and runs the browser tests
# (web/tests: node's test runner, playwright-core from web/package-lock.json, Debian's Chromium
# headless with SwiftShader WebGL 2). Installs the npm packages with `npm ci` when they are
# missing; the Debian packages (emscripten, brotli, chromium, nodejs, npm, fonttools) come from
# scripts/setup-deps.sh. Screenshots and timings go to build/web-test-output/. Node.js 18 (Debian
# 12's) or newer.
#
#   scripts/web-test.sh                      build, size report, browser tests
#   scripts/web-test.sh --build-only         build and size report only
#   scripts/web-test.sh -- <node args>       e.g. -- --test-name-pattern=drag
#
# Environment: APOGEE_WEB_BUILD=<folder> builds there (same settings as the web preset) instead
# of build/web, so a second checkout or a developer's own build never touches the preset's;
# APOGEE_WEB_TEST_OUTPUT=<folder> for the screenshots and timings; APOGEE_CHROMIUM=<binary>.
# With APOGEE_COUNTS=<file> (./test sets it) the line "browser <passed> <failed>" is added to it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$APOGEE_ROOT"

build_only=0 node_args=()
while (( $# )); do
    case "$1" in
        --build-only) build_only=1 ;;
        --) shift; node_args=("$@"); break ;;
        -h|--help) apogee_usage "$0"; exit 0 ;;
        *) die "unknown option: $1 (see scripts/web-test.sh --help)" ;;
    esac
    shift
done

preset=web
jobs=$(apogee_jobs)
command -v emcc >/dev/null 2>&1 || die "emcc not found: install Debian's emscripten (scripts/setup-deps.sh)"

if [[ -z "${APOGEE_WEB_BUILD:-}" ]]; then
    build_dir=build/$preset
    apogee_lock_build "$preset"
    apogee_configure "$preset" || exit 1
    say "Building the web game (cmake --build --preset $preset, $jobs jobs)"
    cmake --build --preset "$preset" -j "$jobs" || die "the web build failed (compiler output above)"
else
    build_dir=$APOGEE_WEB_BUILD
    say "Configuring the web game in $build_dir (the web preset's settings)"
    mkdir -p "$build_dir"
    cmake -S . -B "$build_dir" -G Ninja --toolchain cmake/emscripten-toolchain.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DAPOGEE_TESTS=OFF >"$build_dir/.configure.log" 2>&1 || {
        cat "$build_dir/.configure.log" >&2
        die "configuring $build_dir failed (log above)"
    }
    say "Building the web game (cmake --build $build_dir, $jobs jobs)"
    cmake --build "$build_dir" -j "$jobs" || die "the web build failed (compiler output above)"
    export APOGEE_WEB_BUILD=$build_dir
fi
scripts/web-size.sh "$build_dir"
(( build_only )) && exit 0

command -v node >/dev/null 2>&1 || die "node not found: install Debian's nodejs and npm (scripts/setup-deps.sh)"
node_major=$(node -p 'process.versions.node.split(".")[0]')
(( node_major >= 18 )) || die "the browser tests need Node.js 18 or newer (playwright-core's minimum); this is $(node --version)"
# The playwright-core the lockfile pins, installed in web/node_modules.
npm_ready() {
    node -e '
        const want = require("./web/package-lock.json").packages["node_modules/playwright-core"].version;
        const have = require("./web/node_modules/playwright-core/package.json").version;
        process.exit(want === have ? 0 : 1);' 2>/dev/null
}
if ! npm_ready; then
    command -v npm >/dev/null 2>&1 || die "npm not found: install Debian's npm (scripts/setup-deps.sh)"
    say "Installing the browser tests' npm packages (npm ci in web/)"
    (cd web && npm ci --no-audit --no-fund --loglevel=error) || die "npm ci failed in web/"
fi

chromium=${APOGEE_CHROMIUM:-}
if [[ -z "$chromium" ]]; then
    for c in /usr/lib/chromium/chromium "$(command -v chromium 2>/dev/null || true)"; do
        if [[ -n "$c" && -x "$c" ]]; then chromium=$c; break; fi
    done
fi
[[ -n "$chromium" ]] || die "Chromium not found: install Debian's chromium (scripts/setup-deps.sh) or set APOGEE_CHROMIUM"
export APOGEE_CHROMIUM=$chromium

say "Browser tests (node --test web/tests, $("$chromium" --version 2>/dev/null | head -n 1))"
output=${APOGEE_WEB_TEST_OUTPUT:-build/web-test-output}
mkdir -p "$output"
rm -f "$output/timings.json"
# The spec report for the reader, and TAP into a file for the counts.
tap="$output/results.tap"
rm -f "$tap"
status=0
node --test --test-reporter=spec --test-reporter-destination=stdout --test-reporter=tap \
    --test-reporter-destination="$tap" "${node_args[@]}" web/tests/*.test.mjs || status=$?
if [[ -f "$tap" ]]; then
    passed=$(awk '/^# pass / { n = $3 } END { print n + 0 }' "$tap")
    failed=$(awk '/^# fail / { n = $3 } END { print n + 0 }' "$tap")
    note "browser tests: $passed passed, $failed failed"
    [[ -n "${APOGEE_COUNTS:-}" ]] && echo "browser $passed $failed" >>"$APOGEE_COUNTS"
fi
timings=$output/timings.json
if [[ -f "$timings" ]]; then
    say "Time to first frame (ms after navigation start; reported, never failed)"
    node -e 'const t = require(process.argv[1]); for (const [k, v] of Object.entries(t)) console.log(`    ${k.padEnd(28)} ${Math.round(v)}`);' "$PWD/$timings"
fi
exit $status
