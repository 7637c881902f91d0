// The web game in headless Chromium: the site build served over HTTP by a server this test
// starts, and the single-file build opened straight from disk. Run with `node --test` (npm test);
// needs a web build (cmake --preset web && cmake --build build/web) and Chromium.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, afterEach, before, describe, it } from "node:test";
import { pathToFileURL } from "node:url";

import {
    PHONE,
    buildDir,
    evaluate,
    gameState,
    launchBrowser,
    openPage,
    outputDir,
    touch,
    touchesSince,
    waitForFirstFrame,
    waitForPage,
    waitForState,
    waitFrames,
} from "./lib/browser.mjs";
import { checkBuild, consoleErrors, near } from "./lib/checks.mjs";
import { assertPictureNotBlank, pixel } from "./lib/png.mjs";
import { startServer } from "./lib/server.mjs";

const build = buildDir();
const site = path.join(build, "site");
const singleFile = path.join(build, "single", "apogee.html");
const output = outputDir();
const timings = {};
process.on("exit", () => {
    if (Object.keys(timings).length) fs.writeFileSync(path.join(output, "timings.json"), JSON.stringify(timings, null, 2) + "\n");
});

function assertCleanLog(log) {
    assert.deepEqual(log.errors, [], "page errors");
    assert.deepEqual(consoleErrors(log), [], "console errors");
    assert.deepEqual(log.failedRequests, [], "failed requests");
}

// Saves a screenshot and checks that it shows a picture (png.mjs). `region` ([x, y, width,
// height] in image pixels) limits the check to the game's canvas.
async function assertScreenshotNotBlank(page, name, region) {
    return assertPictureNotBlank(await page.screenshot(), path.join(output, name), region);
}

describe("web game, site build over HTTP", () => {
    let browser, server;
    const url = (query) => `${server.origin}/index.html?apogee-test${query ? `&${query}` : ""}`;
    const contexts = [];
    // `extra.query` adds parameters to the page address ("dpr=3").
    async function open(options = PHONE, extra = {}) {
        const { query, ...pageOptions } = extra;
        const context = await browser.newContext(options);
        contexts.push(context);
        const game = await openPage(context, url(query), pageOptions);
        game.context = context;
        game.first = await waitForFirstFrame(game.cdp);
        return game;
    }

    before(async () => {
        checkBuild(build);
        server = await startServer(site);
        browser = await launchBrowser();
    });
    // Each test's pages go when it ends: software WebGL shares the machine's cores, and a page
    // left drawing slows every later one.
    afterEach(async () => {
        for (const c of contexts.splice(0)) await c.close().catch(() => {});
    });
    after(async () => {
        await browser?.close();
        await server?.close();
    });

    // Must stay first: the cold figure is the first WebGL page of a freshly started browser.
    it("loads without a console error and draws a first frame (cold and warm browser)", async (t) => {
        const cold = await open();
        await waitForPage(cold.cdp, "document.getElementById('loading') === null");
        assertCleanLog(cold.log);
        for (const r of cold.log.requests) assert.ok(r.startsWith(server.origin), `request outside the server: ${r}`);
        assert.equal(await evaluate(cold.cdp, "getComputedStyle(document.getElementById('error')).display"), "none");
        await cold.context.close();

        const warm = await open();
        assertCleanLog(warm.log);
        await warm.page.reload();
        const reloaded = await waitForFirstFrame(warm.cdp);

        timings.siteColdFirstFrameMs = cold.first.firstFrameMs;
        timings.siteWarmFirstFrameMs = warm.first.firstFrameMs;
        timings.siteReloadFirstFrameMs = reloaded.firstFrameMs;
        t.diagnostic(`first frame (ms after navigation start): cold browser ${cold.first.firstFrameMs.toFixed(0)}, ` +
            `warm browser ${warm.first.firstFrameMs.toFixed(0)}, reload ${reloaded.firstFrameMs.toFixed(0)}`);
    });

    it("sizes the drawing buffer to the CSS size times devicePixelRatio", async () => {
        const game = await open();
        const s = game.first.state;
        assert.deepEqual(s.canvas, [720, 1280]);
        assert.deepEqual(s.screen, [720, 1280]);
        near(s.pixelRatio, 2, "pixel ratio");
        const attrs = await evaluate(game.cdp, "(() => { const c = document.getElementById('canvas'); " +
            "const r = c.getBoundingClientRect(); return [c.width, c.height, r.width, r.height]; })()");
        assert.deepEqual(attrs, [720, 1280, 360, 640]);

        await game.page.setViewportSize({ width: 400, height: 700 });
        const resized = await waitForState(game.cdp, (t) => t.canvas[0] === 800, "the resize");
        assert.deepEqual(resized.canvas, [800, 1400]);
        assert.deepEqual(resized.screen, [800, 1400]);
        assert.deepEqual(resized.uiSafeArea, [0, 0, 800, 1400]);
    });

    it("a fractional pixel ratio rounds the buffer and maps touches onto it", async () => {
        const phone = { viewport: { width: 411, height: 731 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };
        const game = await open(phone, { query: "dpr=3" });  // above the default cap of 2
        const s = game.first.state;
        assert.deepEqual(s.canvas, [Math.round(411 * 2.625), Math.round(731 * 2.625)]);
        const before = await gameState(game.cdp);
        await game.page.touchscreen.tap(100, 100);
        const t = await waitForState(game.cdp, (x) => touchesSince(x, before.touchCount).some((e) => e.phase === "Ended"), "the tap");
        const seen = touchesSince(t, before.touchCount);
        near(seen[0].x, (100 * s.canvas[0]) / 411, "x");
        near(seen[0].y, ((731 - 100) * s.canvas[1]) / 731, "y");
    });

    it("caps the drawing buffer at pixel ratio 2 unless ?dpr= chooses; touches map onto it", async () => {
        const cases = [
            { ratio: 3, query: "", canvas: [720, 1280], pixelRatio: 2 },
            { ratio: 3, query: "dpr=3", canvas: [1080, 1920], pixelRatio: 3 },
            { ratio: 3, query: "dpr=1", canvas: [360, 640], pixelRatio: 1 },
            { ratio: 3, query: "dpr=1.5", canvas: [540, 960], pixelRatio: 1.5 },
            { ratio: 1.5, query: "", canvas: [540, 960], pixelRatio: 1.5 },  // below the cap: as the device has it
            { ratio: 3, query: "dpr=abc", canvas: [720, 1280], pixelRatio: 2, warning: true },
            { ratio: 3, query: "dpr=9", canvas: [720, 1280], pixelRatio: 2, warning: true },
        ];
        for (const c of cases) {
            const what = `devicePixelRatio ${c.ratio}, ?${c.query}`;
            const game = await open({ ...PHONE, deviceScaleFactor: c.ratio }, { query: c.query });
            const s = game.first.state;
            assert.deepEqual(s.canvas, c.canvas, what);
            near(s.pixelRatio, c.pixelRatio, `${what}: pixel ratio`);
            const attrs = await evaluate(game.cdp, "(() => { const c = document.getElementById('canvas'); " +
                "const r = c.getBoundingClientRect(); return [c.width, c.height, r.width, r.height]; })()");
            assert.deepEqual(attrs, [...c.canvas, 360, 640], `${what}: the canvas still fills the page`);
            const before = await gameState(game.cdp);
            await game.page.touchscreen.tap(100, 100);
            const t = await waitForState(game.cdp, (x) => touchesSince(x, before.touchCount).some((e) => e.phase === "Ended"), "the tap");
            const seen = touchesSince(t, before.touchCount);
            near(seen[0].x, 100 * c.pixelRatio, `${what}: x`);
            near(seen[0].y, (640 - 100) * c.pixelRatio, `${what}: y`);
            const warnings = game.log.console.filter((m) => m.type === "warning" && m.text.includes("?dpr="));
            assert.equal(warnings.length, c.warning ? 1 : 0, `${what}: ${JSON.stringify(warnings)}`);
            assertCleanLog(game.log);
            await game.context.close();
        }
    });

    it("a tap reaches the engine once, in pixels from the bottom-left", async () => {
        const game = await open();
        const before = await gameState(game.cdp);
        await game.page.touchscreen.tap(90, 160);
        const s = await waitForState(game.cdp, (t) => touchesSince(t, before.touchCount).some((e) => e.phase === "Ended"), "the tap");
        await waitFrames(game.cdp, 3);  // compatibility mouse events, if any, would have come by now
        const seen = touchesSince(await gameState(game.cdp), before.touchCount);
        assert.deepEqual(seen.map((e) => [e.finger, e.phase]), [[1, "Began"], [1, "Ended"]], JSON.stringify(seen));
        near(seen[0].x, 180, "x");
        near(seen[0].y, 960, "y");
        assert.ok(s.gesture, "the tap counts as the page's first gesture");
        assertCleanLog(game.log);
    });

    it("a drag reaches the engine: began, moves, ended, deltas adding up", async () => {
        const game = await open();
        const before = await gameState(game.cdp);
        const from = [60.5, 500.25], to = [300.5, 420.25], steps = 6;
        await touch(game.cdp, "touchStart", [from]);
        await waitFrames(game.cdp, 1);
        for (let i = 1; i <= steps; i++) {
            const p = [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps];
            await touch(game.cdp, "touchMove", [p]);
            if (i % 2 === 0) await waitFrames(game.cdp, 1);
        }
        await touch(game.cdp, "touchEnd", []);
        const s = await waitForState(game.cdp, (t) => touchesSince(t, before.touchCount).some((e) => e.phase === "Ended"), "the drag's end");
        const seen = touchesSince(s, before.touchCount);
        assert.ok(seen.every((e) => e.finger === 1), JSON.stringify(seen));
        assert.equal(seen[0].phase, "Began");
        assert.equal(seen.at(-1).phase, "Ended");
        const moves = seen.filter((e) => e.phase === "Moved");
        assert.ok(moves.length >= 2, `only ${moves.length} Moved frames`);
        near(seen[0].x, from[0] * 2, "start x");
        near(seen[0].y, (640 - from[1]) * 2, "start y");
        near(seen.at(-1).x, to[0] * 2, "end x");
        near(seen.at(-1).y, (640 - to[1]) * 2, "end y");
        near(seen.slice(1).reduce((sum, e) => sum + e.dx, 0), (to[0] - from[0]) * 2, "sum of dx", 0.05);
        near(seen.slice(1).reduce((sum, e) => sum + e.dy, 0), (from[1] - to[1]) * 2, "sum of dy", 0.05);
        assertCleanLog(game.log);
    });

    it("two fingers at once get two finger ids", async () => {
        const game = await open();
        const before = await gameState(game.cdp);
        await touch(game.cdp, "touchStart", [[100, 200, 7]]);
        await touch(game.cdp, "touchStart", [[100, 200, 7], [250, 400, 9]]);
        await waitFrames(game.cdp, 1);
        await touch(game.cdp, "touchMove", [[110, 210, 7], [240, 390, 9]]);
        await waitFrames(game.cdp, 1);
        await touch(game.cdp, "touchEnd", []);
        const s = await waitForState(game.cdp, (t) => touchesSince(t, before.touchCount).filter((e) => e.phase === "Ended").length === 2, "both fingers up");
        const seen = touchesSince(s, before.touchCount);
        const byFinger = {};
        for (const e of seen) (byFinger[e.finger] ||= []).push(e);
        assert.deepEqual(Object.keys(byFinger).sort(), ["1", "2"], JSON.stringify(seen));
        near(byFinger[1][0].x, 200, "first finger x");
        near(byFinger[2][0].y, 480, "second finger y");
        near(byFinger[1].at(-1).x, 220, "first finger end x");
        near(byFinger[2].at(-1).x, 480, "second finger end x");
        assert.equal(s.fingersDown, 0);
    });

    it("the mouse is finger 0, and only the left button", async () => {
        const game = await open({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 });
        const before = await gameState(game.cdp);
        await game.page.mouse.move(50, 100);
        await game.page.mouse.down({ button: "right" });
        await game.page.mouse.up({ button: "right" });
        await game.page.mouse.down();
        await waitFrames(game.cdp, 1);
        await game.page.mouse.move(150, 300, { steps: 4 });
        await waitFrames(game.cdp, 1);
        await game.page.mouse.up();
        const s = await waitForState(game.cdp, (t) => touchesSince(t, before.touchCount).some((e) => e.phase === "Ended"), "the mouse release");
        const seen = touchesSince(s, before.touchCount);
        assert.ok(seen.every((e) => e.finger === 0), JSON.stringify(seen));
        assert.deepEqual([seen[0].phase, seen.at(-1).phase], ["Began", "Ended"]);
        assert.equal(seen.filter((e) => e.phase === "Began").length, 1);
        near(seen[0].x, 100, "press x");
        near(seen[0].y, 1080, "press y");
        near(seen.at(-1).x, 300, "release x");
        near(seen.at(-1).y, 680, "release y");
    });

    it("mouse events that follow a touch are not counted again", async () => {
        const game = await open();
        const before = await gameState(game.cdp);
        await touch(game.cdp, "touchStart", [[120, 300]]);
        await touch(game.cdp, "touchEnd", []);
        // What a browser that did not honour the cancelled touch would send next.
        for (const type of ["mouseMoved", "mousePressed", "mouseReleased"])
            await game.cdp.send("Input.dispatchMouseEvent", { type, x: 120, y: 300, button: "left", clickCount: 1 });
        await waitFrames(game.cdp, 3);
        const seen = touchesSince(await gameState(game.cdp), before.touchCount);
        assert.deepEqual(seen.map((e) => [e.finger, e.phase]), [[1, "Began"], [1, "Ended"]], JSON.stringify(seen));
    });

    it("the page does not scroll, zoom, select text or open a context menu", async () => {
        const game = await open();
        const css = await evaluate(game.cdp, `(() => {
            const c = getComputedStyle(document.getElementById("canvas")), b = getComputedStyle(document.body);
            return [c.touchAction, b.userSelect || b.webkitUserSelect, b.overflow,
                    document.querySelector("meta[name=viewport]").content];
        })()`);
        assert.equal(css[0], "none");
        assert.equal(css[1], "none");
        assert.equal(css[2], "hidden");
        assert.match(css[3], /viewport-fit=cover/);
        assert.match(css[3], /user-scalable=no/);
        await evaluate(game.cdp, "window.addEventListener('contextmenu', (e) => { window.__menu = e.defaultPrevented; }); 0");
        await game.page.mouse.click(100, 100, { button: "right" });
        assert.equal(await waitForPage(game.cdp, "window.__menu !== undefined && String(window.__menu)"), "true");
        // A long swipe and a pinch on the canvas move nothing on the page.
        await touch(game.cdp, "touchStart", [[180, 600]]);
        for (let y = 580; y >= 100; y -= 40) await touch(game.cdp, "touchMove", [[180, y]]);
        await touch(game.cdp, "touchEnd", []);
        await touch(game.cdp, "touchStart", [[150, 300, 1], [210, 340, 2]]);
        await touch(game.cdp, "touchMove", [[60, 200, 1], [300, 440, 2]]);
        await touch(game.cdp, "touchEnd", []);
        await waitFrames(game.cdp, 2);
        const view = await evaluate(game.cdp, "[window.scrollX, window.scrollY, visualViewport.scale, document.getSelection().toString()]");
        assert.deepEqual(view, [0, 0, 1, ""]);
    });

    it("a settings value survives a reload", async () => {
        const game = await open();
        await evaluate(game.cdp, "apogeeTest.setSetting('webTestLevel', 42)");
        assert.equal(await evaluate(game.cdp, "localStorage.getItem('apogee.webTestLevel')"), "42");
        await game.page.reload();
        const { state } = await waitForFirstFrame(game.cdp);
        assert.equal(state.settings.webTestLevel, 42);
        assert.equal(state.settingsPersistent, true);
        await evaluate(game.cdp, "apogeeTest.deleteSetting('webTestLevel')");
        assert.equal(await evaluate(game.cdp, "localStorage.getItem('apogee.webTestLevel')"), null);
        assertCleanLog(game.log);
    });

    it("clearing the settings leaves other items of the origin alone", async () => {
        const game = await open();
        await evaluate(game.cdp, "localStorage.setItem('other.page', 'kept'); localStorage.setItem('apogee.bad', 'not a number'); " +
            "apogeeTest.setSetting('coins', 120); apogeeTest.setSetting('level', 3)");
        assert.deepEqual((await gameState(game.cdp)).settings, { coins: 120, level: 3 });
        await game.page.reload();
        assert.deepEqual((await waitForFirstFrame(game.cdp)).state.settings, { coins: 120, level: 3 }, "items that are not numbers are skipped");
        await evaluate(game.cdp, "apogeeTest.deleteAllSettings()");
        const keys = await evaluate(game.cdp, "Object.keys(localStorage).sort()");
        assert.deepEqual(keys, ["other.page"]);
        await game.page.reload();
        assert.deepEqual((await waitForFirstFrame(game.cdp)).state.settings, {});
        assertCleanLog(game.log);
    });

    it("with storage switched off the game keeps settings in memory and warns once", async () => {
        const game = await open(PHONE, {
            initScript: () => Object.defineProperty(window, "localStorage", {
                get() { throw new DOMException("storage is off", "SecurityError"); },
            }),
        });
        await evaluate(game.cdp, "apogeeTest.setSetting('a', 1); apogeeTest.setSetting('b', 2)");
        const s = await waitFrames(game.cdp, 1);
        assert.equal(s.settingsPersistent, false);
        assert.deepEqual(s.settings, { a: 1, b: 2 });
        const warnings = game.log.console.filter((m) => m.text.includes("localStorage refused"));
        assert.equal(warnings.length, 1, JSON.stringify(game.log.console));
        assert.equal(warnings[0].type, "warning");
        assertCleanLog(game.log);
    });

    it("a full storage keeps settings in memory and warns once", async () => {
        const game = await open(PHONE, {
            initScript: () => {
                Storage.prototype.setItem = function () {
                    throw new DOMException("the quota has been exceeded", "QuotaExceededError");
                };
            },
        });
        await evaluate(game.cdp, "apogeeTest.setSetting('a', 1); apogeeTest.setSetting('b', 2); apogeeTest.setSetting('a', 3)");
        const s = await waitFrames(game.cdp, 1);
        assert.equal(s.settingsPersistent, false);
        assert.deepEqual(s.settings, { a: 3, b: 2 });
        const warnings = game.log.console.filter((m) => m.text.includes("localStorage refused to write"));
        assert.equal(warnings.length, 1, JSON.stringify(game.log.console));
        assertCleanLog(game.log);
    });

    it("a hidden page stops game time and resumes without a jump", async () => {
        const game = await open();
        await evaluate(game.cdp, `window.__setHidden = (hidden) => {
            Object.defineProperty(document, "visibilityState", { configurable: true, get: () => hidden ? "hidden" : "visible" });
            Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
            document.dispatchEvent(new Event("visibilitychange"));
        }`);
        await waitFrames(game.cdp, 2);
        await evaluate(game.cdp, "__setHidden(true)");
        const hidden = await gameState(game.cdp);
        assert.equal(hidden.hidden, true);
        // Headless Chromium keeps sending animation frames; the game must not step on them.
        const later = await waitForState(game.cdp, (t) => t.animationFrames >= hidden.animationFrames + 6, "animation frames while hidden");
        assert.equal(later.frames, hidden.frames);
        assert.equal(later.gameTime, hidden.gameTime);
        await new Promise((r) => setTimeout(r, 400));
        await evaluate(game.cdp, "__setHidden(false)");
        const resumed = await waitForState(game.cdp, (t) => t.frames >= hidden.frames + 2, "frames after returning");
        assert.ok(resumed.gameTime > hidden.gameTime, "game time runs again");
        const firstStep = resumed.steps.find(([frame]) => frame === hidden.frames + 1);
        assert.ok(firstStep, JSON.stringify(resumed.steps));
        assert.ok(firstStep[1] <= 1 / 30, `the first step after returning was ${firstStep[1]} s`);
        assert.ok(game.log.console.some((m) => m.text.includes("page hidden, game paused")));
    });

    it("the first tap resumes audio inside a user activation", async () => {
        const game = await open();
        // Headless Chromium lets audio start without a gesture; suspend it as a phone would have.
        await evaluate(game.cdp, "window.__audio = new AudioContext(); Module.apogeeAudioContexts = [window.__audio]; __audio.suspend()");
        assert.equal(await evaluate(game.cdp, "__audio.state"), "suspended");
        assert.equal((await gameState(game.cdp)).gesture, false);
        await game.page.touchscreen.tap(180, 320);
        const s = await waitForState(game.cdp, (t) => t.gesture, "the gesture");
        assert.equal(s.gestureActivation, true, "the browser counted the tap as a user activation");
        await evaluate(game.cdp, "new Promise((resolve) => { const until = Date.now() + 5000; " +
            "(function poll() { if (__audio.state === 'running' || Date.now() > until) resolve(); else setTimeout(poll, 20); })(); })");
        assert.equal(await evaluate(game.cdp, "__audio.state"), "running");
        await evaluate(game.cdp, `Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
            document.dispatchEvent(new Event("visibilitychange"))`);
        await evaluate(game.cdp, "new Promise((resolve) => { const until = Date.now() + 5000; " +
            "(function poll() { if (__audio.state === 'suspended' || Date.now() > until) resolve(); else setTimeout(poll, 20); })(); })");
        assert.equal(await evaluate(game.cdp, "__audio.state"), "suspended", "audio is suspended while the page is hidden");
    });

    it("haptics go to navigator.vibrate after the page's first gesture, and its absence is silent", async () => {
        const game = await open(PHONE, {
            initScript: () => {
                window.__vibrations = [];
                Navigator.prototype.vibrate = function (pattern) {
                    window.__vibrations.push(pattern);
                    return true;
                };
            },
        });
        // Before any gesture the browser would refuse (and Chromium log) the call: none is made.
        await evaluate(game.cdp, "apogeeTest.vibrate()");
        assert.deepEqual(await evaluate(game.cdp, "window.__vibrations"), []);
        await touch(game.cdp, "touchStart", [[20, 20]]);
        await touch(game.cdp, "touchEnd", []);
        await waitForPage(game.cdp, "navigator.userActivation.hasBeenActive");
        await evaluate(game.cdp, "apogeeTest.vibrate()");
        assert.deepEqual(await evaluate(game.cdp, "window.__vibrations"), [12]);
        assertCleanLog(game.log);
        await game.context.close();  // two pages drawing at once share one software GPU

        const none = await open(PHONE, { initScript: () => { delete Navigator.prototype.vibrate; } });
        assert.equal(await evaluate(none.cdp, "typeof navigator.vibrate"), "undefined");
        await evaluate(none.cdp, "apogeeTest.vibrate()");
        await waitFrames(none.cdp, 1);
        assertCleanLog(none.log);
    });

    it("links open in a new tab with no handle on the game's page; a refused one shows its address", async () => {
        const game = await open(PHONE, {
            initScript: () => {
                window.__opened = [];
                window.__refuse = false;
                window.open = function (...args) {
                    window.__opened.push(args);
                    return window.__refuse ? null : (window.__tab = { opener: window });
                };
            },
        });
        assert.equal(await evaluate(game.cdp, "apogeeTest.openUrl('https://example.org/apogee?from=game')"), true);
        assert.equal(await evaluate(game.cdp, "apogeeTest.openUrl('javascript:alert(1)')"), false);
        assert.deepEqual(await evaluate(game.cdp, "window.__opened"), [["https://example.org/apogee?from=game", "_blank"]]);
        assert.equal(await evaluate(game.cdp, "window.__tab.opener"), null, "the new tab's link back to the game");
        assert.equal(await evaluate(game.cdp, "document.getElementById('apogee-link')"), null);

        // A popup blocker or a sandboxed frame: window.open gives nothing back.
        await evaluate(game.cdp, "window.__refuse = true");
        assert.equal(await evaluate(game.cdp, "apogeeTest.openUrl('https://example.org/terms')"), false);
        assert.equal(await evaluate(game.cdp, "document.querySelector('#apogee-link .apogee-link-url').textContent"),
            "https://example.org/terms");
    });

    it("the safe-area insets reach the UI's safe area", async () => {
        const game = await open();
        await game.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 40, bottom: 20, left: 0, right: 0 } });
        const s = await waitForState(game.cdp, (t) => t.uiSafeArea[3] !== 1280, "the new safe area");
        assert.deepEqual(s.safeArea, [0, 40, 720, 1200]);
        assert.deepEqual(s.uiSafeArea, [0, 40, 720, 1200]);
    });

    it("landscape shows the portrait game letter-boxed", async () => {
        const game = await open({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: true });
        const s = game.first.state;
        assert.deepEqual(s.canvas, [405, 720]);
        const rect = await evaluate(game.cdp, "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.width, r.height]; })()");
        near(rect[0], (1280 - rect[1]) / 2, "canvas centred", 0.5);
        const before = await gameState(game.cdp);
        await game.page.touchscreen.tap(rect[0] + 100, 600);
        const t = await waitForState(game.cdp, (x) => touchesSince(x, before.touchCount).some((e) => e.phase === "Ended"), "the tap");
        const seen = touchesSince(t, before.touchCount);
        near(seen[0].x, 100, "x inside the canvas");
        near(seen[0].y, 120, "y inside the canvas");
        await waitFrames(game.cdp, 2);
        const { image } = await assertScreenshotNotBlank(game.page, "site-landscape.png", [Math.ceil(rect[0]), 0, 404, 720]);
        // The bars beside the canvas are the page's background (#1b1f3b).
        assert.deepEqual(pixel(image, 20, 360).slice(0, 3), [0x1b, 0x1f, 0x3b]);
        assert.deepEqual(pixel(image, 1259, 360).slice(0, 3), [0x1b, 0x1f, 0x3b]);
    });

    it("a lost WebGL context comes back and the game draws again", async () => {
        const game = await open();
        await evaluate(game.cdp, "window.__lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context'); __lose.loseContext(); 0");
        await waitForState(game.cdp, (t) => t.contextLosses === 1 && !t.renderer, "the context loss");
        await evaluate(game.cdp, "__lose.restoreContext(); 0");
        const back = await waitForState(game.cdp, (t) => t.contextRestores === 1 && t.renderer, "the restore");
        await waitForState(game.cdp, (t) => t.frames >= back.frames + 3 && t.drawCalls > 0, "frames drawn after the restore");
        await assertScreenshotNotBlank(game.page, "site-after-context-restore.png");
        assert.deepEqual(game.log.errors, []);
    });

    it("engine errors show on the page", async () => {
        const game = await open();
        await evaluate(game.cdp, "apogeeTest.logError('WebTest: this line is shown on the page')");
        const box = await evaluate(game.cdp, "(() => { const e = document.getElementById('error'); return [getComputedStyle(e).display, e.textContent]; })()");
        assert.equal(box[0], "block");
        assert.match(box[1], /WebTest: this line is shown on the page/);
        assert.deepEqual(consoleErrors(game.log), ["WebTest: this line is shown on the page"]);
    });

    it("without WebGL 2 the page says why the game stopped", async () => {
        const context = await browser.newContext(PHONE);
        contexts.push(context);
        const game = await openPage(context, url(), {
            initScript: () => {
                const getContext = HTMLCanvasElement.prototype.getContext;
                HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
                    return type === "webgl2" ? null : getContext.call(this, type, ...rest);
                };
            },
        });
        await game.page.waitForFunction(() => getComputedStyle(document.getElementById("error")).display === "block", null, { timeout: 30000 });
        const text = await evaluate(game.cdp, "document.getElementById('error').textContent");
        assert.match(text, /^Apogee stopped: .*WebGL 2/);
        assert.equal(await evaluate(game.cdp, "document.getElementById('loading').style.opacity"), "0");
    });

    it("a missing asset package is reported on the page", async () => {
        const context = await browser.newContext(PHONE);
        contexts.push(context);
        // The page asks for its build's package by name and build id (apogee.data?v=<id>).
        await context.route(/\/apogee\.data(\?|$)/, (route) => route.fulfill({ status: 404, body: "not found" }));
        const game = await openPage(context, url());
        await game.page.waitForFunction(() => getComputedStyle(document.getElementById("error")).display === "block", null, { timeout: 30000 });
        assert.match(await evaluate(game.cdp, "document.getElementById('error').textContent"), /^Apogee stopped: .*apogee\.data/);
    });

    it("pages opened without ?apogee-test have no test hook", async () => {
        const context = await browser.newContext(PHONE);
        contexts.push(context);
        const game = await openPage(context, `${server.origin}/index.html`);
        await waitForPage(game.cdp, "window.apogeeFirstFrameMs !== undefined");
        assert.equal(await evaluate(game.cdp, "typeof window.apogeeTest"), "undefined");
        assertCleanLog(game.log);
    });

    it("a screenshot of the game is not blank", async (t) => {
        const game = await open();
        await waitFrames(game.cdp, 5);
        const { file, stats } = await assertScreenshotNotBlank(game.page, "site.png");
        t.diagnostic(`screenshot ${path.relative(process.cwd(), file)}: ${stats.colours} colours, ` +
            `top colour ${(stats.topShare * 100).toFixed(1)}%, mean brightness ${stats.meanBrightness.toFixed(0)}`);
        assertCleanLog(game.log);
    });
});

describe("web game, single-file build from disk", () => {
    let browser;
    before(async () => {
        checkBuild(build);
        browser = await launchBrowser();
    });
    after(async () => browser?.close());

    it("loads from one file with no other request, takes a tap and draws", async (t) => {
        const html = fs.readFileSync(singleFile, "utf8");
        assert.doesNotMatch(html, /<script[^>]*\bsrc=/, "the page still loads a script file");
        assert.doesNotMatch(html, /apogee\.(wasm|data)["']/, "the page still names a wasm or data file");
        const context = await browser.newContext(PHONE);
        const fileUrl = pathToFileURL(singleFile).href;
        const game = await openPage(context, `${fileUrl}?apogee-test`);
        const first = await waitForFirstFrame(game.cdp);
        timings.singleFileColdFirstFrameMs = first.firstFrameMs;
        await game.page.reload();
        const warm = await waitForFirstFrame(game.cdp);
        timings.singleFileWarmFirstFrameMs = warm.firstFrameMs;
        t.diagnostic(`single file, first frame (ms after navigation start): cold browser ${first.firstFrameMs.toFixed(0)}, reload ${warm.firstFrameMs.toFixed(0)}`);

        for (const r of game.log.requests)
            assert.ok(r.startsWith(fileUrl) || r.startsWith("data:"), `the single file asked for ${r}`);
        const before = await gameState(game.cdp);
        await game.page.touchscreen.tap(180, 320);
        const s = await waitForState(game.cdp, (x) => touchesSince(x, before.touchCount).some((e) => e.phase === "Ended"), "the tap");
        const seen = touchesSince(s, before.touchCount);
        near(seen[0].x, 360, "x");
        near(seen[0].y, 640, "y");
        await waitFrames(game.cdp, 3);
        await assertScreenshotNotBlank(game.page, "single-file.png");
        assertCleanLog(game.log);
        await context.close();
    });
});
