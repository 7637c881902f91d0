// The web game's sound in headless Chromium: the OpenAL backend's Web Audio context exists once
// the game runs, stays suspended and plays nothing until the page's first touch, then runs and
// plays the run's effects; a hidden page suspends it and showing the page resumes it. Page state
// is read through raw CDP (evaluate), which, unlike page.evaluate, grants no user activation.
import assert from "node:assert/strict";
import { afterEach, describe, it } from "node:test";

import {
    PHONE,
    evaluate,
    gameState,
    openPage,
    touch,
    waitForFirstFrame,
    waitForPage,
    waitForState,
} from "./lib/browser.mjs";
import { siteInBrowser } from "./lib/game-page.mjs";

describe("web game sound", () => {
    const site = siteInBrowser();
    const contexts = [];
    afterEach(async () => {
        for (const c of contexts.splice(0)) await c.close().catch(() => {});
    });

    // The game on a phone, its first frame drawn and its sound started.
    async function open() {
        const context = await site.browser.newContext(PHONE);
        contexts.push(context);
        const game = await openPage(context, `${site.server.origin}/index.html?apogee-test`);
        await waitForFirstFrame(game.cdp);
        await waitForPage(game.cdp, "window.apogeeAudio && window.apogeeAudio.context() !== null");
        return game;
    }
    const audio = (game, expression) => evaluate(game.cdp, `window.apogeeAudio.${expression}`);

    it("the audio context waits for the first touch's end, then runs and the run is heard", async () => {
        const game = await open();
        // Suspended as on a phone (the browser is started with a user-gesture autoplay policy;
        // suspending it here makes the check independent of that policy).
        await evaluate(game.cdp, "window.apogeeAudio.context().suspend()");
        assert.equal(await audio(game, "state()"), "suspended");

        // The finger goes down on the open screen and the run starts, but a touchstart is no
        // gesture: the first pick-ups pass unheard (started into a suspended context they would
        // all burst out at once when it resumes).
        await touch(game.cdp, "touchStart", [[180, 320]]);
        const down = await gameState(game.cdp);
        await waitForState(game.cdp, (t) => t.gameTime > down.gameTime + 2.5, "2.5 s of the run with the finger down");
        // (Emscripten's OpenAL asks the context to resume on touchstart too; a phone's browser
        // refuses that, headless Chromium may not, so only what the game started is checked.)
        assert.equal((await gameState(game.cdp)).gesture, false);
        assert.equal(await audio(game, "played"), 0, "effects started before the page's first gesture");

        // The finger lifts: the page's first gesture. The context resumes inside it and the next
        // pick-ups of level 1 chime.
        await touch(game.cdp, "touchEnd", []);
        await waitForPage(game.cdp, "window.apogeeAudio.state() === 'running'", 10000);
        await waitForPage(game.cdp, "window.apogeeAudio.played > 0", 30000);
        assert.deepEqual(game.log.errors, [], "page errors");
        // The run's haptic taps before the first gesture are not sent, so Chromium logs no refusal.
        const errors = game.log.console.filter((m) => m.type === "error");
        assert.deepEqual(errors.map((m) => m.text), [], "console errors");
        assert.ok(game.log.console.some((m) => m.text.startsWith("Audio: OpenAL on")), JSON.stringify(game.log.console));
    });

    it("a hidden page suspends the audio context and showing it again resumes it", async () => {
        const game = await open();
        await game.page.touchscreen.tap(180, 320);
        await waitForPage(game.cdp, "window.apogeeAudio.state() === 'running'", 10000);
        await evaluate(game.cdp, `window.__setHidden = (hidden) => {
            Object.defineProperty(document, "visibilityState", { configurable: true, get: () => hidden ? "hidden" : "visible" });
            Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
            document.dispatchEvent(new Event("visibilitychange"));
        }`);
        await evaluate(game.cdp, "__setHidden(true)");
        await waitForPage(game.cdp, "window.apogeeAudio.state() === 'suspended'", 5000);
        const played = await audio(game, "played");
        await new Promise((r) => setTimeout(r, 500));
        assert.equal(await audio(game, "played"), played, "effects started while hidden");
        await evaluate(game.cdp, "__setHidden(false)");
        await waitForPage(game.cdp, "window.apogeeAudio.state() === 'running'", 5000);
    });
});
