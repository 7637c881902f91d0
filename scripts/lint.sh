#!/usr/bin/env bash
# Lint: clang-format in check mode over src/ tests/ bench/ tools/, then cppcheck and clang-tidy
# over src/ (clang-tidy through scripts/tidy.py, which caches each file's findings). Formatting
# differences fail (exit 1); cppcheck and clang-tidy findings are reported but never fail.
#
#   scripts/lint.sh                 check (what ./test --lint runs)
#   scripts/lint.sh --report-only   report everything, always exit 0 (what CI runs)
#   scripts/lint.sh --fix           reformat the files in place with clang-format -i
#   scripts/lint.sh --diff          also print the formatting diffs
#   scripts/lint.sh --no-tidy       skip clang-tidy (the slow part)
#   scripts/lint.sh --deep          clang-tidy with the static analyzer too (clang-analyzer-*)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$APOGEE_ROOT"

report_only=0 fix=0 show_diff=0 tidy=1
for a in "$@"; do
    case "$a" in
        --report-only) report_only=1 ;;
        --fix) fix=1 ;;
        --diff) show_diff=1 ;;
        --no-tidy) tidy=0 ;;
        --deep) export APOGEE_TIDY_CHECKS="${APOGEE_TIDY_CHECKS:+$APOGEE_TIDY_CHECKS,}clang-analyzer-*" ;;
        -h|--help) apogee_usage "$0"; exit 0 ;;
        *) die "unknown option: $a (see scripts/lint.sh --help)" ;;
    esac
done
[[ -n "${CI:-}" ]] && show_diff=1
jobs=$(apogee_jobs)

# Tracked files plus new ones not ignored, so work in progress is checked before it is committed.
list_sources() {
    git ls-files --cached --others --exclude-standard -- "$@" 2>/dev/null \
        | grep -E '\.(cpp|cc|cxx|h|hpp|inl|ipp)$' | while read -r f; do [[ -f "$f" ]] && echo "$f"; done | sort -u
}

# --- clang-format -------------------------------------------------------------------------------
mapfile -t fmt_files < <(list_sources src tests bench tools)
say "clang-format: checking ${#fmt_files[@]} files in src/ tests/ bench/ tools/ ($(clang-format --version | sed 's/.*version //'))"
if (( fix )); then
    printf '%s\0' "${fmt_files[@]}" | xargs -0 -r clang-format -i
    ok "clang-format: reformatted in place (review with git diff)"
    exit 0
fi
fmt_bad=() fmt_lines=0
for f in "${fmt_files[@]}"; do
    d=$(clang-format --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true)
    if [[ -n "$d" ]]; then
        n=$(grep -vE '^(---|\+\+\+) ' <<<"$d" | grep -c '^[-+]' || true)
        fmt_bad+=("$f") fmt_lines=$(( fmt_lines + n ))
        note "$f: $n line(s) differ"
        if (( show_diff )); then printf '%s\n' "$d" | head -n 80 || true; fi
    fi
done
if (( ${#fmt_bad[@]} )); then
    err "clang-format: ${#fmt_bad[@]} file(s) not formatted ($fmt_lines changed lines). Fix with: clang-format -i <file>  (or scripts/lint.sh --fix)"
else
    ok "clang-format: all files formatted"
fi

# --- cppcheck (fast, report only) -----------------------------------------------------------------
say "cppcheck: src/ (report only)"
# EM_JS bodies are JavaScript inside a C++ macro call; cppcheck parses them as C++ and reports a
# broken syntax tree (internalAstError) in the files that hold them.
cppcheck --std=c++20 -I src --enable=warning,performance,portability --inline-suppr --quiet -j "$jobs" \
    --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
    --suppress='internalAstError:src/app/web/*' --suppress='internalAstError:src/platform/web/*' \
    --suppress='internalAstError:src/platform/openal_audio.cpp' --template='{file}:{line}: {severity}: {message} [{id}]' \
    src 2>&1 | tee build/.cppcheck.txt | sed 's/^/    /' || true
n=$(grep -c ': \(error\|warning\|performance\|portability\|style\): ' build/.cppcheck.txt || true)
note "cppcheck: $n finding(s)"

# --- clang-tidy (thorough, report only) -----------------------------------------------------------
if (( tidy )); then
    # compile_commands.json comes from the debug preset; configuring is cheap when it is current.
    apogee_lock_build debug
    apogee_configure debug
    say "clang-tidy: src/ with $jobs job(s) (report only; checks in .clang-tidy)"
    python3 scripts/tidy.py build/debug "$jobs" || warn "clang-tidy did not run"
fi

if (( ${#fmt_bad[@]} )) && (( ! report_only )); then
    exit 1
fi
exit 0
