#!/usr/bin/env bash
# The web stage of ./test: builds the web preset (build/web: site/ and single/apogee.html), prints
# the size report (scripts/web-size.sh, never fails on the budget) and runs the browser tests
# (web/tests: node's test runner) on three browser engines, one after the other:
#   chromium  every web/tests/*.test.mjs; Debian's Chromium headless with SwiftShader WebGL 2,
#             driven by playwright-core
#   webkit    the engine-generic files (engines.test.mjs and any other that uses launchEngine);
#             WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver), under xvfb-run
#   firefox   the same files; Debian's firefox-esr over WebDriver BiDi (puppeteer-core), in a
#             window under xvfb-run (headless Firefox has no WebGL 2 here)
# Installs the npm packages with `npm ci` when they are missing; the Debian packages (emscripten,
# brotli, chromium, webkit2gtk-driver, firefox-esr, xvfb, nodejs, npm, fonttools) come from
# scripts/setup-deps.sh. Screenshots and timings go to build/web-test-output/. Node.js 18
# (Debian 12's) or newer.
#
#   scripts/web-test.sh                      build, size report, browser tests on every engine
#   scripts/web-test.sh --build-only         build and size report only
#   scripts/web-test.sh -- <node args>       e.g. -- --test-name-pattern=drag (each engine's run)
#
# Environment: APOGEE_WEB_BUILD=<folder> builds there (same settings as the web preset) instead
# of build/web, so a second checkout or a developer's own build never touches the preset's;
# APOGEE_WEB_TEST_OUTPUT=<folder> for the screenshots and timings; APOGEE_BROWSER_ENGINES="chromium
# webkit firefox" (the default) chooses the engines; APOGEE_CHROMIUM, APOGEE_FIREFOX,
# APOGEE_WEBKIT_DRIVER and APOGEE_MINIBROWSER other binaries. With APOGEE_COUNTS=<file> (./test
# sets it) the lines "browser-<engine> <passed> <failed>" and "browser <passed> <failed>" (all
# engines) are added to it.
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
    web_status=0
    apogee_build_checked build/.build-$preset.log cmake --build --preset "$preset" -j "$jobs" || web_status=$?
    (( web_status != 1 )) || die "the web build failed (compiler output above)"
    (( web_status == 0 )) || die "the web build printed warnings (listed above)"
else
    build_dir=$APOGEE_WEB_BUILD
    say "Configuring the web game in $build_dir (the web preset's settings)"
    mkdir -p "$build_dir"
    cmake -S . -B "$build_dir" -G Ninja --toolchain cmake/emscripten-toolchain.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DAPOGEE_TESTS=OFF -DAPOGEE_DEBUG_BUTTON="${APOGEE_DEBUG_BUTTON:-AUTO}" >"$build_dir/.configure.log" 2>&1 || {
        cat "$build_dir/.configure.log" >&2
        die "configuring $build_dir failed (log above)"
    }
    say "Building the web game (cmake --build $build_dir, $jobs jobs)"
    web_status=0
    apogee_build_checked "$build_dir/.build.log" cmake --build "$build_dir" -j "$jobs" || web_status=$?
    (( web_status != 1 )) || die "the web build failed (compiler output above)"
    (( web_status == 0 )) || die "the web build printed warnings (listed above)"
    export APOGEE_WEB_BUILD=$build_dir
fi
scripts/web-size.sh "$build_dir"
# The playable ads against their networks' rules (the browser tests fail on a broken rule).
for ad in "$build_dir"/apogee-ad*.html; do
    [[ -f "$ad" ]] || continue
    say "Playable ad: scripts/ad-check.sh $ad"
    scripts/ad-check.sh "$ad" || warn "$ad breaks an ad network's rule (lines above)"
done
(( build_only )) && exit 0

command -v node >/dev/null 2>&1 || die "node not found: install Debian's nodejs and npm (scripts/setup-deps.sh)"
node_major=$(node -p 'process.versions.node.split(".")[0]')
(( node_major >= 18 )) || die "the browser tests need Node.js 18 or newer (playwright-core's minimum); this is $(node --version)"
# The playwright-core and puppeteer-core the lockfile pins, installed in web/node_modules.
npm_ready() {
    node -e '
        const lock = require("./web/package-lock.json").packages;
        for (const name of ["playwright-core", "puppeteer-core"]) {
            const have = require(`./web/node_modules/${name}/package.json`).version;
            if (lock[`node_modules/${name}`].version !== have) process.exit(1);
        }' 2>/dev/null
}
if ! npm_ready; then
    command -v npm >/dev/null 2>&1 || die "npm not found: install Debian's npm (scripts/setup-deps.sh)"
    say "Installing the browser tests' npm packages (npm ci in web/)"
    # No package of the lockfile needs an install script; none may fetch a browser.
    (cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) || die "npm ci failed in web/"
fi

chromium=${APOGEE_CHROMIUM:-}
if [[ -z "$chromium" ]]; then
    for c in /usr/lib/chromium/chromium "$(command -v chromium 2>/dev/null || true)"; do
        if [[ -n "$c" && -x "$c" ]]; then chromium=$c; break; fi
    done
fi
[[ -n "$chromium" ]] || die "Chromium not found: install Debian's chromium (scripts/setup-deps.sh) or set APOGEE_CHROMIUM"
export APOGEE_CHROMIUM=$chromium

engines=(${APOGEE_BROWSER_ENGINES:-chromium webkit firefox})
for e in "${engines[@]}"; do
    case "$e" in chromium|webkit|firefox) ;; *) die "APOGEE_BROWSER_ENGINES: unknown engine '$e' (chromium, webkit, firefox)" ;; esac
done
# The files written against the engine-generic API run on every engine; the rest on Chromium.
generic_files=($(grep -l 'launchEngine' web/tests/*.test.mjs || true))
output=${APOGEE_WEB_TEST_OUTPUT:-build/web-test-output}
mkdir -p "$output"
rm -f "$output"/timings.json "$output"/first-frame-*.json "$output"/results*.tap
export APOGEE_WEB_TEST_OUTPUT=$output

status=0 total_passed=0 total_failed=0 engine_counts=()
for engine in "${engines[@]}"; do
    wrap=() files=("${generic_files[@]}") missing=""
    case "$engine" in
        chromium)
            files=(web/tests/*.test.mjs)
            version=$("$chromium" --version 2>/dev/null | head -n 1) ;;
        webkit)
            command -v WebKitWebDriver >/dev/null 2>&1 || [[ -n "${APOGEE_WEBKIT_DRIVER:-}" ]] ||
                missing="WebKitWebDriver not found: install Debian's webkit2gtk-driver (scripts/setup-deps.sh)"
            version="WebKitGTK $(dpkg-query -W -f='${Version}' libwebkit2gtk-4.1-0 2>/dev/null || echo '?')" ;;
        firefox)
            command -v firefox-esr >/dev/null 2>&1 || command -v firefox >/dev/null 2>&1 || [[ -n "${APOGEE_FIREFOX:-}" ]] ||
                missing="Firefox not found: install Debian's firefox-esr (scripts/setup-deps.sh)"
            version=$( (firefox-esr --version || firefox --version) 2>/dev/null | head -n 1) ;;
    esac
    if [[ "$engine" != chromium ]]; then
        command -v xvfb-run >/dev/null 2>&1 || missing="xvfb-run not found: install Debian's xvfb and xauth (scripts/setup-deps.sh)"
        wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    (( ${#files[@]} )) || missing="no browser test files for $engine in web/tests"
    if [[ -n "$missing" ]]; then
        # Counted as a failure, so a machine without the engine never passes for it.
        err "browser tests on $engine not run: $missing (or leave $engine out of APOGEE_BROWSER_ENGINES)"
        engine_counts+=("$engine 0 1")
        total_failed=$((total_failed + 1)) status=1
        [[ -n "${APOGEE_COUNTS:-}" ]] && echo "browser-$engine 0 1" >>"$APOGEE_COUNTS"
        continue
    fi
    say "Browser tests on $engine (node --test ${files[*]}; $version)"
    # The spec report for the reader, and TAP into a file for the counts.
    tap="$output/results-$engine.tap"
    start=$SECONDS
    APOGEE_ENGINE=$engine "${wrap[@]}" node --test --test-reporter=spec --test-reporter-destination=stdout \
        --test-reporter=tap --test-reporter-destination="$tap" "${node_args[@]}" "${files[@]}" || status=1
    passed=0 failed=0
    if [[ -f "$tap" ]]; then
        passed=$(awk '/^# pass / { n = $3 } END { print n + 0 }' "$tap")
        failed=$(awk '/^# fail / { n = $3 } END { print n + 0 }' "$tap")
    else
        failed=1  # the runner did not even start
        status=1
    fi
    note "browser tests on $engine: $passed passed, $failed failed ($(apogee_elapsed "$start"))"
    engine_counts+=("$engine $passed $failed")
    total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
    [[ -n "${APOGEE_COUNTS:-}" ]] && echo "browser-$engine $passed $failed" >>"$APOGEE_COUNTS"
done
[[ -n "${APOGEE_COUNTS:-}" ]] && echo "browser $total_passed $total_failed" >>"$APOGEE_COUNTS"

# Time to first frame per engine (the page's own performance.now() at its first frame), printed
# and added to the size report's JSON: the size and timing report of the web build.
say "Time to first frame (ms after navigation start; reported, never failed)"
node web/tests/lib/first-frame-report.mjs "$output" "$build_dir/size-report.json" || status=1
for c in "${engine_counts[@]}"; do
    read -r engine passed failed <<<"$c"
    note "$(printf 'browser tests, %-9s %4d passed, %d failed' "$engine:" "$passed" "$failed")"
done
exit $status
