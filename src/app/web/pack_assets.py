#!/usr/bin/env python3
"""Mirrors the game's asset folder for the web download: JSON files minified (the same values
without indentation, about half the bytes), notes for people (*.md) left out, every other file
copied as it is. Files with no extension or a leading dot are not assets (editor backups, a
fuzzer's corpus units written into the folder) and stay out of the download. Files the source
no longer has are removed from the mirror.

    pack_assets.py <asset folder> <output folder> <stamp file>
"""
import json
import os
import shutil
import sys


def main(source, output, stamp):
    wanted = set()
    for root, _dirs, files in os.walk(source):
        for name in files:
            if name.endswith(".md") or name.startswith(".") or "." not in name:
                continue
            src = os.path.join(root, name)
            rel = os.path.relpath(src, source)
            dst = os.path.join(output, rel)
            wanted.add(os.path.normpath(dst))
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            if name.endswith(".json"):
                with open(src, encoding="utf-8") as f:
                    text = f.read()
                try:
                    packed = json.dumps(json.loads(text), ensure_ascii=False, separators=(",", ":"))
                except json.JSONDecodeError:
                    packed = text  # the game reports the fault (with its line) when it loads the file
                with open(dst, "w", encoding="utf-8") as f:
                    f.write(packed)
            else:
                shutil.copyfile(src, dst)
    for root, _dirs, files in os.walk(output):
        for name in files:
            path = os.path.normpath(os.path.join(root, name))
            if path not in wanted and path != os.path.normpath(stamp):
                os.remove(path)
    with open(stamp, "w") as f:
        f.write("packed\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
