// The playable ads (build/web/apogee-ad*.html) as an ad network plays them: in an iframe sandboxed
// to allow-scripts only, inside a host page that plays the container (lib/ad-host.mjs). The game
// waits for MRAID's ready, plays only while the ad is viewable and holds still and silent when it
// is not; the end card comes on schedule; the install buttons leave through the container's exit
// once, to the store of the player's platform; and no request leaves the page.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { PHONE, buildDir, launchBrowser, outputDir } from "./lib/browser.mjs";
import { AdFrame, startAdHost } from "./lib/ad-host.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const UA = {
    android: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36",
    iphone: "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1",
    ipad: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15",
};
const STORE = { android: "https://play.google.com/store/apps/details?id=test.apogee", ios: "https://apps.apple.com/app/id123456789" };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// An ad page made from the build's single file with these settings (the build's own pipeline).
function makeAd(dir, name, variant, settings) {
    const out = path.join(dir, name);
    const args = [path.join(root, "web/ad/make_ad.py"), "--page", path.join(buildDir(), "single/apogee.html"), "--out", out,
        "--variant", variant, "--android-url", STORE.android, "--ios-url", STORE.ios];
    for (const [k, v] of Object.entries(settings)) args.push(`--${k}`, String(v));
    execFileSync("python3", args);
    return out;
}

// Only the host page, the ad and (for MRAID) the container's script were asked for.
function assertNothingLeft(ad, origin, adName, mraid = true) {
    const allowed = new Set([`${origin}/host.html`, `${origin}/ad/${adName}`, ...(mraid ? [`${origin}/ad/mraid.js`] : [])]);
    const others = ad.log.requests.map((u) => u.replace(/\?.*$/, "")).filter((u) => !allowed.has(u) && !u.startsWith("data:"));
    assert.deepEqual(others, [], "requests that left the ad");
}

describe("playable ad in a sandboxed frame", () => {
    let browser, host, dir;
    const contexts = [];
    before(async () => {
        const build = buildDir();
        for (const f of ["apogee-ad.html", "apogee-ad-meta.html", "apogee-ad-google.html"])
            assert.ok(fs.existsSync(path.join(build, f)), `${path.join(build, f)} is missing: build the web preset first`);
        dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-ad-"));
        const files = {
            "apogee-ad.html": makeAd(dir, "apogee-ad.html", "mraid", {}),
            "ad-3s.html": makeAd(dir, "ad-3s.html", "mraid", { "end-after-seconds": 3, "end-after-levels": 0 }),
            "ad-1level.html": makeAd(dir, "ad-1level.html", "mraid", { "end-after-seconds": 0, "end-after-levels": 1 }),
            "apogee-ad-meta.html": makeAd(dir, "apogee-ad-meta.html", "meta", {}),
            "apogee-ad-google.html": makeAd(dir, "apogee-ad-google.html", "google", {}),
        };
        host = { mraid: await startAdHost(files), meta: await startAdHost(files, { network: "meta" }),
            google: await startAdHost(files, { network: "google" }) };
        browser = await launchBrowser();
    });
    afterEach(async () => {
        for (const c of contexts.splice(0)) await c.close().catch(() => {});
    });
    after(async () => {
        await browser?.close();
        for (const h of Object.values(host || {})) await h.close();
        if (dir) fs.rmSync(dir, { recursive: true, force: true });
    });
    async function open(hostName, adName, { ua = UA.android, query } = {}) {
        const context = await browser.newContext({ ...PHONE, userAgent: ua });
        contexts.push(context);
        const ad = await AdFrame.open(context, host[hostName].origin, adName, query);
        await ad.until(async () => (await ad.status()) !== null, "the ad's glue");
        return ad;
    }

    it("MRAID 2: waits for ready, plays only while viewable, pauses game and sound when not, opens the store once", async () => {
        const ad = await open("mraid", "apogee-ad.html");
        await ad.until(async () => (await ad.calls("loaded")).length, "the container's script");
        await sleep(800);
        let s = await ad.status();
        assert.equal(s.ready, false);
        assert.equal(s.paused, true);
        assert.equal((await ad.game())?.frames ?? 0, 0, "frames before the container's ready");

        await ad.container({ state: "default", viewable: false });
        s = await ad.status();
        assert.deepEqual([s.ready, s.viewable, s.paused], [true, false, true]);
        assert.equal(await ad.framesOver(600), 0, "frames while not viewable");

        await ad.container({ viewable: true });
        await ad.until(async () => (await ad.game())?.firstFrame, "the first frame once viewable");
        await ad.moreFrames(4, "frames while viewable");
        // The frame's reads (playwright's evaluate) count as user activation, so the browser would let
        // the context run on its own: it is suspended here, as a phone's browser keeps it, and what
        // the game started is checked.
        await ad.eval("window.apogeeAudio.context().suspend()");
        await ad.until(async () => (await ad.game())?.gameTime > 1, "a second of the home screen");
        assert.equal(await ad.eval("window.apogeeAudio.state()"), "suspended", "sound before the first touch");
        assert.equal((await ad.game()).gesture, false);
        await ad.tap("#canvas");
        await ad.until(() => ad.eval("window.apogeeAudio.state() === 'running'"), "sound after the first touch");

        await ad.container({ viewable: false });
        await ad.until(() => ad.eval("window.apogeeAudio.state() === 'suspended'"), "sound off while not viewable");
        assert.equal(await ad.framesOver(600), 0, "frames while not viewable again");
        await ad.container({ viewable: true });
        await ad.until(() => ad.eval("window.apogeeAudio.state() === 'running'"), "sound back when viewable");
        await ad.moreFrames(3, "frames when viewable again");

        await ad.tap("#apogee-cta");
        await ad.until(async () => (await ad.calls("open")).length, "mraid.open");
        await sleep(300);
        assert.deepEqual((await ad.calls("open")).map((c) => c.url), [STORE.android]);
        const game = await ad.game();
        assert.equal(game.settingsPersistent, false, "the sandbox refuses storage; the game plays on");
        assert.deepEqual(ad.log.errors, [], "page errors");
        assertNothingLeft(ad, host.mraid.origin, "apogee-ad.html");
        await ad.page.screenshot({ path: path.join(outputDir(), "ad-install-button-360x640.png") });
    });

    it("MRAID 3: exposureChange decides, and the App Store is chosen on iPhone and iPad", async () => {
        for (const ua of [UA.iphone, UA.ipad]) {
            const ad = await open("mraid", "apogee-ad.html", { ua });
            await ad.until(async () => (await ad.calls("loaded")).length, "the container's script");
            await ad.container({ version: "3.0", state: "default", viewable: true });
            await ad.container({ exposure: 0 });
            assert.equal((await ad.status()).paused, true, "paused at 0% exposure");
            await ad.container({ exposure: 40 });
            assert.equal((await ad.status()).paused, false, "plays at 40% exposure");
            await ad.container({ viewable: false });
            assert.equal((await ad.status()).paused, false, "MRAID 2's viewableChange no longer counts");
            await ad.until(async () => (await ad.game())?.firstFrame, "the first frame");
            await ad.container({ exposure: 0 });
            assert.equal(await ad.framesOver(500), 0, "frames at 0% exposure");
            await ad.tap("#apogee-cta");
            await ad.until(async () => (await ad.calls("open")).length, "mraid.open");
            assert.deepEqual((await ad.calls("open")).map((c) => c.url), [STORE.ios]);
            assertNothingLeft(ad, host.mraid.origin, "apogee-ad.html");
            await ad.page.context().close();
        }
    });

    it("the end card comes after the set seconds of play, not counting paused time, and its button opens the store once", async () => {
        const ad = await open("mraid", "ad-3s.html");
        await ad.until(async () => (await ad.calls("loaded")).length, "the container's script");
        await ad.container({ state: "default", viewable: true });
        await ad.until(async () => (await ad.status()).playMs >= 1000, "a second of play");
        await ad.container({ viewable: false });
        const held = (await ad.status()).playMs;
        await sleep(3000);
        let s = await ad.status();
        assert.equal(s.ended, false, "the end card while the ad was out of view");
        assert.ok(s.playMs - held < 400, `play time counted while paused: ${s.playMs - held} ms`);
        assert.equal(await ad.frame.locator("#apogee-end").isVisible(), false);

        await ad.container({ viewable: true });
        s = await ad.until(async () => ((await ad.status()).ended ? ad.status() : null), "the end card");
        assert.equal(s.reason, "time");
        assert.ok(s.playMs >= 3000, `${s.playMs} ms of play`);
        assert.equal(s.paused, true, "the game holds still under the end card");
        assert.equal(await ad.frame.locator("#apogee-end").isVisible(), true);
        assert.equal(await ad.frame.locator("#apogee-cta").isVisible(), false, "the small button gives way to the card's");
        await sleep(400);  // the card's entrance
        await ad.page.screenshot({ path: path.join(outputDir(), "ad-end-card-360x640.png") });
        await ad.tap("#apogee-end .install");
        await ad.until(async () => (await ad.calls("open")).length, "mraid.open");
        await sleep(300);
        assert.deepEqual((await ad.calls("open")).map((c) => c.url), [STORE.android]);
        assertNothingLeft(ad, host.mraid.origin, "ad-3s.html");
    });

    it("the end card comes after the set number of finished levels, and after a failed one", async () => {
        // The greedy pilot plays level 1; game time is fast-forwarded through the test hook.
        const ad = await open("mraid", "ad-1level.html", { query: "apogee-test&dpr=0.5&autoplay=1" });
        await ad.until(async () => (await ad.calls("loaded")).length, "the container's script");
        await ad.container({ state: "default", viewable: true });
        await ad.until(async () => (await ad.game())?.scene === "PlayScene", "the play scene");
        for (let i = 0; i < 100 && (await ad.status()).levelsDone < 1; i++) await ad.eval("apogeeTest.fastForward(60)");
        const s = await ad.until(async () => ((await ad.status()).ended ? ad.status() : null), "the end card after level 1");
        assert.equal(s.reason, "levels");
        assert.ok(s.reports.includes("level_start") && s.reports.includes("level_complete"), JSON.stringify(s.reports));
        assertNothingLeft(ad, host.mraid.origin, "ad-1level.html");

        const failed = await open("mraid", "apogee-ad.html");
        await failed.container({ state: "default", viewable: true });
        await failed.eval("apogeeHost.report('level_fail', '1')");
        const f = await failed.until(async () => ((await failed.status()).ended ? failed.status() : null), "the end card after a failure");
        assert.equal(f.reason, "failure");
    });

    it("Meta: no MRAID, plays at once, and the install button calls FbPlayableAd.onCTAClick once", async () => {
        const ad = await open("meta", "apogee-ad-meta.html");
        await ad.until(async () => (await ad.game())?.firstFrame, "the first frame");
        assert.equal((await ad.status()).paused, false);
        await ad.tap("#apogee-cta");
        await ad.until(async () => (await ad.calls("onCTAClick")).length, "FbPlayableAd.onCTAClick");
        await sleep(300);
        assert.equal((await ad.calls("onCTAClick")).length, 1);
        assert.deepEqual(await ad.calls("open"), []);
        assertNothingLeft(ad, host.meta.origin, "apogee-ad-meta.html", false);
    });

    it("Google: no MRAID, no sound even after a touch, and the install button calls ExitApi.exit once", async () => {
        const ad = await open("google", "apogee-ad-google.html");
        await ad.until(async () => (await ad.game())?.firstFrame, "the first frame");
        await ad.tap("#canvas");
        await ad.until(async () => (await ad.game())?.gesture, "the first touch");
        // The run starts with the tap: its pick-ups would chime within a few seconds.
        const start = (await ad.game()).gameTime;
        await ad.until(async () => (await ad.game()).gameTime > start + 4, "four seconds of the run");
        assert.equal(await ad.eval("window.apogeeAudio.played"), 0, "effects in an ad without sound");
        await ad.tap("#apogee-cta");
        await ad.until(async () => (await ad.calls("exit")).length, "ExitApi.exit");
        await sleep(300);
        assert.equal((await ad.calls("exit")).length, 1);
        assertNothingLeft(ad, host.google.origin, "apogee-ad-google.html", false);
    });

    it("with no container and no network exit, a store page the sandbox will not open is shown on the end card", async () => {
        const ad = await open("mraid", "apogee-ad-meta.html");  // no MRAID tag, and this host defines no FbPlayableAd
        await ad.until(async () => (await ad.game())?.firstFrame, "the first frame");
        await ad.tap("#apogee-cta");
        const s = await ad.until(async () => ((await ad.status()).ended ? ad.status() : null), "the end card");
        assert.equal(s.reason, "link");
        assert.equal(await ad.frame.locator("#apogee-end .store").textContent(), STORE.android);
        assertNothingLeft(ad, host.mraid.origin, "apogee-ad-meta.html", false);
    });

    it("a link the sandbox will not open is shown as text", async () => {
        const ad = await open("meta", "apogee-ad-meta.html");
        await ad.until(async () => (await ad.game())?.firstFrame, "the first frame");
        assert.equal(await ad.eval("apogeeTest.openUrl('https://apogee.example/privacy')"), false);
        assert.equal(await ad.frame.locator("#apogee-link .apogee-link-url").textContent(), "https://apogee.example/privacy");
        await ad.tap("#apogee-link button");
        assert.equal(await ad.frame.locator("#apogee-link").count(), 0, "closed");
    });
});
