// A soak of the web game: the site build in headless Chromium plays level after level (200 by
// default) in one page, never reloaded. Each level: a tap on the home screen starts the run,
// swipes of random size and direction steer it (from a fixed seed), and once the result screen
// shows, its button (NEXT or RETRY) is tapped. Game time is fast-forwarded through the test hook
// (frames of 1/60 s stepped undrawn, the page still drawing its own animation frames between
// the calls), so a level takes a second or two instead of half a minute.
//
// Checks: no page error, no console error or warning, every level reached its result screen,
// each home screen has as many objects as the last one of the same layout and environment (game
// levels 40 apart) reached the same way (NEXT or RETRY), and the memory flat: the wasm heap in use, the wasm memory and the JS heap (after a garbage
// collection) at the first and the last level are printed and written to
// <output>/soak.json; the heap in use may not grow by more than 1 MiB over the soak.
//
// Too slow for ./test: it runs only when asked for, from the web folder:
//   APOGEE_SOAK=1 node --test --test-reporter=spec tests/soak.test.mjs
//   APOGEE_SOAK=1 APOGEE_SOAK_LEVELS=20 node --test tests/soak.test.mjs    # a shorter one
// (APOGEE_WEB_BUILD picks another web build folder, as for the other browser tests.)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";

import { PHONE, evaluate, openPage, outputDir, touch, waitForFirstFrame, waitForState } from "./lib/browser.mjs";
import { GamePage, siteInBrowser } from "./lib/game-page.mjs";
import { consoleErrors } from "./lib/checks.mjs";

const LEVELS = Number(process.env.APOGEE_SOAK_LEVELS || 200);
const MAX_LEVEL_FRAMES = 60 * 120;  // two minutes of game time: a level that has not ended by then is stuck
const HEAP_GROWTH_LIMIT = 1024 * 1024;

// A small seeded generator (mulberry32): the same swipes on every run.
function random(seed) {
    return () => {
        seed = (seed + 0x6d2b79f5) | 0;
        let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

class SoakedPage extends GamePage {
    forward(frames) {
        return evaluate(this.cdp, `apogeeTest.fastForward(${frames | 0})`);
    }
    async tap([x, y]) {
        await touch(this.cdp, "touchStart", [[x, y]]);
        await this.forward(2);
        await touch(this.cdp, "touchEnd", []);
        await this.forward(2);
    }
    async shown(objectPath) {
        const o = await this.object(objectPath);
        return o && o.shown ? o : null;
    }
    // Steps until `predicate` holds on the state, `step` frames at a time.
    async forwardUntil(what, predicate, maxFrames, step = 30) {
        for (let done = 0; done <= maxFrames; done += step) {
            const s = await this.state();
            if (await predicate(s)) return s;
            await this.forward(step);
        }
        throw new Error(`${what} did not come within ${maxFrames} frames`);
    }
    async memory() {
        await this.cdp.send("HeapProfiler.collectGarbage");
        const js = await this.cdp.send("Runtime.getHeapUsage");
        const s = await this.state();
        return { objects: s.objects, heapInUse: s.heapInUse, wasmMemory: s.wasmMemory, jsHeapUsed: js.usedSize };
    }
}

describe("web game, a soak of many levels in one page", { skip: !process.env.APOGEE_SOAK && "set APOGEE_SOAK=1 to run it" }, () => {
    const fixture = siteInBrowser();

    it(`plays ${LEVELS} levels with random swipes without a reload, an error or growing memory`, async (t) => {
        const context = (fixture.context = await fixture.browser.newContext(PHONE));
        // ?dpr=0.5 keeps software WebGL's own frames cheap; the test steps the game itself.
        const game = new SoakedPage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test&dpr=0.5`));
        await game.cdp.send("HeapProfiler.enable");
        await waitForFirstFrame(game.cdp);
        await waitForState(game.cdp, (s) => s.scene === "PlayScene" && s.rocket, "the play scene after the splash");
        const next = random(19);
        const figures = [];
        const objectsAt = new Map();  // object count at the home screen by layout and environment
        const outcomes = { NEXT: 0, RETRY: 0 };
        let arrival = "the start";
        const started = Date.now();
        for (let level = 1; level <= LEVELS; level++) {
            await game.forwardUntil(`level ${level}'s home screen`, () => game.shown("Canvas/HomePanel"), 600, 10);
            await game.forward(20);  // the panel's entrance
            if (level === 1 || level === LEVELS) figures.push({ level, ...(await game.memory()) });
            const home = await game.state();
            // Layout and environment repeat every 40 levels: the same pair, reached the same way
            // (the first start, NEXT or RETRY), must build as many objects each time.
            const gameLevel = home.settings.GameLevel ?? 1;
            const key = `${(gameLevel - 1) % 40} after ${arrival}`;
            if (!objectsAt.has(key)) objectsAt.set(key, { objects: home.objects, gameLevel });
            const seen = objectsAt.get(key);
            assert.equal(home.objects, seen.objects,
                `objects at game level ${gameLevel}'s home screen after ${arrival} (as at game level ${seen.gameLevel})`);
            await game.tap([180, 240]);
            await game.forwardUntil(`level ${level}'s run to start`, (s) => s.rocket && s.rocket.position[2] > home.rocket.position[2] + 0.5, 300, 10);

            // Random swipes while the run lasts; none once the rocket climbs or the result shows
            // (a broken rocket keeps its stage count: the result screen tells the end of the run).
            for (let frames = 0; ; ) {
                const s = await game.state();
                if (!s.rocket || s.rocket.climbing || (await game.shown("Canvas/ResultPanel"))) break;
                if (frames > MAX_LEVEL_FRAMES)
                    throw new Error(`level ${level}: the run has not ended after ${frames} frames; rocket ${JSON.stringify(s.rocket)}`);
                const dx = (next() * 2 - 1) * 90, x0 = 180 - dx / 2, y = 460;
                await touch(game.cdp, "touchStart", [[x0, y]]);
                await game.forward(1);
                await touch(game.cdp, "touchMove", [[x0 + dx / 2, y]]);
                await game.forward(1);
                await touch(game.cdp, "touchMove", [[x0 + dx, y]]);
                await game.forward(1);
                await touch(game.cdp, "touchEnd", []);
                const wait = 60 + Math.floor(next() * 150);
                await game.forward(wait);
                frames += wait + 3;
            }
            await game.forwardUntil(`level ${level}'s result screen`, () => game.shown("Canvas/ResultPanel"), MAX_LEVEL_FRAMES, 60);
            await game.forward(120);  // the panel's entrance
            const button = await game.object("Canvas/ResultPanel/ResultBtn");
            const label = (await game.object("Canvas/ResultPanel/ResultBtn/Text")).text;
            assert.ok(label in outcomes, `level ${level}: the result button says ${label}`);
            outcomes[label]++;
            arrival = label;
            const [x0, y0, x1, y1] = button.rect;
            await game.tap(await game.toPage([(x0 + x1) / 2, (y0 + y1) / 2]));
            await game.forwardUntil(`level ${level}'s result screen to go`, async () => !(await game.shown("Canvas/ResultPanel")), 300, 10);
            assert.deepEqual(game.log.errors, [], `page errors by level ${level}`);
        }
        const seconds = (Date.now() - started) / 1000;
        const [first, last] = figures;
        const report = { levels: LEVELS, seconds, outcomes, first, last, gameLevelReached: (await game.state()).settings.GameLevel };
        fs.writeFileSync(path.join(outputDir(), "soak.json"), JSON.stringify(report, null, 2) + "\n");
        const kib = (b) => `${(b / 1024).toFixed(0)} KiB`;
        t.diagnostic(`${LEVELS} levels in ${seconds.toFixed(0)} s: ${outcomes.NEXT} NEXT, ${outcomes.RETRY} RETRY; ` +
            `game level ${report.gameLevelReached} reached`);
        for (const f of figures)
            t.diagnostic(`level ${f.level}: ${f.objects} objects, wasm heap in use ${kib(f.heapInUse)}, ` +
                `wasm memory ${kib(f.wasmMemory)}, JS heap ${kib(f.jsHeapUsed)}`);

        assert.deepEqual(game.log.errors, [], "page errors");
        assert.deepEqual(consoleErrors(game.log), [], "console errors");
        assert.deepEqual(game.log.console.filter((m) => m.type === "warning").map((m) => m.text), [], "console warnings");
        assert.deepEqual(game.log.failedRequests, [], "failed requests");
        assert.ok(last.heapInUse - first.heapInUse <= HEAP_GROWTH_LIMIT,
            `the wasm heap in use grew from ${kib(first.heapInUse)} to ${kib(last.heapInUse)}`);
    });
});
