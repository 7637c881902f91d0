#!/usr/bin/env python3
"""Checks a playable-ad page against the ad networks' published rules for HTML playables and
prints one line per rule: PASS or FAIL, the network, the rule and what was found.

The networks a page is for come from its <meta name="apogee-ad-networks"> (make_ad.py writes it),
or --network NAME (repeatable; "all" for every one). Exit status 0 when every rule checked
passed, 1 when one failed, 2 on a usage error or an unreadable file.

    ad_check.py [--network NAME]... FILE
"""
import argparse
import html.parser
import json
import re
import sys

MB = 1000 * 1000  # the networks' megabytes; decimal is the stricter reading

# Rules that differ between networks. "mraid": the MRAID script tag is required (True) or
# forbidden (False); "exit": text the page must call to leave for the store.
NETWORKS = {
    "applovin": {"max_bytes": 5 * MB, "mraid": True, "exit": "mraid.open"},
    "unity": {"max_bytes": 5 * MB, "mraid": True, "exit": "mraid.open"},
    "ironsource": {"max_bytes": 5 * MB, "mraid": True, "exit": "mraid.open"},
    "meta": {"max_bytes": 2 * MB, "mraid": False, "exit": "FbPlayableAd.onCTAClick"},
    "google": {"max_bytes": 5 * MB, "mraid": False, "exit": "ExitApi.exit", "orientation": True},
}
URL_ATTRIBUTES = {"src", "href", "srcset", "poster", "data", "action", "formaction", "background", "manifest"}
ABSOLUTE_URL = re.compile(r"""(?:https?:)?//[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+[^\s"'`<>)\\]*""")
# Absolute URLs no browser loads: XML namespaces.
NAMESPACES = ("http://www.w3.org/",)
EVAL = re.compile(r"(?<![\w$.])eval\s*\(|\bnew\s+Function\s*\(")
CSS_URL = re.compile(r"url\(\s*['\"]?([^'\")]*)|@import\s+(?:url\()?\s*['\"]?([^'\";)\s]*)", re.I)


class Page(html.parser.HTMLParser):
    """The markup's references (outside scripts), its scripts' text and its styles' text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.references = []  # (tag, attribute, value)
        self.script_sources = []
        self.metas = {}
        self.styles = []
        self.scripts = []
        self.tags = []
        self._in = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        a = dict(attrs)
        for name, value in attrs:
            if name in URL_ATTRIBUTES and value is not None:
                self.references.append((tag, name, value))
            if name == "style" and value:
                self.styles.append(value)
        if tag == "script" and "src" in a:
            self.script_sources.append(a["src"] or "")
        if tag == "meta" and a.get("name"):
            self.metas[a["name"]] = a.get("content") or ""
        self._in = tag if tag in ("script", "style") else None

    def handle_endtag(self, tag):
        self._in = None

    def handle_data(self, data):
        if self._in == "style":
            self.styles.append(data)
        elif self._in == "script":
            self.scripts.append(data)


def exits_of(scripts):
    """The store addresses the ad's settings name (window.apogeeAdConfig = {...})."""
    for text in scripts:
        m = re.search(r"window\.apogeeAdConfig\s*=\s*(\{.*?\});", text, re.S)
        if m:
            try:
                config = json.loads(m.group(1))
            except ValueError:
                return set()
            return {v for k, v in config.items() if k.endswith("Url") and isinstance(v, str)}
    return set()


def check(path, raw, networks):
    text = raw.decode("utf-8", errors="replace")
    page = Page()
    page.feed(text)
    page.close()
    exits = exits_of(page.scripts)
    lines = []

    def rule(network, name, ok, detail):
        lines.append((ok, network, name, detail))

    one_document = (re.match(r"\s*<!doctype html>", text, re.I) is not None and page.tags.count("html") == 1
                    and text.rstrip().lower().endswith("</html>"))
    try:
        raw.decode("utf-8")
        utf8 = True
    except UnicodeDecodeError:
        utf8 = False
    external_refs = []
    for tag, attribute, value in page.references:
        v = value.strip()
        if v.startswith(("data:", "#", "javascript:void")) or v == "":
            continue
        if tag == "script" and attribute == "src" and v == "mraid.js":
            continue  # judged by the MRAID rule
        external_refs.append(f"<{tag} {attribute}=\"{v[:80]}\">")
    for style in page.styles:
        for m in CSS_URL.finditer(style):
            v = (m.group(1) or m.group(2) or "").strip()
            if v and not v.startswith(("data:", "#")):
                external_refs.append(f"css {m.group(0)[:80]}")
    urls = sorted({u for u in ABSOLUTE_URL.findall(text)
                   if u not in exits and not u.startswith(NAMESPACES)})
    mraid_tags = page.script_sources.count("mraid.js")
    evals = [m.group(0) for m in EVAL.finditer("\n".join(page.scripts))]
    size = len(raw)

    for network in networks:
        n = NETWORKS[network]
        rule(network, "one HTML file", one_document and utf8,
             "a UTF-8 HTML document" if one_document and utf8 else "not one UTF-8 <!doctype html> document")
        rule(network, "size", size <= n["max_bytes"], f"{size:,} bytes raw, limit {n['max_bytes']:,}")
        rule(network, "self-contained", not external_refs,
             "every reference inline (data:)" if not external_refs else "refers to " + ", ".join(external_refs[:5]))
        rule(network, "no external URL", not urls,
             f"only the store exits ({len(exits)})" if not urls else "names " + ", ".join(urls[:5]))
        if n["mraid"]:
            rule(network, "MRAID script tag", mraid_tags == 1,
                 "<script src=\"mraid.js\"> present" if mraid_tags == 1 else
                 f"needs exactly one <script src=\"mraid.js\">, found {mraid_tags}")
        else:
            rule(network, "no MRAID script tag", mraid_tags == 0,
                 "none" if mraid_tags == 0 else "this network forbids <script src=\"mraid.js\">")
        rule(network, "store exit", n["exit"] in text,
             f"calls {n['exit']}" if n["exit"] in text else f"never calls {n['exit']}")
        rule(network, "no eval", not evals, "no eval or new Function" if not evals else "uses " + ", ".join(evals[:3]))
        if n.get("orientation"):
            ok = page.metas.get("ad.orientation") in ("portrait", "landscape", "portrait,landscape") or \
                "ad.size" in page.metas
            rule(network, "orientation meta", ok,
                 f"ad.orientation {page.metas.get('ad.orientation')}" if ok else
                 "needs <meta name=\"ad.orientation\" content=\"portrait\">")
    return lines


def main():
    p = argparse.ArgumentParser(description="Checks a playable-ad page against the ad networks' rules.")
    p.add_argument("--network", action="append", default=[], metavar="NAME",
                   help="a network to check for (" + ", ".join(NETWORKS) + ", or all); default: the page's own")
    p.add_argument("file")
    a = p.parse_args()
    try:
        with open(a.file, "rb") as f:
            raw = f.read()
    except OSError as e:
        print(f"ad-check: {a.file}: {e.strerror}", file=sys.stderr)
        return 2
    networks = []
    for name in a.network:
        if name == "all":
            networks += list(NETWORKS)
        elif name in NETWORKS:
            networks.append(name)
        else:
            print(f"ad-check: --network: unknown network {name!r} (" + ", ".join(NETWORKS) + ", all)", file=sys.stderr)
            return 2
    if not networks:
        m = re.search(rb'<meta name="apogee-ad-networks" content="([^"]*)"', raw)
        declared = m.group(1).decode("ascii", "replace").split(",") if m else []
        unknown = [n for n in declared if n not in NETWORKS]
        if unknown:
            print(f"ad-check: {a.file}: apogee-ad-networks names unknown networks: {', '.join(unknown)}", file=sys.stderr)
            return 2
        networks = declared or list(NETWORKS)
    networks = list(dict.fromkeys(networks))
    lines = check(a.file, raw, networks)
    width = max(len(n) for n in networks)
    for ok, network, name, detail in lines:
        print(f"{'PASS' if ok else 'FAIL'}  {network:<{width}}  {name}: {detail}")
    failed = sum(1 for line in lines if not line[0])
    print(f"ad-check: {a.file}: {len(lines) - failed} passed, {failed} failed ({', '.join(networks)})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
