#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing.
# A machine that has them all does nothing (no network, no sudo). Runs without prompts, so it
# works in CI (CI=true, no terminal). Uses sudo when not root.
#
#   scripts/setup-deps.sh            install what is missing
#   scripts/setup-deps.sh --check    only list what is missing (exit 1 if anything is)
#   APOGEE_SKIP_DEPS=1 ./test        skip this step (e.g. a machine without apt)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

list="$APOGEE_ROOT/scripts/debian-packages.txt"
check_only=0
[[ "${1:-}" == "--check" ]] && check_only=1

if [[ -n "${APOGEE_SKIP_DEPS:-}" ]]; then
    note "APOGEE_SKIP_DEPS is set: not checking Debian packages"
    exit 0
fi

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')

if ! command -v dpkg-query >/dev/null 2>&1; then
    warn "dpkg-query not found: this is not a Debian-like system. Install these yourself:"
    note "${wanted[*]}"
    exit 0
fi

# One dpkg-query call for all of them; packages dpkg has never heard of print nothing.
declare -A installed=()
while read -r name status; do
    [[ "$status" == "installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)

# A name may also be satisfied by an installed package that provides it (NodeSource's nodejs
# provides npm and conflicts with Debian's npm package, which must then not be installed).
while read -r status provides; do
    [[ "$status" == "installed" && -n "$provides" ]] || continue
    IFS=',' read -ra names <<<"$provides"
    for n in "${names[@]}"; do
        n=${n%%(*}; n=${n//[[:space:]]/}
        [[ -n "$n" ]] && installed[$n]=1
    done
done < <(dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2>/dev/null || true)

missing=()
for p in "${wanted[@]}"; do
    [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done

if (( ${#missing[@]} == 0 )); then
    (( check_only )) || note "Debian packages: all ${#wanted[@]} present"
    exit 0
fi
if (( check_only )); then
    echo "missing: ${missing[*]}"
    exit 1
fi

say "Installing ${#missing[@]} missing Debian package(s): ${missing[*]}"

as_root=()
if (( EUID != 0 )); then
    command -v sudo >/dev/null 2>&1 || die "not root and sudo is not installed; as root run: apt-get install -y ${missing[*]}"
    # Without a terminal (CI) sudo must not wait for a password that nobody can type.
    if [[ -t 0 && -z "${CI:-}" ]]; then as_root=(sudo); else as_root=(sudo -n); fi
fi

export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q --no-install-recommends -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold
          -o DPkg::Lock::Timeout=300)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_install() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${missing[@]}" 2>&1 | tee "$log"; }

if ! apt_install </dev/null; then
    # A fresh machine (or an old image) may have no package lists, or stale ones: refresh once.
    if grep -qE 'Unable to locate package|has no installation candidate|Failed to fetch|404 +Not Found' "$log"; then
        say "Package lists are missing or stale: running apt-get update"
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q -o DPkg::Lock::Timeout=300 </dev/null
        apt_install </dev/null || die "apt-get install failed (output above)"
    else
        die "apt-get install failed (output above)"
    fi
fi
ok "Debian packages installed"
