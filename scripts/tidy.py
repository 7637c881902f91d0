#!/usr/bin/env python3
"""clang-tidy over the src/ files of a compile_commands.json, in parallel, with a result cache.

A file's findings are cached under a key made of the clang-tidy version, .clang-tidy and the
file's preprocessed source (so any change to it or to a header it includes re-checks it). The
cache lives in ~/.cache/apogee/clang-tidy (APOGEE_TIDY_CACHE overrides; empty disables it).
Prints each finding once; the full clang-tidy output goes to <build>/.clang-tidy.txt.
APOGEE_TIDY_CHECKS, when set, is added to the checks of .clang-tidy (clang-tidy --checks=...).
Used by scripts/lint.sh; report only (always exits 0 unless clang-tidy itself is missing).
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.join(root, sys.argv[1] if len(sys.argv) > 1 else "build/debug")
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
cache_dir = os.environ.get("APOGEE_TIDY_CACHE",
                           os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                                        "apogee", "clang-tidy"))
extra_checks = os.environ.get("APOGEE_TIDY_CHECKS", "")
headline = re.compile(r"^(\S+):\d+:\d+: (warning|error):")

version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True, check=True).stdout
with open(os.path.join(root, ".clang-tidy"), "rb") as f:
    config = f.read()

entries = []
for e in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.normpath(os.path.join(e["directory"], e["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith("src" + os.sep) and os.path.exists(path):
        entries.append((rel, e))


def preprocessed_key(e):
    args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD"):
            continue
        out.append(a)
    r = subprocess.run(out + ["-E", "-P", "-o", "-"], cwd=e["directory"], capture_output=True)
    if r.returncode != 0:
        return None
    h = hashlib.sha256()
    for part in (version.encode(), config, extra_checks.encode(), e["file"].encode(), r.stdout):
        h.update(hashlib.sha256(part).digest())
    return h.hexdigest()


def check(item):
    rel, e = item
    key = preprocessed_key(e) if cache_dir else None
    cached = os.path.join(cache_dir, key[:2], key) if key else None
    if cached and os.path.exists(cached):
        with open(cached, encoding="utf-8") as f:
            return rel, f.read(), True
    cmd = ["clang-tidy", "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option"]
    if extra_checks:
        cmd.append("--checks=" + extra_checks)
    r = subprocess.run(cmd + [os.path.join(root, rel)], capture_output=True, text=True)
    text = r.stdout.replace(root + os.sep, "")
    if cached:
        os.makedirs(os.path.dirname(cached), exist_ok=True)
        tmp = cached + ".tmp%d" % os.getpid()
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, cached)
    return rel, text, False


results = []
with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
    results = sorted(pool.map(check, entries))

hits = sum(1 for r in results if r[2])
with open(os.path.join(build, ".clang-tidy.txt"), "w", encoding="utf-8") as f:
    for rel, text, _ in results:
        f.write("==== %s\n%s" % (rel, text))
# Findings in our own files only: paths inside the repository were made relative above, so an
# absolute path is a system header (say, a library's implementation compiled into one of ours).
findings = sorted({line for _, text, _ in results for line in text.splitlines()
                   if headline.match(line) and not line.startswith("/")})
for line in findings:
    print("    " + line)
print("    clang-tidy: %d finding(s) in %d files (%d from the cache; full output: %s)"
      % (len(findings), len(results), hits, os.path.relpath(os.path.join(build, ".clang-tidy.txt"), root)))
