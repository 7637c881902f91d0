// The web game's autoplay: a page opened with ?autoplay plays itself, with no touch from the test.
// The greedy pilot inside the game starts the run from the home screen, steers it, and once the
// result screen shows presses its button, so the next level's run starts by itself. Game time
// is fast-forwarded through the test hook (the page still draws its own frames between calls).
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { PHONE, evaluate, openPage, waitForFirstFrame, waitForState } from "./lib/browser.mjs";
import { GamePage, siteInBrowser } from "./lib/game-page.mjs";
import { consoleErrors } from "./lib/checks.mjs";

// Game time a level may take, its home and result screens included, before it counts as stuck.
const LEVEL_FRAMES = 60 * 90;
const STEP = 60;

class AutoplayPage extends GamePage {
    forward(frames) {
        return evaluate(this.cdp, `apogeeTest.fastForward(${frames | 0})`);
    }
    async shown(objectPath) {
        const o = await this.object(objectPath);
        return Boolean(o && o.shown);
    }
    // Steps the game until `predicate` holds on the state (and the page's view of it).
    async forwardUntil(what, predicate, maxFrames = LEVEL_FRAMES) {
        let s;
        for (let done = 0; done <= maxFrames; done += STEP) {
            s = await this.state();
            if (await predicate(s)) return s;
            await this.forward(STEP);
        }
        throw new Error(`${what} did not come within ${maxFrames} frames; rocket ${JSON.stringify(s.rocket)}`);
    }
}

describe("web game, ?autoplay", () => {
    const fixture = siteInBrowser();

    it("plays level 1 to its result screen and goes on to level 2's run by itself", async () => {
        const context = (fixture.context = await fixture.browser.newContext(PHONE));
        // ?dpr=0.5 keeps software WebGL's own frames cheap; the test steps the game itself.
        const game = new AutoplayPage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test&autoplay=1&dpr=0.5`));
        await waitForFirstFrame(game.cdp);
        const first = await waitForState(game.cdp, (s) => s.scene === "PlayScene" && s.rocket, "the play scene after the splash");
        const startZ = first.rocket.position[2];

        const running = (z) => (s) => s.rocket && s.rocket.position[2] > z + 1;
        await game.forwardUntil("level 1's run to start", running(startZ));
        await game.forwardUntil("level 1's result screen", () => game.shown("Canvas/ResultPanel"));
        const label = (await game.object("Canvas/ResultPanel/ResultBtn/Text")).text;
        assert.equal(label, "NEXT", "level 1 is won");

        const end = await game.state();
        // The pilot's first touch comes half a second into a level: level 2 may already run at the next look.
        const next = await game.forwardUntil("level 2's course", async (s) => (s.settings.GameLevel ?? 1) === 2 && s.rocket &&
            s.rocket.position[2] < end.rocket.position[2] - 10 && !(await game.shown("Canvas/ResultPanel")));
        await game.forwardUntil("level 2's run to go on", running(next.rocket.position[2]));
        const s = await game.state();
        // The test sent no touch: these are the pilot's.
        assert.ok(s.touchCount > 0, "the pilot's finger touched the screen");

        assert.deepEqual(game.log.errors, [], "page errors");
        assert.deepEqual(consoleErrors(game.log), [], "console errors");
        assert.deepEqual(game.log.console.filter((m) => m.type === "warning").map((m) => m.text), [], "console warnings");
    });

    it("leaves the game to the player with ?autoplay=0", async () => {
        const context = await fixture.browser.newContext(PHONE);
        try {
            const game = new AutoplayPage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test&autoplay=0&dpr=0.5`));
            await waitForFirstFrame(game.cdp);
            const first = await waitForState(game.cdp, (s) => s.scene === "PlayScene" && s.rocket, "the play scene after the splash");
            await game.forward(300);
            const s = await game.state();
            assert.equal(s.touchCount, 0, "touches with nobody at the screen");
            assert.equal(s.rocket.position[2], first.rocket.position[2], "the rocket stays on the home screen");
        } finally {
            await context.close();
        }
    });
});
