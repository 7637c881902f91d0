// Debian's Chromium, headless, driven by playwright-core; WebGL 2 through SwiftShader. Helpers to
// open the game and read its test hook.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { firstExecutable, onPath } from "./find-binary.mjs";

// APOGEE_CHROMIUM, then Debian's browser binary, then a chromium on PATH.
export function findChromium() {
    return firstExecutable([process.env.APOGEE_CHROMIUM, "/usr/lib/chromium/chromium", ...onPath("chromium", "chromium-browser")]);
}

// `extraArgs`: more command-line switches (the benchmarks turn off the frame-rate cap).
export async function launchBrowser(extraArgs = []) {
    return chromium.launch(launchOptions(extraArgs));
}

// A browser with a profile of its own in `userDataDir`, as an installed browser is (a web app
// can only be installed outside incognito, which launchBrowser's contexts are): its one context.
export async function launchPersistentContext(userDataDir, contextOptions = {}) {
    return chromium.launchPersistentContext(userDataDir, { ...launchOptions(), ...contextOptions });
}

function launchOptions(extraArgs = []) {
    const executablePath = findChromium();
    if (!executablePath) throw new Error("no Chromium found (install Debian's chromium, or set APOGEE_CHROMIUM)");
    const args = [
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        // This machine's network is closed: no background connections that would only fail.
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        // Audio contexts start suspended until a gesture, as on phones.
        "--autoplay-policy=user-gesture-required",
    ];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    args.push(...extraArgs);
    return { executablePath, headless: true, args };
}

// A phone: 360x640 CSS pixels at devicePixelRatio 2, touch screen.
export const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// Opens a page and collects its console lines, page errors and failed requests.
export async function openPage(context, url, { initScript } = {}) {
    const page = await context.newPage();
    const log = { console: [], errors: [], failedRequests: [], requests: [] };
    page.on("console", (m) => log.console.push({ type: m.type(), text: m.text() }));
    page.on("pageerror", (e) => log.errors.push(String(e)));
    page.on("requestfailed", (r) => log.failedRequests.push(r.url()));
    page.on("request", (r) => log.requests.push(r.url()));
    if (initScript) await page.addInitScript(initScript);
    const cdp = await context.newCDPSession(page);
    const started = Date.now();
    await page.goto(url);
    return { page, cdp, log, started };
}

// Evaluates through raw CDP, which (unlike page.evaluate) gives the page no user activation.
export async function evaluate(cdp, expression) {
    const r = await cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
}

// Polls a page expression until it is truthy; fails after `timeoutMs`.
export async function waitForPage(cdp, expression, timeoutMs = 30000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
        const v = await evaluate(cdp, expression);
        if (v) return v;
        if (Date.now() > until) throw new Error(`timed out waiting for: ${expression}`);
        await new Promise((r) => setTimeout(r, 25));
    }
}

export async function gameState(cdp) {
    return evaluate(cdp, "window.apogeeTest ? window.apogeeTest.state() : null");
}

// Polls until `predicate(state)` holds; fails with the last state after `timeoutMs`.
export async function waitForState(cdp, predicate, what, timeoutMs = 30000) {
    const until = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
        last = await gameState(cdp);
        if (last && predicate(last)) return last;
        if (Date.now() > until)
            throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 600)}`);
        await new Promise((r) => setTimeout(r, 25));
    }
}

// Waits for `frames` more engine frames than the state had.
export async function waitFrames(cdp, frames = 2) {
    const s = await gameState(cdp);
    return waitForState(cdp, (t) => t.frames >= s.frames + frames, `${frames} more frames`);
}

export async function waitForFirstFrame(cdp) {
    const s = await waitForState(cdp, (t) => t.firstFrame && t.frames >= 1, "the first frame", 60000);
    const ms = await evaluate(cdp, "window.apogeeFirstFrameMs === undefined ? null : window.apogeeFirstFrameMs");
    return { state: s, firstFrameMs: ms };
}

export async function touch(cdp, type, points) {
    await cdp.send("Input.dispatchTouchEvent", {
        type,
        touchPoints: points.map(([x, y, id]) => ({ x, y, id: id ?? 0, radiusX: 1, radiusY: 1, force: 1 })),
    });
}

// The touches the engine saw after `since` (a touchCount from an earlier state).
export function touchesSince(state, since) {
    const n = state.touchCount - since;
    return n > 0 ? state.touches.slice(-n) : [];
}

const here = path.dirname(fileURLToPath(import.meta.url));

// The web build folder (the web preset's): APOGEE_WEB_BUILD or build/web of this checkout.
export function buildDir() {
    return path.resolve(process.env.APOGEE_WEB_BUILD || path.join(here, "../../../build/web"));
}

// Screenshots and timings go here: APOGEE_WEB_TEST_OUTPUT or build/web-test-output.
export function outputDir() {
    const dir = path.resolve(process.env.APOGEE_WEB_TEST_OUTPUT || path.join(here, "../../../build/web-test-output"));
    fs.mkdirSync(dir, { recursive: true });
    return dir;
}

// The engine-generic side: the same tests on Chromium, WebKit or Firefox (engines.mjs).
export { ENGINES, ENGINE_INPUT, engineFromEnv, launchEngine } from "./engines.mjs";
