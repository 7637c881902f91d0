// The single-file page's LZMA unpacker (src/app/web/unlzma.js with the decoder module the web
// build makes from unlzma.cpp): it must give back exactly what the page builder packed
// (src/app/web/single_page.py --pack, Python's liblzma), for literals, matches of every distance
// class, repeats and runs, and refuse damaged data instead of returning garbage. Runs in node, no
// browser.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, describe, it } from "node:test";
import vm from "node:vm";

import { buildDir } from "./lib/browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.join(here, "../../src/app/web/unlzma.js"), "utf8");
const packer = path.join(here, "../../src/app/web/single_page.py");
const sandbox = { Uint8Array, Error, Promise, WebAssembly };
vm.runInNewContext(source, sandbox);
const decoderPath = path.join(buildDir(), "unlzma", "unlzma.wasm");
const decoder = fs.existsSync(decoderPath) ? fs.readFileSync(decoderPath) : null;
const unlzma = async (packed) => Buffer.from(await sandbox.apogeeUnlzma(new Uint8Array(packed), new Uint8Array(decoder)));

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-unlzma-"));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));
let packs = 0;
function pack(data) {
    const from = path.join(scratch, `in${packs}`), to = path.join(scratch, `out${packs++}`);
    fs.writeFileSync(from, data);
    execFileSync("python3", [packer, "--pack", from, to]);
    return fs.readFileSync(to);
}

function noise(n, seed) {
    const out = Buffer.alloc(n);
    for (let i = 0; i < n; i++) {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        out[i] = seed >>> 24;
    }
    return out;
}

describe("the single-file page's LZMA unpacker", { skip: decoder ? false : `${decoderPath} is not built` }, () => {
    const text = Buffer.from("stack up, blast off! ".repeat(3000));
    const block = noise(4000, 7);
    // Far repeats of one random block: long distances (direct bits and the align coder).
    const far = Buffer.concat([block, noise(300000, 8), block, noise(70000, 9), block]);
    // Interleaved short blocks that come back in turn: the repeat-distance slots 1 to 3.
    const parts = [noise(40, 10), noise(40, 11), noise(40, 12), noise(40, 13)];
    const reps = Buffer.concat(Array.from({ length: 200 }, (_, i) => parts[(i * 7) % 4]));
    const cases = [
        { what: "empty input", data: Buffer.alloc(0) },
        { what: "one byte", data: Buffer.from("A") },
        { what: "repetitive text (long matches)", data: text },
        { what: "random bytes (literals only)", data: noise(70000, 1) },
        { what: "a run of zeros (distance 1, the longest lengths)", data: Buffer.alloc(100000) },
        { what: "far repeats (distances past 256 KiB)", data: far },
        { what: "blocks coming back in turn (repeat distances)", data: reps },
    ];
    for (const c of cases)
        it(`unpacks ${c.what} as it was packed`, async () => {
            assert.ok((await unlzma(pack(c.data))).equals(c.data));
        });

    it("refuses damaged data with a reason", async () => {
        const good = pack(text);
        const withByte = (at, value) => {
            const b = Buffer.from(good);
            b[at] = value;
            return b;
        };
        const damaged = [
            { what: "shorter than a header", data: good.subarray(0, 10), reason: /shorter than its header/ },
            { what: "a bad properties byte", data: withByte(0, 225), reason: /bad properties byte/ },
            { what: "no unpacked size", data: Buffer.concat([good.subarray(0, 5), Buffer.alloc(8, 0xff), good.subarray(13)]), reason: /no unpacked size/ },
            { what: "cut short", data: good.subarray(0, 60), reason: /ends early/ },
            { what: "a smaller stated size", data: withByte(5, good[5] - 1), reason: /more data than its header says/ },
            { what: "a larger stated size", data: withByte(6, good[6] + 1), reason: /its header says/ },
            { what: "a bad range coder start", data: withByte(13, 1), reason: /bad start of the range coder/ },
        ];
        for (const d of damaged) await assert.rejects(unlzma(d.data), d.reason, d.what);
        // Flipped bits in the stream itself: whatever they decode to, never a silent wrong result.
        for (let at = 20; at < good.length - 4; at += 97) {
            const b = withByte(at, good[at] ^ 0x5a);
            let out = null;
            try {
                out = await unlzma(b);
            } catch (e) {
                assert.match(e.message, /damaged LZMA data/);
            }
            if (out) assert.ok(out.equals(text), `a flip at byte ${at} gave different bytes without an error`);
        }
    });

    it("unpacks the single-file build's wasm", async (t) => {
        const page = path.join(buildDir(), "single", "apogee.html");
        if (!fs.existsSync(page)) return t.skip(`${page} is not built`);
        const html = fs.readFileSync(page, "utf8");
        const packed = /<script type="application\/octet-stream" id="apogee-wasm">([A-Za-z0-9+/=]+)<\/script>/.exec(html);
        assert.ok(packed, "the page carries its wasm LZMA-packed");
        const wasm = await unlzma(Buffer.from(packed[1], "base64"));
        assert.equal(wasm.subarray(0, 4).toString("latin1"), "\0asm");
        assert.ok(WebAssembly.validate(wasm), "the unpacked wasm is a valid module");
    });
});
