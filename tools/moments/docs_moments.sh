#!/bin/sh
# Regenerates docs/moments/: one contact sheet per environment of every moment a player sees
# (home, the run, a pick-up, a wall, a gear, dangerous ground, the pad with 1, 5 and 10 stages,
# lift-off, the climb, the landing, the burn-out, the break-up, both results, the settings with a
# toggle on and off), drawn offscreen from the real game by apogee_moments.
#   tools/moments/docs_moments.sh [build-dir]   (default build/release)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
moments=${1:-$root/build/release}/tools/apogee_moments
mkdir -p "$root/docs/moments"
"$moments" --out "$root/docs/moments" --width 540 --height 960 --columns 6 --downscale 2 | grep '^apogee_moments'
