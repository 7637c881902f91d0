// The settings screen's legal links in the web game: a page that names its own pages on its <html>
// element (data-privacy-url, data-terms-url) gets those opened, an address there that is not https
// is refused with a warning and the build's page linked instead.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { PHONE, evaluate, openPage, touch, waitForFirstFrame, waitForPage } from "./lib/browser.mjs";
import { GamePage, siteInBrowser } from "./lib/game-page.mjs";
import { preludeHtml } from "./lib/prelude.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class LinksPage extends GamePage {
    async tapOn(objectPath) {
        await waitForPage(this.cdp, `(() => { const o = apogeeTest.object(${JSON.stringify(objectPath)}); return o && o.shown && o.rect; })()`);
        const [x0, y0, x1, y1] = (await this.object(objectPath)).rect;
        const [x, y] = await this.toPage([(x0 + x1) / 2, (y0 + y1) / 2]);
        await touch(this.cdp, "touchStart", [[x, y]]);
        await sleep(50);
        await touch(this.cdp, "touchEnd", []);
    }
}

describe("web game, the legal links", () => {
    const fixture = siteInBrowser();

    it("the page's data-privacy-url is opened; a data-terms-url that is not https is refused for the build's", async () => {
        const context = (fixture.context = await fixture.browser.newContext(PHONE));
        // A script first in the page, where its <html> element already exists.
        fixture.server.setPrelude(preludeHtml({
            setUp: () => {
                document.documentElement.setAttribute("data-privacy-url", "https://studio.example/legal/privacy");
                document.documentElement.setAttribute("data-terms-url", "http://studio.example/legal/terms");
                window.__opened = [];
                window.open = (url) => (window.__opened.push(url), { opener: window });
            },
        }));
        let game;
        try {
            game = new LinksPage(await openPage(context, `${fixture.server.origin}/index.html?apogee-test`));
        } finally {
            fixture.server.setPrelude("");
        }
        await waitForFirstFrame(game.cdp);
        await game.tapOn("Canvas/HomePanel/SettingBtn");
        await game.tapOn("Canvas/SettingPanel/Card/PrivacyBtn");
        await game.tapOn("Canvas/SettingPanel/Card/TermsBtn");
        await waitForPage(game.cdp, "window.__opened.length >= 2");
        const opened = await evaluate(game.cdp, "window.__opened");
        assert.equal(opened[0], "https://studio.example/legal/privacy");
        assert.match(opened[1], /^https:\/\/.*\/terms$/);
        assert.notEqual(opened[1], "http://studio.example/legal/terms");
        const warnings = game.log.console.filter((m) => m.type === "warning").map((m) => m.text);
        assert.ok(warnings.some((w) => w.includes("data-terms-url") && w.includes("not an https address")), JSON.stringify(warnings));
    });
});
