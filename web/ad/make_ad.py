#!/usr/bin/env python3
"""Writes a playable-ad page from the single-file page: the same page with the ad's glue (ad.js,
ad.css and its settings) put in its <head>, plus what the target networks ask of the file.

Variants (their networks' rules disagree on the MRAID script tag):
  mraid   AppLovin, Unity Ads, ironSource: <script src="mraid.js"> first in <head> (the container
          serves it); the exit is mraid.open(url)
  meta    Meta (Facebook, Instagram, Audience Network): no MRAID tag; FbPlayableAd.onCTAClick()
  google  Google Ads App campaigns: no MRAID tag, <meta name="ad.orientation" content="portrait">;
          ExitApi.exit(); no sound (those ads carry none)

    make_ad.py --page SINGLE_HTML --out OUT --variant mraid|meta|google --android-url URL
               --ios-url URL [--end-after-levels N] [--end-after-seconds S] [--end-after-failure 0|1]
               [--result-delay-ms MS]
"""
import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
VARIANTS = {
    "mraid": {"networks": "applovin,unity,ironsource", "mraid": True, "meta": [], "silent": False},
    "meta": {"networks": "meta", "mraid": False, "meta": [], "silent": False},
    "google": {"networks": "google", "mraid": False,
               "meta": ['<meta name="ad.orientation" content="portrait">'], "silent": True},
}


def fail(message):
    sys.exit("make_ad.py: " + message)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")


def store_url(name, value):
    # The address ends up inside a script: https only, nothing that could end the string or tag.
    if not re.fullmatch(r"https://[^\s\"'<>\\]+", value or ""):
        fail(f"{name}: expected an https:// address without spaces, quotes or angle brackets, got {value!r}")
    return value


def script(text):
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def main():
    p = argparse.ArgumentParser(description="Writes a playable-ad page from the single-file page.")
    p.add_argument("--page", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--variant", required=True, choices=sorted(VARIANTS))
    p.add_argument("--android-url", required=True)
    p.add_argument("--ios-url", required=True)
    p.add_argument("--end-after-levels", type=int, default=2)
    p.add_argument("--end-after-seconds", type=float, default=45)
    p.add_argument("--end-after-failure", type=int, choices=[0, 1], default=1)
    p.add_argument("--result-delay-ms", type=int, default=1800)
    a = p.parse_args()
    if a.end_after_levels < 0:
        fail(f"--end-after-levels: expected 0 (never) or more, got {a.end_after_levels}")
    if not a.end_after_seconds >= 0:
        fail(f"--end-after-seconds: expected 0 (never) or more, got {a.end_after_seconds}")
    if a.result_delay_ms < 0:
        fail(f"--result-delay-ms: expected 0 or more, got {a.result_delay_ms}")
    variant = VARIANTS[a.variant]
    config = {
        "variant": a.variant,
        "androidUrl": store_url("--android-url", a.android_url),
        "iosUrl": store_url("--ios-url", a.ios_url),
        "endAfterLevels": a.end_after_levels,
        "endAfterSeconds": a.end_after_seconds,
        "endAfterFailure": bool(a.end_after_failure),
        "resultDelayMs": a.result_delay_ms,
        "silent": variant["silent"],
    }

    page = read(a.page)
    if page.count("</head>") != 1 or page.count("<head>") != 1:
        fail(f"{a.page}: expected one <head> ... </head>")
    head_start = [
        f'<meta name="apogee-ad-networks" content="{variant["networks"]}">',
        *variant["meta"],
    ]
    if variant["mraid"]:
        head_start.append('<script src="mraid.js"></script>')
    glue = "\n".join([
        "<style>\n" + read(os.path.join(HERE, "ad.css")) + "</style>",
        script("window.apogeeAdConfig = " + json.dumps(config, sort_keys=True) + ";"),
        script(read(os.path.join(HERE, "ad.js"))),
    ])
    # The MRAID tag right after <meta charset>, as the networks' samples have it.
    charset = re.search(r"<meta charset=[^>]*>\n?", page)
    at = charset.end() if charset else page.index("<head>") + len("<head>")
    page = page[:at] + "\n".join(head_start) + "\n" + page[at:]
    page = page.replace("</head>", glue + "\n</head>", 1)
    os.makedirs(os.path.dirname(a.out) or ".", exist_ok=True)
    tmp = a.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, a.out)


if __name__ == "__main__":
    main()
