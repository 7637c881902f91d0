// A whole play-through of the web game in headless Chromium, as a phone player does it: the site
// build in a phone-sized page with real touch events (a tap to start, swipes to steer, taps on the
// result screen's button), level 1 then level 2, and a reload that keeps the level reached.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";

import {
    PHONE,
    evaluate,
    openPage,
    outputDir,
    touch,
    waitForFirstFrame,
    waitForState,
} from "./lib/browser.mjs";
import { GamePage, siteInBrowser } from "./lib/game-page.mjs";
import { consoleErrors, near } from "./lib/checks.mjs";
import { assertPictureNotBlank } from "./lib/png.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The course runs at 5 units a second; a level takes about 25 s of game time and the browser
// steps it in real time.
const LEVEL_MS = 90000;

// One page of the game, read through its test hook, touched through CDP touch events.
class PlayedPage extends GamePage {
    // Polls a page-side predicate over the state and the named objects until it holds.
    async until(what, predicate, timeoutMs = 30000) {
        return waitForState(this.cdp, predicate, what, timeoutMs);
    }

    async untilObject(objectPath, predicate, what, timeoutMs = 30000) {
        const until = Date.now() + timeoutMs;
        let last = null;
        for (;;) {
            last = await this.object(objectPath);
            if (last && predicate(last)) return last;
            if (Date.now() > until) throw new Error(`timed out waiting for ${what}; ${objectPath}: ${JSON.stringify(last)}`);
            await sleep(25);
        }
    }

    async tap([x, y]) {
        await touch(this.cdp, "touchStart", [[x, y]]);
        await sleep(50);
        await touch(this.cdp, "touchEnd", []);
    }

    // Taps the middle of a shown UI object's screen rect.
    async tapOn(objectPath) {
        const o = await this.untilObject(objectPath, (x) => x.shown && x.rect, `${objectPath} on the screen`);
        const [x0, y0, x1, y1] = o.rect;
        await this.tap(await this.toPage([(x0 + x1) / 2, (y0 + y1) / 2]));
    }

    // A sideways swipe of `dx` CSS pixels across the lower screen, in a few moves with a frame
    // or so between them, as a finger does.
    async swipe(dx, moves = 4) {
        const [x0, y] = [180 - dx / 2, 460];
        await touch(this.cdp, "touchStart", [[x0, y]]);
        await sleep(20);
        for (let i = 1; i <= moves; i++) {
            await touch(this.cdp, "touchMove", [[x0 + (dx * i) / moves, y]]);
            await sleep(20);
        }
        await touch(this.cdp, "touchEnd", []);
    }

    rocketPast(z, what, timeoutMs = LEVEL_MS) {
        return this.until(what, (s) => s.rocket && s.rocket.position[2] > z, timeoutMs);
    }
}

describe("web game, a whole play-through on a phone", () => {
    const fixture = siteInBrowser();

    it("plays level 1 with swipes, goes on to level 2 from the result screen, and a reload keeps level 3", async (t) => {
        const context = (fixture.context = await fixture.browser.newContext(PHONE));
        // ?dpr=1: the phone's page at a 360x640 buffer, so software WebGL keeps the frame rate
        // up while the run plays in real time. Haptic taps are counted where the game sends them.
        const game = new PlayedPage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test&dpr=1`, {
            initScript: () => {
                window.__vibrations = 0;
                Navigator.prototype.vibrate = () => {
                    window.__vibrations++;
                    return true;
                };
            },
        }));
        const output = outputDir();
        await waitForFirstFrame(game.cdp);
        const home = await game.until("the play scene after the splash", (s) => s.scene === "PlayScene" && s.rocket);
        assert.deepEqual(home.canvas, [360, 640]);
        // The scene's start hooks run on its first frame, which may not have come yet.
        await game.untilObject("GameScene/Level1", (o) => o.shown, "the first layout");
        await game.untilObject("Canvas/HomePanel", (o) => o.shown, "the home screen");
        assert.equal((await game.object("Canvas/HomePanel/Header/LevelText")).text, "Level 1");
        assert.equal((await game.object("GameScene/Level2")).shown, false);
        assert.equal((await game.object("GameScene/Environment0")).shown, true);
        assert.equal(home.rocket.stages, 1);

        // Level 1: a tap on the open sky starts the run; the middle line's three pick-ups, a swipe
        // right for the outer pick-up of the second row, a swipe back through the wall's gap.
        const startZ = home.rocket.position[2];
        await game.tap([180, 240]);
        await game.rocketPast(startZ + 2, "the run to start after the first touch", 10000);
        // Each swipe starts well ahead of what it steers for: on a loaded machine software WebGL
        // may draw only a few frames a second, and each touch event waits for one.
        await game.rocketPast(13, "the middle line");
        await game.swipe(72);  // a fifth of the 8-unit lane: 1.6 units
        const right = await game.until("the swerve", (s) => s.rocket.position[0] > 1.5, 5000);
        near(right.rocket.position[0], 1.6, "the rocket's x after the swipe right", 0.05);
        assert.ok(right.rocket.position[2] < 26, `the swipe landed late, at z ${right.rocket.position[2]}`);
        await game.rocketPast(28.5, "the second row");
        await game.swipe(-72);
        const middle = await game.until("the swerve back", (s) => s.rocket.position[0] < 0.1, 5000);
        near(middle.rocket.position[0], 0, "the rocket's x after the swipe left", 0.05);
        assert.ok(middle.rocket.position[2] < 41, `the swipe back landed late, at z ${middle.rocket.position[2]}`);
        const launch = await game.until("the lift-off at the pad", (s) => s.rocket.climbing, LEVEL_MS);
        assert.equal(launch.rocket.stages, 9, "three, one and five pick-ups, none lost at the wall");
        const taps = await evaluate(game.cdp, "window.__vibrations");
        assert.ok(taps >= 8, `${taps} haptic taps for eight pick-ups`);
        t.diagnostic(`level 1: haptic taps by the lift-off ${taps}`);
        await assertPictureNotBlank(await game.page.screenshot(), path.join(output, "play-launch.png"));

        const result = await game.untilObject("Canvas/ResultPanel", (o) => o.shown, "the result screen", LEVEL_MS);
        assert.ok(result);
        assert.equal((await game.object("Canvas/ResultPanel/ResultBtn/Text")).text, "NEXT");
        await sleep(1500);  // the panel's entrance
        await assertPictureNotBlank(await game.page.screenshot(), path.join(output, "play-result.png"));
        await game.tapOn("Canvas/ResultPanel/ResultBtn");

        // Level 2 from the reloaded play scene: played straight down the middle, a success too.
        await game.untilObject("GameScene/Level2", (o) => o.shown, "the second layout after NEXT", 10000);
        const second = await game.until("level 2's rocket", (s) => s.rocket && s.settings.GameLevel === 2);
        assert.equal(second.rocket.stages, 1);
        assert.equal((await game.object("GameScene/Level1")).shown, false);
        await game.untilObject("Canvas/HomePanel/Header/LevelText", (o) => o.text === "Level 2", "the home screen's level 2");
        await sleep(300);
        await game.tap([180, 240]);
        await game.rocketPast(second.rocket.position[2] + 2, "level 2's run to start", 10000);
        await game.until("level 2's lift-off", (s) => s.rocket.climbing, LEVEL_MS);
        await game.untilObject("Canvas/ResultPanel", (o) => o.shown, "level 2's result screen", LEVEL_MS);
        assert.equal((await game.object("Canvas/ResultPanel/ResultBtn/Text")).text, "NEXT");
        await sleep(1500);
        await game.tapOn("Canvas/ResultPanel/ResultBtn");
        await game.untilObject("GameScene/Level3", (o) => o.shown, "the third layout", 10000);

        // A reload starts at the splash again and comes back to level 3, the level reached.
        await game.page.reload();
        await waitForFirstFrame(game.cdp);
        const reloaded = await game.until("the play scene after the reload", (s) => s.scene === "PlayScene" && s.rocket);
        assert.equal(reloaded.settings.GameLevel, 3);
        await game.untilObject("Canvas/HomePanel/Header/LevelText", (o) => o.text === "Level 3", "the home screen's level 3");
        assert.equal((await game.object("GameScene/Level3")).shown, true);
        assert.equal((await game.object("GameScene/Level1")).shown, false);

        assert.deepEqual(game.log.errors, [], "page errors");
        assert.deepEqual(consoleErrors(game.log), [], "console errors");
        assert.deepEqual(game.log.console.filter((m) => m.type === "warning").map((m) => m.text), [], "console warnings");
        assert.deepEqual(game.log.failedRequests, [], "failed requests");
    });
});
