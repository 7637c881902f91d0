#!/usr/bin/env bash
# Size report of the web build: raw, gzip (-9) and brotli (-q 11) bytes of each artefact of the
# site (build/web/site) and of the single-file page (build/web/single/apogee.html), checked
# against the budget: single-file HTML <= 1 MiB, transfer (gzip) <= 400 KiB. It reports and
# never fails on the budget; it fails only when the artefacts are missing. Also writes the
# figures to build/web/size-report.json.
#
#   scripts/web-size.sh                 report on build/web
#   scripts/web-size.sh <build folder>  report on another web build
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$APOGEE_ROOT"

dir=${1:-build/web}
single_budget=$((1024 * 1024))
gzip_budget=$((400 * 1024))

site_files=(index.html apogee.js apogee.wasm apogee.data)
missing=()
for f in "${site_files[@]}"; do [[ -f "$dir/site/$f" ]] || missing+=("$dir/site/$f"); done
[[ -f "$dir/single/apogee.html" ]] || missing+=("$dir/single/apogee.html")
if (( ${#missing[@]} )); then
    err "web size report: missing ${missing[*]} (build the web preset: cmake --preset web && cmake --build build/web)"
    exit 1
fi

have_brotli=1
command -v brotli >/dev/null 2>&1 || { have_brotli=0; warn "brotli is not installed: no brotli column"; }

raw_of() { wc -c <"$1" | tr -d ' '; }
gzip_of() { gzip -9 -n -c "$1" | wc -c | tr -d ' '; }
brotli_of() { if (( have_brotli )); then brotli -q 11 -c "$1" | wc -c | tr -d ' '; else echo 0; fi; }
kib() { awk -v b="$1" 'BEGIN { printf "%.1f KiB", b / 1024 }'; }
row() { printf '    %-22s %12s %12s %12s\n' "$@"; }
pct() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f%%", 100 * a / b }'; }

say "Web build sizes ($dir)"
row "" "raw" "gzip" "brotli"
json_files=()
total_raw=0 total_gz=0 total_br=0
for f in "${site_files[@]}"; do
    p="$dir/site/$f"
    r=$(raw_of "$p") g=$(gzip_of "$p") b=$(brotli_of "$p")
    total_raw=$((total_raw + r)) total_gz=$((total_gz + g)) total_br=$((total_br + b))
    row "site/$f" "$(kib "$r")" "$(kib "$g")" "$(kib "$b")"
    json_files+=("\"site/$f\": {\"raw\": $r, \"gzip\": $g, \"brotli\": $b}")
done
row "site, all files" "$(kib "$total_raw")" "$(kib "$total_gz")" "$(kib "$total_br")"
p="$dir/single/apogee.html"
single_raw=$(raw_of "$p") single_gz=$(gzip_of "$p") single_br=$(brotli_of "$p")
row "single/apogee.html" "$(kib "$single_raw")" "$(kib "$single_gz")" "$(kib "$single_br")"
json_files+=("\"single/apogee.html\": {\"raw\": $single_raw, \"gzip\": $single_gz, \"brotli\": $single_br}")

verdict() { if (( $1 <= $2 )); then echo "within budget"; else echo "OVER BUDGET by $(kib $(( $1 - $2 )))"; fi; }
say "Budget (reported, never failed)"
note "single-file HTML:        $(kib "$single_raw") of $(kib "$single_budget") ($(pct "$single_raw" "$single_budget")) - $(verdict "$single_raw" "$single_budget")"
note "site transfer (gzip):    $(kib "$total_gz") of $(kib "$gzip_budget") ($(pct "$total_gz" "$gzip_budget")) - $(verdict "$total_gz" "$gzip_budget")"
note "single transfer (gzip):  $(kib "$single_gz") of $(kib "$gzip_budget") ($(pct "$single_gz" "$gzip_budget")) - $(verdict "$single_gz" "$gzip_budget")"

{
    printf '{\n  "files": {\n'
    for i in "${!json_files[@]}"; do
        sep=','; (( i == ${#json_files[@]} - 1 )) && sep=''
        printf '    %s%s\n' "${json_files[$i]}" "$sep"
    done
    printf '  },\n  "site": {"raw": %d, "gzip": %d, "brotli": %d},\n' "$total_raw" "$total_gz" "$total_br"
    printf '  "budget": {"singleFileRaw": %d, "transferGzip": %d}\n}\n' "$single_budget" "$gzip_budget"
} >"$dir/size-report.json"
note "figures written to $dir/size-report.json"
exit 0
