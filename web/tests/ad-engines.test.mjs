// The MRAID playable ad on each browser engine (APOGEE_ENGINE: chromium, webkit, firefox), in an
// iframe sandboxed to allow-scripts only under the test container. The test reads only the host
// page (WebDriver cannot reach into a sandboxed frame everywhere): the container reports the ad's
// state and its buttons' places by message. The game waits for ready, plays only while viewable,
// and the install button calls mraid.open once; no request leaves the page.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { buildDir, engineFromEnv, launchEngine } from "./lib/browser.mjs";
import { startAdHost } from "./lib/ad-host.mjs";

const engineName = engineFromEnv();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

describe(`playable ad in ${engineName}`, () => {
    let engine, host, tab;
    before(async () => {
        const ad = path.join(buildDir(), "apogee-ad.html");
        assert.ok(fs.existsSync(ad), `${ad} is missing: build the web preset first`);
        host = await startAdHost({ "apogee-ad.html": ad });
        engine = await launchEngine(engineName);
    });
    after(async () => {
        await tab?.close();
        await engine?.close();
        await host?.close();
    });

    const calls = (kind) => tab.evaluate(`window.adCalls.filter((c) => c.call === ${JSON.stringify(kind)})`);
    async function until(predicate, what, timeoutMs = 30000) {
        for (const end = Date.now() + timeoutMs; ; await sleep(50)) {
            const v = await predicate();
            if (v) return v;
            if (Date.now() > end) throw new Error(`${engineName}: timed out waiting for ${what}`);
        }
    }
    async function container(message) {
        const seq = await tab.evaluate(`window.container(${JSON.stringify(message)})`);
        return until(async () => (await tab.evaluate(`window.adCalls.find((c) => c.seq === ${seq})`)) || null, JSON.stringify(message));
    }
    const query = () => container({ query: true });
    const frames = async () => (await query()).game?.frames ?? 0;

    it("waits for ready, plays only while viewable, and the install button calls mraid.open once", async () => {
        tab = await engine.open(`${host.origin}/host.html?ad=apogee-ad.html&q=${encodeURIComponent("apogee-test&dpr=0.5")}`);
        await until(async () => (await calls("loaded")).length, "the container's script");
        await until(async () => (await query()).status, "the ad's glue");
        await sleep(800);
        let q = await query();
        assert.equal(q.status.ready, false);
        assert.equal(q.game?.frames ?? 0, 0, "frames before ready");

        await container({ state: "default", viewable: false });
        await sleep(600);
        q = await query();
        assert.deepEqual([q.status.ready, q.status.paused], [true, true]);
        assert.equal(q.game?.frames ?? 0, 0, "frames while not viewable");

        await container({ viewable: true });
        await until(async () => (await frames()) > 3, "frames once viewable", 60000);
        await container({ viewable: false });
        await sleep(300);  // a frame already asked for may still come
        const held = await frames();
        await sleep(700);
        assert.equal(await frames(), held, "frames while not viewable again");
        await container({ viewable: true });
        await until(async () => (await frames()) > held + 2, "frames when viewable again");

        const [x, y, w, h] = (await query()).cta;
        await tab.tap(x + w / 2, y + h / 2);
        await until(async () => (await calls("open")).length, "mraid.open");
        await sleep(300);
        const opened = (await calls("open")).map((c) => c.url);
        assert.equal(opened.length, 1, JSON.stringify(opened));
        assert.match(opened[0], /^https:\/\/play\.google\.com\//, "a desktop browser gets the Android store");
        const allowed = new Set(["/host.html", "/ad/apogee-ad.html", "/ad/mraid.js"]);
        assert.deepEqual(host.requests.filter((p) => !allowed.has(p)), [], "requests that left the ad");
    });
});
