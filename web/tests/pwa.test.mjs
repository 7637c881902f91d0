// The site build as an installable offline web app, in headless Chromium: the manifest and its
// icons are valid and a service worker controls the page; with the network gone a reload still
// plays level 1; and once a new build is served the next load runs it, all of its files from the
// one build, and the old build's cache goes.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { PHONE, buildDir, evaluate, launchBrowser, launchPersistentContext, openPage, touch, waitForFirstFrame, waitForPage, waitForState } from "./lib/browser.mjs";
import { checkBuild } from "./lib/checks.mjs";
import { decodePng } from "./lib/png.mjs";
import { startSiteServer } from "./lib/site-server.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// The build's site, and a second build of it: the same game under another page, so another id.
function twoBuilds(dir) {
    const site = checkBuild(buildDir()).site;
    const first = path.join(dir, "first"), second = path.join(dir, "second");
    fs.cpSync(site, first, { recursive: true });
    fs.cpSync(site, second, { recursive: true });
    const shell = path.join(dir, "shell.html");
    fs.writeFileSync(shell, fs.readFileSync(path.join(root, "web/shell/index.html"), "utf8").replace("</body>", "<!-- the next deploy -->\n</body>"));
    execFileSync("python3", [path.join(root, "web/pwa/make_site.py"), "--shell", shell, "--site", second,
        "--icons", path.join(root, "web/pwa/icons"), "--sw", path.join(root, "web/pwa/sw.js")]);
    return { first, second };
}
const buildOf = (cdp) => evaluate(cdp, "document.querySelector('meta[name=apogee-build]').content");
// Polls the page's caches every half second until they are exactly `names`.
async function untilCaches(cdp, names, timeoutMs = 30000) {
    let last;
    for (const end = Date.now() + timeoutMs; Date.now() < end; await new Promise((r) => setTimeout(r, 500))) {
        last = await evaluate(cdp, "caches.keys()");
        if (JSON.stringify([...last].sort()) === JSON.stringify([...names].sort())) return;
    }
    const workers = await evaluate(cdp, "navigator.serviceWorker.getRegistration().then((r) => [r.installing, r.waiting, r.active].map((w) => w && w.state))");
    throw new Error(`the caches are ${JSON.stringify(last)}, not ${JSON.stringify(names)}; workers installing/waiting/active: ${JSON.stringify(workers)}`);
}

describe("web game, installable and offline", () => {
    let server, dir, builds;
    const contexts = [];
    before(async () => {
        dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-pwa-"));
        builds = twoBuilds(dir);
    });
    afterEach(async () => {
        for (const c of contexts.splice(0)) await c.close().catch(() => {});
        await server?.close();
        server = null;
    });
    after(async () => {
        if (dir) fs.rmSync(dir, { recursive: true, force: true });
    });
    // The first build's page, controlled by its service worker once that is in.
    // Each test in a browser of its own: a worker left waiting by an earlier test's browser state
    // was seen to stay waiting for good.
    async function openControlled(context = null) {
        server = await startSiteServer(builds.first);
        if (!context) {
            const own = await launchBrowser();
            context = await own.newContext(PHONE);
            contexts.push({ close: async () => { await context.close().catch(() => {}); await own.close(); } });
        }
        const game = await openPage(context, `${server.origin}/index.html?apogee-test`);
        await waitForFirstFrame(game.cdp);
        await waitForPage(game.cdp, "navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)");
        return game;
    }

    it("is installable: the manifest's fields and icons are valid and a service worker controls the page", async () => {
        const profile = fs.mkdtempSync(path.join(dir, "profile-"));
        const context = await launchPersistentContext(profile, PHONE);
        contexts.push(context);
        const game = await openControlled(context);
        const { url, errors, data } = await game.cdp.send("Page.getAppManifest");
        assert.equal(url, `${server.origin}/manifest.webmanifest`);
        assert.deepEqual(errors, [], "manifest errors");
        const manifest = JSON.parse(data);
        assert.equal(manifest.name, "Apogee");
        assert.equal(manifest.short_name, "Apogee");
        assert.equal(manifest.display, "standalone");
        assert.equal(manifest.orientation, "portrait");
        assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
        assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
        const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
        assert.deepEqual(icons, ["192x192 any", "512x512 any", "512x512 maskable"]);
        for (const icon of manifest.icons) {
            const bytes = Buffer.from(await evaluate(game.cdp,
                `fetch(${JSON.stringify(icon.src)}).then((r) => r.arrayBuffer()).then((b) => Array.from(new Uint8Array(b)))`));
            const png = decodePng(bytes);
            assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
        }
        const { installabilityErrors } = await game.cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, [], "installability errors");
        assert.equal(await evaluate(game.cdp, "navigator.serviceWorker.controller.scriptURL"), `${server.origin}/sw.js`);
    });

    it("a reload with the network gone plays level 1", async () => {
        const game = await openControlled();
        server.setOffline(true);
        const before = server.requests.length;
        await game.page.reload();
        const { state } = await waitForFirstFrame(game.cdp);
        assert.ok(server.requests.slice(before).every((r) => r.offline), "an answer while offline");
        const home = await waitForState(game.cdp, (s) => s.scene === "PlayScene" && s.rocket, "the play scene");
        assert.equal(home.settings.GameLevel ?? 1, 1);
        // A tap on the open course above START (a tap on START only hides the button).
        await touch(game.cdp, "touchStart", [[180, 320]]);
        await touch(game.cdp, "touchEnd", []);
        await waitForState(game.cdp, (s) => s.rocket && s.rocket.position[2] > home.rocket.position[2] + 2, "level 1's run");
        assert.ok(state.frames >= 1);
        assert.deepEqual(game.log.errors, [], "page errors");
    });

    it("after a new build is served the next load runs it, every file from that build, online and offline", async () => {
        const game = await openControlled();
        const first = await buildOf(game.cdp);
        server.serve(builds.second);
        await game.page.reload();
        await waitForFirstFrame(game.cdp);
        const second = await buildOf(game.cdp);
        assert.notEqual(second, first, "the next load's build");
        const files = await evaluate(game.cdp, "performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /apogee\\.(js|wasm|data)/.test(n))");
        assert.equal(files.length, 3, JSON.stringify(files));
        for (const f of files) assert.ok(f.endsWith(`?v=${second}`), `${f} is not of build ${second}`);

        assert.deepEqual(game.log.errors, [], "page errors");

        // Offline, the game plays whichever build the active worker holds (the new one once it is
        // in; Chromium was seen to keep it waiting behind the old one for a long while), and every
        // file comes from that one build.
        server.setOffline(true);
        await game.page.reload();
        await waitForFirstFrame(game.cdp);
        const offline = await buildOf(game.cdp);
        assert.ok([first, second].includes(offline), offline);
        const cached = await evaluate(game.cdp, "performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /apogee\\.(js|wasm|data)/.test(n))");
        assert.equal(cached.length, 3, JSON.stringify(cached));
        for (const f of cached) assert.ok(f.endsWith(`?v=${offline}`), `${f} is not of build ${offline}`);
    });

    it("a window still running the old build keeps that build's cache until it is gone", async () => {
        const old = await openControlled();
        const first = await buildOf(old.cdp);
        server.serve(builds.second);
        const fresh = await openPage(old.page.context(), `${server.origin}/index.html?apogee-test`);
        await waitForFirstFrame(fresh.cdp);
        const second = await buildOf(fresh.cdp);
        assert.notEqual(second, first);
        // The new worker is in (its cache exists) and the old window still has its build's cache.
        await waitForPage(fresh.cdp, `caches.has("apogee-${second}")`, 30000);
        await waitForPage(fresh.cdp, "navigator.serviceWorker.controller !== null");
        await fresh.page.reload();
        await waitForFirstFrame(fresh.cdp);
        assert.deepEqual(await evaluate(fresh.cdp, "caches.keys()").then((k) => k.sort()), [`apogee-${first}`, `apogee-${second}`].sort());
        await old.page.close();
        await fresh.page.reload();
        await untilCaches(fresh.cdp, [`apogee-${second}`]);
    });
});
