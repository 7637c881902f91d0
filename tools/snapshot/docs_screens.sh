#!/bin/sh
# Regenerates the screenshots in docs/screens/ from the real play scene with apogee_snapshot:
# home, settings, debug, the run's HUD and both results, at 1080x1920 and 750x1334, written at
# half size; and docs/screenshots/: each environment during a run and at the launch.
#   tools/snapshot/docs_screens.sh [build-dir]   (default build/release)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
snap=${1:-$root/build/release}/tools/apogee_snapshot
out=$root/docs/screens
mkdir -p "$out"
for size in 1080x1920 750x1334; do
  w=${size%x*}
  h=${size#*x}
  # Canvas units (1080x1920 reference, match 0.5) to pixels of this screen, origin bottom left.
  at() { awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" \
    'BEGIN { s = sqrt((w / 1080) * (h / 1920)); printf "%d,%d", x * s + 0.5, h - y * s + 0.5 }'; }
  shot() { name=$1; shift; "$snap" --size "$size" --downscale 2 --out "$out/$name-$size.png" "$@"; }
  shot home --frames 40
  shot settings --frames 60 --tap "20:$(at 104 108)"
  shot debug --frames 60 --tap "20:$(at 104 264)"
  shot run --frames 150 --tap "20:$(at 540 1100)"
  # Success: the first level played through untouched (the rocket launches, climbs and lands;
  # the ruler has counted its height). Failure: a failed finish sent a second into the run.
  shot result-success --frames 2400 --tap "20:$(at 540 1100)"
  shot result-failure --frames 330 --tap "20:$(at 540 1100)" --event 80:4:false
done
# The four environments (levels 1, 11, 21 and 31 play the first layout in each) during the run
# and during the climb, for the README: 540x960 written at half size.
shots=$root/docs/screenshots
mkdir -p "$shots"
for env in 0 1 2 3; do
  level=$((env * 10 + 1))
  for moment in run:300 launch:1650; do
    "$snap" --size 540x960 --downscale 2 --set GameLevel=$level --frames "${moment#*:}" --tap 20:270,550 \
      --out "$shots/environment$env-${moment%%:*}.png"
  done
done
