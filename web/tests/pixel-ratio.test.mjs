// The web game on a 3x phone: the canvas's drawing buffer follows the full device pixel ratio
// (sharp UI) while the 3D scene is drawn at the capped ratio; the layout and touches map onto the
// full-ratio buffer, so a tap on a button where the player sees it works. The browser here
// rasterises on the CPU, where the game keeps the whole buffer capped unless ?sharpui=1 asks
// (a phone's GPU gets the sharp UI without asking); ?sharpui=0 caps it anywhere.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";

import { evaluate, openPage, outputDir, touch, waitForFirstFrame, waitForPage } from "./lib/browser.mjs";
import { GamePage, siteInBrowser } from "./lib/game-page.mjs";
import { assertPictureNotBlank } from "./lib/png.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const phone = (dpr) => ({ viewport: { width: 390, height: 844 }, deviceScaleFactor: dpr, hasTouch: true, isMobile: true });

// The settings button's rect in CSS pixels from the canvas's top-left, worked out from the
// engine's rect (buffer pixels from the bottom-left) and the buffer's size, without the page's help.
async function settingsButtonCss(game, state) {
    await waitForPage(game.cdp, "(() => { const o = apogeeTest.object('Canvas/HomePanel/SettingBtn'); return o && o.shown && o.rect; })()");
    const [x0, y0, x1, y1] = (await game.object("Canvas/HomePanel/SettingBtn")).rect;
    const [bw, bh] = state.canvas;
    const [cssW, cssH] = [390, 844];
    return [(x0 * cssW) / bw, cssH - (y1 * cssH) / bh, (x1 * cssW) / bw, cssH - (y0 * cssH) / bh];
}

describe("web game on a 3x phone", () => {
    const fixture = siteInBrowser();

    it("draws the UI at the full ratio, the scene at the cap, and a tap on a button works where it shows", async () => {
        const buttons = {};
        for (const dpr of [2, 3]) {
            const context = (fixture.context = await fixture.browser.newContext(phone(dpr)));
            const game = new GamePage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test&sharpui=1`));
            const { state } = await waitForFirstFrame(game.cdp);
            const css = await evaluate(game.cdp, "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height]; })()");
            assert.deepEqual(css, [390, 844]);
            assert.deepEqual(state.canvas, [390 * dpr, 844 * dpr], `the buffer is ${dpr}x the CSS size`);
            assert.deepEqual(state.screen, state.canvas);
            assert.ok(Math.abs(state.sceneScale - (dpr > 2 ? 2 / 3 : 1)) < 1e-3, `scene scale ${state.sceneScale}`);
            buttons[dpr] = await settingsButtonCss(game, state);
            if (dpr === 3) {
                await sleep(500);
                const shot = await game.page.screenshot();
                const file = path.join(outputDir(), "pixel-ratio-3x-home.png");
                fs.writeFileSync(file, shot);
                assertPictureNotBlank(shot, file);
                const [x0, y0, x1, y1] = buttons[dpr];
                await touch(game.cdp, "touchStart", [[(x0 + x1) / 2, (y0 + y1) / 2]]);
                await sleep(50);
                await touch(game.cdp, "touchEnd", []);
                await waitForPage(game.cdp, "(() => { const o = apogeeTest.object('Canvas/SettingPanel/Card'); return o && o.shown; })()", 10000);
            }
            assert.deepEqual(game.log.errors, []);
            await context.close();
            fixture.context = null;
        }
        // The same place on the page at both ratios: the layout follows the CSS size.
        for (let i = 0; i < 4; ++i) assert.ok(Math.abs(buttons[2][i] - buttons[3][i]) < 1, `${buttons[2]} vs ${buttons[3]}`);
    });

    it("on a CPU rasteriser by default, and with ?sharpui=0, the whole buffer keeps the scene's cap", async () => {
        for (const query of ["", "&sharpui=0", "&sharpui=maybe"]) {
            const context = (fixture.context = await fixture.browser.newContext(phone(3)));
            const game = new GamePage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test${query}`));
            const { state } = await waitForFirstFrame(game.cdp);
            assert.deepEqual(state.canvas, [780, 1688], query);
            assert.equal(state.sceneScale, 1, query);
            assert.equal(state.pixelRatio, 2, query);
            const warned = game.log.console.some((m) => m.type === "warning" && m.text.includes("?sharpui= wants 0 or 1"));
            assert.equal(warned, query === "&sharpui=maybe", query);
            await context.close();
            fixture.context = null;
        }
    });
});
