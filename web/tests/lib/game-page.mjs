// A page of the game read through its test hook (pages opened with ?apogee-test): the state,
// scene objects by path, and canvas points as page points for touches. And the fixture of the
// tests that play the site build: a server for it and a browser, made before the suite's tests.
import { after, before } from "node:test";

import { buildDir, evaluate, launchBrowser } from "./browser.mjs";
import { checkBuild } from "./checks.mjs";
import { startServer } from "./server.mjs";

// Call inside a describe(): { server, browser } are set before its tests; a `context` the tests
// put on it is closed after them, with the browser and the server.
export function siteInBrowser() {
    const fixture = {};
    before(async () => {
        const { site } = checkBuild(buildDir());
        fixture.server = await startServer(site);
        fixture.browser = await launchBrowser();
    });
    after(async () => {
        await fixture.context?.close().catch(() => {});
        await fixture.browser?.close();
        await fixture.server?.close();
    });
    return fixture;
}

export class GamePage {
    // `game` is what openPage gives: page, cdp and the log.
    constructor(game) {
        Object.assign(this, game);
    }

    state() {
        return evaluate(this.cdp, "apogeeTest.state()");
    }

    object(objectPath) {
        return evaluate(this.cdp, `apogeeTest.object(${JSON.stringify(objectPath)})`);
    }

    // Engine pixels (origin bottom-left, the drawing buffer's) to the page's CSS pixels.
    async toPage([x, y]) {
        const [left, top, width, height, bw, bh] = await evaluate(this.cdp,
            "(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect(); " +
                "return [r.left, r.top, r.width, r.height, c.width, c.height]; })()");
        return [left + (x * width) / bw, top + height - (y * height) / bh];
    }
}
