// The single-file page's own gzip inflater (src/app/web/inflate.js), the fallback for browsers
// without DecompressionStream: it must give back exactly what zlib packed, for every kind of
// DEFLATE block, and refuse damaged data instead of returning garbage. Runs in node, no browser.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import vm from "node:vm";
import zlib from "node:zlib";

import { buildDir } from "./lib/browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.join(here, "../../src/app/web/inflate.js"), "utf8");
const sandbox = { Uint8Array, Uint16Array, Error };
vm.runInNewContext(source, sandbox);
const inflate = (gz) => Buffer.from(sandbox.apogeeInflate(new Uint8Array(gz)));

function noise(n, seed) {
    const out = Buffer.alloc(n);
    for (let i = 0; i < n; i++) {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        out[i] = seed >>> 24;
    }
    return out;
}

describe("the single-file page's inflater", () => {
    const text = Buffer.from("stack up, blast off! ".repeat(3000));
    const cases = [
        { what: "empty input", data: Buffer.alloc(0), level: 9 },
        { what: "one byte (a fixed-code block)", data: Buffer.from("A"), level: 9 },
        { what: "repetitive text (dynamic codes, long matches)", data: text, level: 9 },
        { what: "random bytes (mostly literals)", data: noise(70000, 1), level: 9 },
        { what: "stored blocks (level 0, over 64 KiB)", data: noise(150000, 2), level: 0 },
        { what: "fast compression (level 1)", data: Buffer.concat([text, noise(5000, 3), text]), level: 1 },
        { what: "a run of zeros (distance 1)", data: Buffer.alloc(100000), level: 9 },
    ];
    for (const c of cases)
        it(`unpacks ${c.what} as zlib packed it`, () => {
            const gz = zlib.gzipSync(c.data, { level: c.level });
            assert.ok(inflate(gz).equals(c.data));
        });

    it("refuses damaged data with a reason", () => {
        const gz = zlib.gzipSync(text, { level: 9 });
        const damaged = [
            { what: "no gzip header", data: Buffer.from("not gzip at all, just some text") },
            { what: "cut short", data: Buffer.concat([gz.subarray(0, 40), gz.subarray(gz.length - 8)]) },
            { what: "a wrong stated size", data: Buffer.concat([gz.subarray(0, gz.length - 4), Buffer.from([1, 0, 0, 0])]) },
            { what: "a bad block type", data: Buffer.concat([gz.subarray(0, 10), Buffer.from([0x07, 0, 0]), gz.subarray(gz.length - 8)]) },
        ];
        for (const d of damaged) assert.throws(() => inflate(d.data), /damaged gzip data/, d.what);
    });

    it("unpacks the single-file build's wasm as the browser's own inflater does", (t) => {
        const page = path.join(buildDir(), "single", "apogee.html");
        if (!fs.existsSync(page)) return t.skip(`${page} is not built`);
        const html = fs.readFileSync(page, "utf8");
        const packed = /<script type="application\/octet-stream" id="apogee-wasm">([A-Za-z0-9+/=]+)<\/script>/.exec(html);
        assert.ok(packed, "the page carries its wasm gzip-packed");
        const gz = Buffer.from(packed[1], "base64");
        const wasm = inflate(gz);
        assert.ok(wasm.equals(zlib.gunzipSync(gz)));
        assert.equal(wasm.subarray(0, 4).toString("latin1"), "\0asm");
    });
});
