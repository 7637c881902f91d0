#!/usr/bin/env bash
# Checks a playable-ad page (build/web/apogee-ad*.html) against the ad networks' rules for HTML
# playables: one self-contained HTML file, its raw size (2 MB for Meta, the strictest; 5 MB for
# the others), no external reference or URL besides the store exits, the MRAID script tag where
# the network requires it and none where it forbids it, the network's store exit, no eval. One
# line per rule, PASS or FAIL; exit status 1 when one failed.
#
#   scripts/ad-check.sh build/web/apogee-ad.html                  # the networks the page is for
#   scripts/ad-check.sh --network meta build/web/apogee-ad-meta.html
#   scripts/ad-check.sh --network all FILE                        # every network's rules
set -euo pipefail
exec python3 "$(dirname "$0")/../web/ad/ad_check.py" "$@"
