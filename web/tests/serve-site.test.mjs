// ./play's web server (scripts/serve-site.py), started as ./play starts it: it serves the site
// build on 127.0.0.1 and prints the address first; under ./play --autoplay the address carries
// ?autoplay=1, the page parameter that has the greedy pilot play. Stopped by its PID.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";

import { buildDir } from "./lib/browser.mjs";
import { checkBuild } from "./lib/checks.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// Starts the server; resolves with its process and first line once it has printed it.
function serve(site, page) {
    const child = spawn("python3", [path.join(root, "scripts/serve-site.py"), site, "0", ...(page ? [page] : [])], {
        stdio: ["ignore", "pipe", "inherit"],
    });
    return new Promise((resolve, reject) => {
        let out = "";
        child.stdout.on("data", (chunk) => {
            out += chunk;
            const newline = out.indexOf("\n");
            if (newline >= 0) resolve({ child, line: out.slice(0, newline), rest: () => out });
        });
        child.on("exit", (code) => reject(new Error(`the server exited (${code}) before printing its address: ${out}`)));
    });
}

describe("./play's web server", () => {
    const cases = [
        { name: "./play --web", page: "", suffix: "/" },
        { name: "./play --web --autoplay", page: "?autoplay=1", suffix: "/?autoplay=1" },
    ];
    for (const c of cases) {
        it(`${c.name}: prints the address to open and serves the game there`, async () => {
            const { site } = checkBuild(buildDir());
            const { child, line } = await serve(site, c.page);
            try {
                const m = /^==> The web game is at {2}(http:\/\/127\.0\.0\.1:\d+)(\S*) {2}\(open it in a browser/.exec(line);
                assert.ok(m, `the first line gives the address: ${line}`);
                assert.equal(m[2], c.suffix);
                const res = await fetch(m[1] + m[2]);
                assert.equal(res.status, 200);
                assert.match(res.headers.get("content-type"), /^text\/html/);
                assert.match(await res.text(), /apogee\.js/);
                const wasm = await fetch(`${m[1]}/apogee.wasm`);
                assert.equal(wasm.headers.get("content-type"), "application/wasm");
                await wasm.arrayBuffer();
            } finally {
                child.kill("SIGTERM");
            }
        });
    }
});
