// The web game on one browser engine, chosen by APOGEE_ENGINE (chromium, webkit or firefox; see
// lib/engines.mjs): the same cases on each, as a player's browser would meet them. The site build
// is served over HTTP by a server this test starts; the single file is opened from disk.
// scripts/web-test.sh runs this file once per engine (WebKit and Firefox under xvfb-run) and
// writes each engine's first-frame times to first-frame-<engine>.json in the output folder.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, afterEach, before, describe, it } from "node:test";

import { ENGINE_INPUT, buildDir, engineFromEnv, launchEngine, outputDir } from "./lib/browser.mjs";
import { checkBuild, consoleErrors, near } from "./lib/checks.mjs";
import { assertPictureNotBlank, decodePng } from "./lib/png.mjs";
import { copyWithPrelude, preludeHtml } from "./lib/prelude.mjs";
import { startServer } from "./lib/server.mjs";

const engineName = engineFromEnv();
// What the pointer of this engine's driver is, for the test names.
const inputName = ENGINE_INPUT[engineName] === "touch" ? "touch" : "mouse: this engine's driver has no touch input";
const build = buildDir();
const output = outputDir();
const timings = {};
process.on("exit", () => {
    if (Object.keys(timings).length)
        fs.writeFileSync(path.join(output, `first-frame-${engineName}.json`), JSON.stringify(timings, null, 2) + "\n");
});

async function assertCleanLog(tab) {
    const log = await tab.readLog();
    assert.deepEqual(log.errors, [], `${engineName}: page errors`);
    assert.deepEqual(consoleErrors(log), [], `${engineName}: console errors`);
}

// The touches the engine saw after `since` (a touchCount from an earlier state).
function touchesSince(state, since) {
    const n = state.touchCount - since;
    return n > 0 ? state.touches.slice(-n) : [];
}

describe(`web game in ${engineName}`, () => {
    let engine, server, files, input;
    const tabs = [];
    const siteUrl = () => `${server.origin}/index.html?apogee-test`;
    // `setUp` runs first in the page (and again after each reload).
    async function open(url, { setUp = null } = {}) {
        const prelude = preludeHtml({ setUp, record: engine.recordsConsoleInPage });
        server.setPrelude(prelude);
        const tab = await engine.open(typeof url === "function" ? url(prelude) : url);
        tabs.push(tab);
        return tab;
    }
    async function openGame(options) {
        const tab = await open(siteUrl(), options);
        tab.first = await tab.waitForFirstFrame();
        return tab;
    }

    before(async () => {
        files = checkBuild(build);
        server = await startServer(files.site);
        engine = await launchEngine(engineName);
        assert.equal(engine.input, ENGINE_INPUT[engineName]);
        // The finger the engine gives the pointer: touches count from 1, the mouse is finger 0.
        input = engine.input === "touch" ? { finger: 1, kind: "touch" } : { finger: 0, kind: "mouse" };
        timings.engine = engine.version;
        timings.input = engine.input;
    });
    // One page at a time: software WebGL shares the machine's cores.
    afterEach(async () => {
        for (const tab of tabs.splice(0)) await tab.close();
    });
    after(async () => {
        await engine?.close();
        await server?.close();
    });

    // Must stay first: the cold figure is the first page of a freshly started browser.
    it("the site loads over HTTP and draws a first frame with no console error (cold and reloaded)", async (t) => {
        const tab = await openGame();
        await tab.waitForPage("document.getElementById('loading') === null", "the loading indicator to go");
        assert.equal(await tab.evaluate("getComputedStyle(document.getElementById('error')).display"), "none");
        for (const r of await tab.resources()) assert.ok(r.startsWith(server.origin), `request outside the server: ${r}`);
        assert.ok(tab.first.state.renderer && tab.first.state.drawCalls > 0, JSON.stringify(tab.first.state).slice(0, 300));
        await tab.reload();
        const reloaded = await tab.waitForFirstFrame();
        await assertCleanLog(tab);
        // The log is really read: the game's own start-up lines are in it.
        const lines = (await tab.readLog()).console.map((m) => m.text);
        assert.ok(lines.some((l) => l.includes("test hook installed")), `${engineName}: no game line in ${JSON.stringify(lines)}`);
        timings.siteColdFirstFrameMs = tab.first.firstFrameMs;
        timings.siteReloadFirstFrameMs = reloaded.firstFrameMs;
        t.diagnostic(`${engine.version}: first frame (ms after navigation start) cold ${tab.first.firstFrameMs.toFixed(0)}, ` +
            `reload ${reloaded.firstFrameMs.toFixed(0)}`);
    });

    it("the single file loads from disk with no other request and draws a first frame", async (t) => {
        let pageUrl;
        const tab = await open((prelude) => (pageUrl = copyWithPrelude(files.singleFile, prelude)) + "?apogee-test");
        const first = await tab.waitForFirstFrame();
        for (const r of await tab.resources())
            assert.ok(r.startsWith(pageUrl) || r.startsWith("data:"), `the single file asked for ${r}`);
        await tab.reload();
        const reloaded = await tab.waitForFirstFrame();
        await tab.waitFrames(2);
        await assertCleanLog(tab);
        timings.singleFileFirstFrameMs = first.firstFrameMs;
        timings.singleFileReloadFirstFrameMs = reloaded.firstFrameMs;
        t.diagnostic(`single file, first frame (ms after navigation start): ${first.firstFrameMs.toFixed(0)}, ` +
            `reload ${reloaded.firstFrameMs.toFixed(0)}`);
    });

    it(`a tap reaches the engine's input once, where it landed (${inputName})`, async (t) => {
        const tab = await openGame();
        const geometry = await tab.canvasGeometry();
        const at = [Math.round(geometry.left + geometry.width / 4), Math.round(geometry.top + geometry.height / 4)];
        const before = await tab.gameState();
        await tab.tap(...at);
        await tab.waitForState((s) => touchesSince(s, before.touchCount).some((e) => e.phase === "Ended"), "the tap");
        await tab.waitFrames(3);  // compatibility mouse events, if any, would have come by now
        const seen = touchesSince(await tab.gameState(), before.touchCount);
        assert.deepEqual(seen.map((e) => [e.finger, e.phase]), [[input.finger, "Began"], [input.finger, "Ended"]], JSON.stringify(seen));
        const [x, y] = geometry.toEngine(at);
        near(seen[0].x, x, "x", 0.01);
        near(seen[0].y, y, "y", 0.01);
        t.diagnostic(`${engineName}: ${input.kind} input`);
        await assertCleanLog(tab);
    });

    it(`a drag reaches the engine: began, moves, ended, deltas adding up (${inputName})`, async () => {
        const tab = await openGame();
        const geometry = await tab.canvasGeometry();
        const from = [Math.round(geometry.left + geometry.width * 0.2), Math.round(geometry.top + geometry.height * 0.8)];
        const to = [Math.round(geometry.left + geometry.width * 0.8), Math.round(geometry.top + geometry.height * 0.65)];
        const steps = 6;
        const before = await tab.gameState();
        await tab.down(...from);
        await tab.waitFrames(1);
        for (let i = 1; i <= steps; i++) {
            await tab.move(Math.round(from[0] + ((to[0] - from[0]) * i) / steps), Math.round(from[1] + ((to[1] - from[1]) * i) / steps));
            if (i % 2 === 0) await tab.waitFrames(1);
        }
        await tab.up();
        const s = await tab.waitForState((x) => touchesSince(x, before.touchCount).some((e) => e.phase === "Ended"), "the drag's end");
        const seen = touchesSince(s, before.touchCount);
        assert.ok(seen.every((e) => e.finger === input.finger), JSON.stringify(seen));
        assert.equal(seen[0].phase, "Began");
        assert.equal(seen.at(-1).phase, "Ended");
        assert.ok(seen.filter((e) => e.phase === "Moved").length >= 2, `too few Moved frames: ${JSON.stringify(seen)}`);
        const [x0, y0] = geometry.toEngine(from), [x1, y1] = geometry.toEngine(to);
        near(seen[0].x, x0, "start x");
        near(seen[0].y, y0, "start y");
        near(seen.at(-1).x, x1, "end x");
        near(seen.at(-1).y, y1, "end y");
        near(seen.slice(1).reduce((sum, e) => sum + e.dx, 0), x1 - x0, "sum of dx", 0.05);
        near(seen.slice(1).reduce((sum, e) => sum + e.dy, 0), y1 - y0, "sum of dy", 0.05);
        assert.equal(s.fingersDown, 0);
        await assertCleanLog(tab);
    });

    it("a settings value survives a reload", async () => {
        const tab = await openGame();
        await tab.evaluate("apogeeTest.setSetting('webTestLevel', 42)");
        assert.equal(await tab.evaluate("localStorage.getItem('apogee.webTestLevel')"), "42");
        await tab.reload();
        const { state } = await tab.waitForFirstFrame();
        assert.equal(state.settings.webTestLevel, 42);
        assert.equal(state.settingsPersistent, true);
        await tab.evaluate("apogeeTest.deleteSetting('webTestLevel')");
        assert.equal(await tab.evaluate("localStorage.getItem('apogee.webTestLevel')"), null);
        await assertCleanLog(tab);
    });

    it("storage refused (switched off, or full) keeps settings in memory with one warning", async () => {
        const cases = [
            {
                what: "switched off",
                setUp: () => Object.defineProperty(window, "localStorage", {
                    configurable: true,
                    get() {
                        throw new DOMException("storage is off", "SecurityError");
                    },
                }),
                warning: "localStorage refused",
            },
            {
                what: "full",
                setUp: () => {
                    Storage.prototype.setItem = function () {
                        throw new DOMException("the quota has been exceeded", "QuotaExceededError");
                    };
                },
                warning: "localStorage refused to write",
            },
        ];
        for (const c of cases) {
            const tab = await openGame({ setUp: c.setUp });
            await tab.evaluate("apogeeTest.setSetting('a', 1); apogeeTest.setSetting('b', 2); apogeeTest.setSetting('a', 3)");
            const s = await tab.waitFrames(1);
            assert.equal(s.settingsPersistent, false, c.what);
            assert.deepEqual(s.settings, { a: 3, b: 2 }, c.what);
            const log = await tab.readLog();
            const warnings = log.console.filter((m) => m.text.includes(c.warning));
            assert.equal(warnings.length, 1, `${c.what}: ${JSON.stringify(log.console)}`);
            assert.equal(warnings[0].type, "warning", c.what);
            await assertCleanLog(tab);
            await tab.close();
        }
    });

    it("a lost WebGL context comes back and the game draws again", async () => {
        const tab = await openGame();
        await tab.evaluate("window.__lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context'); " +
            "__lose.loseContext(); 0");
        await tab.waitForState((t) => t.contextLosses === 1 && !t.renderer, "the context loss");
        await tab.evaluate("__lose.restoreContext(); 0");
        const back = await tab.waitForState((t) => t.contextRestores === 1 && t.renderer, "the restore");
        await tab.waitForState((t) => t.frames >= back.frames + 3 && t.drawCalls > 0, "frames drawn after the restore");
        await assertCleanLog(tab);
    });

    it("the page says why the game stopped: no WebGL 2, or no asset package", async () => {
        const cases = [
            {
                what: "no WebGL 2",
                setUp: () => {
                    const getContext = HTMLCanvasElement.prototype.getContext;
                    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
                        return type === "webgl2" ? null : getContext.call(this, type, ...rest);
                    };
                },
                message: /^Apogee stopped: .*WebGL 2/,
            },
            // The loader's own throw is what stops the game, and the page's error handler shows it.
            { what: "no asset package", missing: ["/apogee.data"], message: /^Apogee stopped: .*apogee\.data/, uncaught: /apogee\.data/ },
        ];
        // Each case is a first visit, on a server of its own: at the test server's address, earlier
        // pages of this browser session installed the offline copy (a service worker and its
        // cache), which would serve the package the server now lacks.
        for (const c of cases) {
            const own = await startServer(files.site);
            own.setMissing(c.missing);
            own.setPrelude(preludeHtml({ setUp: c.setUp, record: engine.recordsConsoleInPage }));
            try {
                const tab = await engine.open(`${own.origin}/index.html?apogee-test`);
                tabs.push(tab);
                const text = await tab.waitForPage(
                    "getComputedStyle(document.getElementById('error')).display === 'block' && document.getElementById('error').textContent",
                    `${c.what}: the error box`);
                assert.match(text, c.message, c.what);
                assert.equal(await tab.evaluate("document.getElementById('loading').style.opacity"), "0", c.what);
                const { errors } = await tab.readLog();
                if (c.uncaught) assert.ok(errors.length === 1 && c.uncaught.test(errors[0]), `${c.what}: ${JSON.stringify(errors)}`);
                else assert.deepEqual(errors, [], `${c.what}: page errors`);
                await tab.close();
            } finally {
                await own.close();
            }
        }
    });

    it("a screenshot of the game is not blank", async (t) => {
        const tab = await openGame();
        await tab.waitFrames(5);
        const geometry = await tab.canvasGeometry();
        const png = await tab.screenshot();
        const viewportWidth = await tab.evaluate("window.innerWidth");
        const file = path.join(output, `${engineName}.png`);
        // The canvas's rect in the picture's pixels, whatever scale the engine shoots at.
        const { width, height } = decodePng(png);
        const k = width / viewportWidth;
        const region = [geometry.left, geometry.top, geometry.width, geometry.height].map((v) => Math.floor(v * k));
        region[2] = Math.min(region[2], width - region[0]);
        region[3] = Math.min(region[3], height - region[1]);
        const { stats } = assertPictureNotBlank(png, file, region);
        t.diagnostic(`screenshot ${path.relative(process.cwd(), file)} (${width}x${height}): ${stats.colours} colours, ` +
            `top colour ${(stats.topShare * 100).toFixed(1)}%, mean brightness ${stats.meanBrightness.toFixed(0)}`);
        await assertCleanLog(tab);
    });
});
