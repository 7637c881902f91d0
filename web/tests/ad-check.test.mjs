// scripts/ad-check.sh: the build's ad pages pass their networks' rules, and a table of small pages
// that each break one rule fails on that rule (and only there).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { buildDir } from "./lib/browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-ad-check-"));

function adCheck(args) {
    const r = spawnSync(path.join(root, "scripts/ad-check.sh"), args, { encoding: "utf8" });
    const lines = r.stdout.split("\n").filter((l) => /^(PASS|FAIL) /.test(l));
    return { status: r.status, lines, failed: lines.filter((l) => l.startsWith("FAIL")), stderr: r.stderr };
}

// A page that passes every network's rules but the MRAID tag, whose presence `mraid` decides.
function page({ mraid = false, head = "", body = "", networks = "" } = {}) {
    const config = '{"androidUrl": "https://play.google.com/store/apps/details?id=x", "iosUrl": "https://apps.apple.com/app/id1"}';
    return `<!doctype html>
<html><head><meta charset="utf-8">${networks ? `<meta name="apogee-ad-networks" content="${networks}">` : ""}
<meta name="ad.orientation" content="portrait">${mraid ? '<script src="mraid.js"></script>' : ""}${head}
<script>window.apogeeAdConfig = ${config};
function go(u) { if (window.mraid) mraid.open(u); else if (window.FbPlayableAd) FbPlayableAd.onCTAClick(); else ExitApi.exit(); }</script>
</head><body>${body}<img src="data:image/png;base64,iVBOR"></body></html>
`;
}
function write(name, text) {
    const file = path.join(dir, name);
    fs.writeFileSync(file, text);
    return file;
}

describe("scripts/ad-check.sh", () => {
    after(() => fs.rmSync(dir, { recursive: true, force: true }));

    it("passes the build's three ad pages, a line per rule for each network the page is for", () => {
        const expect = { "apogee-ad.html": ["applovin", "unity", "ironsource"], "apogee-ad-meta.html": ["meta"],
            "apogee-ad-google.html": ["google"] };
        for (const [name, networks] of Object.entries(expect)) {
            const file = path.join(buildDir(), name);
            assert.ok(fs.existsSync(file), `${file} is missing: build the web preset first`);
            const r = adCheck([file]);
            assert.equal(r.status, 0, r.lines.join("\n") + r.stderr);
            assert.deepEqual([...new Set(r.lines.map((l) => l.split(/\s+/)[1]))], networks);
            for (const n of networks) assert.ok(r.lines.filter((l) => l.split(/\s+/)[1] === n).length >= 7, n);
        }
        // The MRAID page breaks the MRAID-less networks' rule against the tag, and Google's orientation.
        const r = adCheck(["--network", "meta", "--network", "google", path.join(buildDir(), "apogee-ad.html")]);
        assert.equal(r.status, 1);
        assert.deepEqual(r.failed.map((l) => l.replace(/\s+/g, " ").split(":")[0]),
            ["FAIL meta no MRAID script tag", "FAIL google no MRAID script tag", "FAIL google orientation meta"]);
    });

    it("fails each broken rule, naming it", () => {
        const cases = [
            { what: "a clean MRAID page", file: page({ mraid: true, networks: "applovin,unity" }), failed: [] },
            { what: "a clean Meta page", file: page({ networks: "meta" }), failed: [] },
            { what: "an external script", file: page({ networks: "meta", head: '<script src="https://cdn.example/x.js"></script>' }),
                failed: ["meta self-contained", "meta no external URL"] },
            { what: "a file next to it", file: page({ networks: "meta", body: '<img src="logo.png">' }), failed: ["meta self-contained"] },
            { what: "a stylesheet's external image", file: page({ networks: "meta", head: "<style>b { background: url(//img.example/a.png) }</style>" }),
                failed: ["meta self-contained", "meta no external URL"] },
            { what: "a request in the script", file: page({ networks: "google", head: '<script>fetch("https://track.example/hit")</script>' }),
                failed: ["google no external URL"] },
            { what: "eval", file: page({ networks: "unity", mraid: true, head: "<script>eval('1')</script>" }), failed: ["unity no eval"] },
            { what: "no MRAID tag for an MRAID network", file: page({ networks: "applovin" }), failed: ["applovin MRAID script tag"] },
            { what: "an MRAID tag for Meta", file: page({ networks: "meta", mraid: true }), failed: ["meta no MRAID script tag"] },
            { what: "Google without its orientation", file: page({ networks: "google" }).replace('<meta name="ad.orientation" content="portrait">', ""),
                failed: ["google orientation meta"] },
            { what: "over Meta's 2 MB, within the others' 5 MB",
                file: page({ networks: "meta,applovin", mraid: false, body: `<p>${"x".repeat(2100000)}</p>` }),
                failed: ["meta size", "applovin MRAID script tag"] },
            { what: "not an HTML document", file: "just text\n", failed: null },
        ];
        cases.forEach((c, i) => {
            // A page that names its networks is checked for those; the others for every network.
            const file = write(`case${i}.html`, c.file);
            const r = adCheck(c.file.includes("apogee-ad-networks") ? [file] : ["--network", "all", file]);
            const failed = r.failed.map((l) => l.replace(/\s+/g, " ").slice(5).split(":")[0]);
            if (c.failed === null) {
                assert.ok(failed.length > 0 && failed.every((f) => f.includes("one HTML file") || f.includes("exit") ||
                    f.includes("MRAID") || f.includes("orientation")), `${c.what}: ${failed}`);
                assert.ok(failed.some((f) => f.includes("one HTML file")), c.what);
            } else {
                assert.deepEqual(failed, c.failed, c.what);
            }
            assert.equal(r.status, failed.length ? 1 : 0, c.what);
        });
    });

    it("refuses an unknown network and a missing file with status 2", () => {
        assert.equal(adCheck(["--network", "myspace", path.join(buildDir(), "apogee-ad.html")]).status, 2);
        const missing = adCheck([path.join(dir, "absent.html")]);
        assert.equal(missing.status, 2);
        assert.match(missing.stderr, /absent\.html/);
    });
});
