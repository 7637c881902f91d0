// The web game's analytics reaching the project's collector (apogee_collector from a native
// build, run on 127.0.0.1 by this test): the first batch at once, records waiting while the
// collector is down, the batch sent when the page is hidden or left (keepalive fetch, and
// sendBeacon where that cannot be used), the capped localStorage queue and its drop count, a
// refused URL, a collector set up wrong (kept) or refusing one record (only it dropped), two tabs
// with a queue each and a tab taking over the queue of one that is gone, and the URL named by
// the page.
// The collector comes from APOGEE_COLLECTOR, else build/debug or build/release of this checkout;
// without one these tests are skipped and say why.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { PHONE, buildDir, evaluate, launchBrowser, openPage, waitForFirstFrame, waitForPage } from "./lib/browser.mjs";
import { startServer } from "./lib/server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.join(buildDir(), "site");
// The single queue of older builds; a page takes it over into its own.
const OLD_QUEUE_KEY = "apogee.analytics";
// What the game reports from its first start to the home screen of level 1, in order; a later
// visit of the same browser has no first_open.
const LOAD_EVENTS = ["first_open", "app_init", "app_activate", "progression_init", "game_start", "level_start"];
const AGAIN_EVENTS = LOAD_EVENTS.slice(1);

function findCollector() {
    const candidates = [process.env.APOGEE_COLLECTOR];
    for (const preset of ["debug", "release"])
        candidates.push(path.join(here, "../../build", preset, "tools/collector/apogee_collector"));
    return candidates.find((c) => c && fs.existsSync(c)) || null;
}
const collectorBinary = findCollector();
const skip = collectorBinary ? false : "no apogee_collector: build the native debug preset or set APOGEE_COLLECTOR";

// A port nobody listens on (yet): the system's pick, released again.
async function freePort() {
    const server = net.createServer();
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address();
    await new Promise((resolve) => server.close(resolve));
    return port;
}

async function until(what, probe, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const value = await probe();
        if (value) return value;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

// The collector as a child process on 127.0.0.1, its database in a folder of its own.
async function startCollector(port = 0) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-collector-"));
    const db = path.join(dir, "collector.db");
    const portFile = path.join(dir, "port");
    const child = spawn(collectorBinary, ["serve", "--db", db, "--port", String(port), "--port-file", portFile], {
        stdio: ["ignore", "ignore", "pipe"],
    });
    let stderr = "";
    child.stderr.on("data", (d) => (stderr += d));
    const exited = new Promise((resolve) => child.once("exit", resolve));
    await until(`the collector to listen (${stderr})`, () => fs.existsSync(portFile), 10000);
    const bound = Number(fs.readFileSync(portFile, "utf8").trim());
    const run = (...args) => execFileSync(collectorBinary, [...args, "--db", db], { encoding: "utf8", maxBuffer: 64 << 20 });
    return {
        url: `http://127.0.0.1:${bound}/collect`,
        events: () => run("events").split("\n").filter(Boolean).map((l) => JSON.parse(l)),
        // "N events from S sessions and I installs in B batches; D dropped on devices before sending"
        totals: () => {
            const m = /^(\d+) events from (\d+) sessions and \d+ installs in (\d+) batches; (\d+) dropped/.exec(run("report"));
            return { events: +m[1], sessions: +m[2], batches: +m[3], dropped: +m[4] };
        },
        stop: async () => {
            child.kill("SIGTERM");
            await exited;
            fs.rmSync(dir, { recursive: true, force: true });
        },
    };
}

const bySession = (events, session) => events.filter((e) => e.session === session);

describe("web analytics reach the collector", { skip }, () => {
    let browser, server;
    const contexts = [];
    const collectors = [];
    async function collector(port) {
        const c = await startCollector(port);
        collectors.push(c);
        return c;
    }
    async function open(analyticsUrl, { initScript, origin = server.origin } = {}) {
        const context = await browser.newContext(PHONE);
        contexts.push(context);
        const query = analyticsUrl === undefined ? "" : `&analytics-url=${encodeURIComponent(analyticsUrl)}`;
        const game = await openPage(context, `${origin}/index.html?apogee-test${query}`, { initScript });
        game.context = context;
        await waitForFirstFrame(game.cdp);
        return game;
    }
    // This page's own queue.
    const queue = (game) => evaluate(game.cdp, `JSON.parse(localStorage.getItem(window.apogeeAnalyticsQueueKey) || "null")`);
    const storedKeys = (game) => evaluate(game.cdp, `Object.keys(localStorage).sort()`);
    const queuedEvents = async (game) => ((await queue(game)) || { events: [] }).events.map(([, text]) => JSON.parse(text));
    // The page's own session: the records it queued or the collector holds carry it.
    const lines = (game, fragment) => game.log.console.filter((m) => m.text.includes(fragment));
    const hide = (game) =>
        evaluate(game.cdp, `Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
            Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
            document.dispatchEvent(new Event("visibilitychange")); true`);
    // Records wait in the queue after the first try found no collector.
    async function queuedWhileDown(game) {
        const events = await until("the load reports in the queue", async () => {
            const e = await queuedEvents(game);
            return e.length >= LOAD_EVENTS.length && lines(game, "did not take a batch").length > 0 ? e : null;
        });
        assert.deepEqual(events.map((e) => e.event), LOAD_EVENTS);
        return events[0].session;
    }

    before(async () => {
        assert.ok(fs.existsSync(path.join(site, "index.html")), `${site} has no index.html: build the web preset first`);
        server = await startServer(site);
        browser = await launchBrowser();
    });
    afterEach(async () => {
        for (const c of contexts.splice(0)) await c.close().catch(() => {});
        for (const c of collectors.splice(0)) await c.stop();
    });
    after(async () => {
        await browser?.close();
        await server?.close();
    });

    it("the first batch goes at once and holds the load reports in order", async () => {
        const c = await collector();
        const startedMs = Date.now();
        const game = await open(c.url);
        const events = await until("the load reports at the collector", () => {
            const e = c.events();
            return e.length >= LOAD_EVENTS.length ? e : null;
        });
        assert.deepEqual(events.map((e) => e.event), LOAD_EVENTS);
        assert.deepEqual(events.map((e) => e.seq), [1, 2, 3, 4, 5, 6]);
        assert.deepEqual(events.map((e) => e.sdk), ["app", "app", "app", "progression", "level", "level"]);
        assert.equal(events[5].level, "1");
        const language = await evaluate(game.cdp, "navigator.language");
        for (const e of events) {
            assert.match(e.session, /^[0-9a-f]{32}$/);
            assert.equal(e.session, events[0].session);
            assert.match(e.install, /^[0-9a-f]{32}$/);
            assert.equal(e.install, events[0].install);
            assert.notEqual(e.install, e.session);
            assert.match(e.version, /^\d+\.\d+\.\d+$/);
            assert.equal(e.os, "linux");
            assert.equal(e.lang.toLowerCase(), language.toLowerCase().split(/[-_]/).slice(0, 2).join("-"));
            assert.equal(e.platform, "web");
            assert.ok(e.build.length > 0);
            assert.equal(e.attempt, 0);
            assert.ok(e.time >= startedMs - 1000 && e.time <= Date.now() + 1000, `client time ${e.time}`);
        }
        await until("the queue emptied by the answer", async () => (await queue(game))?.events.length === 0);
        assert.deepEqual(game.log.errors, []);
        assert.deepEqual(game.log.failedRequests, []);
    });

    it("while the collector is down the reports wait; hiding the page sends them with keepalive", async () => {
        const port = await freePort();
        const game = await open(`http://127.0.0.1:${port}/collect`);
        const session = await queuedWhileDown(game);
        assert.equal(lines(game, "did not take a batch").length, 1, "one line for the first failure");
        const c = await collector(port);
        assert.deepEqual(c.events(), [], "nothing is sent before the backoff ends or the page hides");
        await hide(game);
        // Well before the next round (16 s after the failed one), so only the hiding can have sent it.
        const events = await until("the hidden page's batch", () => {
            const e = bySession(c.events(), session);
            return e.length >= LOAD_EVENTS.length ? e : null;
        }, 8000);
        assert.deepEqual(events.map((e) => e.seq), [1, 2, 3, 4, 5, 6]);
        // The page is still there to hear the answer: the batch leaves the queue.
        await until("the queue emptied by the answer", async () => (await queue(game))?.events.length === 0);
        assert.equal(c.totals().batches, 1);
    });

    it("the batch sent as the page is left arrives, and the next visit sends nothing twice", async () => {
        const port = await freePort();
        const game = await open(`http://127.0.0.1:${port}/collect`);
        const first = await queuedWhileDown(game);
        const c = await collector(port);
        await game.page.goto("about:blank");
        await until("the left page's batch", () => bySession(c.events(), first).length >= LOAD_EVENTS.length, 8000);

        // The next visit on the same origin: its own session, and the earlier one's records (still
        // queued when no answer reached the old page) go again without arriving twice.
        await game.page.goto(`${server.origin}/index.html?apogee-test&analytics-url=${encodeURIComponent(c.url)}`);
        await waitForFirstFrame(game.cdp);
        const both = LOAD_EVENTS.length + AGAIN_EVENTS.length;
        const events = await until("the second visit's reports", () => {
            const e = c.events();
            return e.length >= both ? e : null;
        });
        await until("the queue emptied", async () => (await queue(game))?.events.length === 0);
        const all = c.events();
        assert.equal(all.length, both, JSON.stringify(all.map((e) => [e.session, e.seq])));
        const second = all.find((e) => e.session !== first).session;
        assert.deepEqual(bySession(events, first).map((e) => e.event), LOAD_EVENTS);
        assert.deepEqual(bySession(events, second).map((e) => e.event), AGAIN_EVENTS, "the same install: no first_open");
        assert.equal(bySession(events, second)[0].install, bySession(events, first)[0].install);
    });

    it("without a keepalive fetch the hidden page's batch goes by sendBeacon", async () => {
        const port = await freePort();
        const game = await open(`http://127.0.0.1:${port}/collect`, {
            initScript: () => {
                const plain = window.fetch;
                window.fetch = function (url, options) {
                    if (options && options.keepalive) throw new TypeError("keepalive is not supported here");
                    return plain.apply(this, arguments);
                };
            },
        });
        const session = await queuedWhileDown(game);
        const c = await collector(port);
        await hide(game);
        const events = await until("the beacon's batch", () => {
            const e = bySession(c.events(), session);
            return e.length >= LOAD_EVENTS.length ? e : null;
        }, 8000);
        assert.deepEqual(events.map((e) => e.event), LOAD_EVENTS);
        // A beacon brings no answer back: the records stay queued for the next round, which the
        // collector will take without counting them twice.
        assert.equal((await queue(game)).events.length, LOAD_EVENTS.length);
    });

    it("a queue past 1 MiB lets the oldest go and the next batch carries the count; batches of at most 500", async () => {
        const c = await collector();
        // An earlier visit's records, a little over the cap in all.
        const stored = { v: 1, next: 1, dropped: 0, events: [] };
        let bytes = 0;
        while (bytes < (1 << 20) + 4000) {
            const seq = stored.next++;
            const text = JSON.stringify({ session: "e".repeat(32), seq, sdk: "level", event: "level_start", level: String(seq),
                attempt: 0, time: 1767225600000 + seq, build: "earlier", platform: "web" });
            stored.events.push([seq, text]);
            bytes += Buffer.byteLength(text);
        }
        const earlier = stored.events.length;
        const game = await open(c.url, {
            initScript: `if (!sessionStorage.getItem("filled")) { sessionStorage.setItem("filled", "1");
                localStorage.setItem(${JSON.stringify(OLD_QUEUE_KEY)}, ${JSON.stringify(JSON.stringify(stored))}); }`,
        });
        // The earlier visit's queue is taken over a moment after the page starts (the page's own
        // load reports may be sent before that): emptied means taken over and sent.
        await until("the queue emptied", async () => {
            const q = await queue(game);
            const earlierQueue = await evaluate(game.cdp, `localStorage.getItem(${JSON.stringify(OLD_QUEUE_KEY)})`);
            return earlierQueue === null && q && q.events.length === 0 && q.dropped === 0 &&
                c.events().some((e) => e.build === "earlier");
        }, 30000);
        const events = c.events();
        const totals = c.totals();
        const mine = events.filter((e) => e.build !== "earlier");
        assert.deepEqual(mine.map((e) => e.event), LOAD_EVENTS, "every new report arrives, once");
        const kept = events.filter((e) => e.build === "earlier").map((e) => e.seq);
        assert.ok(totals.dropped >= 1, "the cap let some go and the collector heard how many");
        assert.ok(kept.length + totals.dropped >= earlier, `${kept.length} arrived + ${totals.dropped} counted < ${earlier}`);
        assert.ok(!kept.includes(1), "the oldest went first");
        const sorted = [...kept].sort((a, b) => a - b);
        assert.deepEqual(kept, sorted, "the oldest first");
        assert.equal(sorted.at(-1), earlier, "the newest earlier records were kept");
        assert.ok(totals.batches >= Math.ceil(events.length / 500), `${events.length} events in ${totals.batches} batches`);
        assert.deepEqual(lines(game, "refused a batch"), [], "no batch was over the collector's 500");
    });

    it("a URL that is not http(s) is refused with one warning and the reports stay queued", async () => {
        const game = await open("javascript:alert(1)", { initScript: `localStorage.setItem(${JSON.stringify(OLD_QUEUE_KEY)}, "{broken")` });
        await until("the load reports in the queue", async () => (await queuedEvents(game)).length >= LOAD_EVENTS.length);
        const refused = lines(game, "is refused");
        assert.equal(refused.length, 1, JSON.stringify(game.log.console));
        assert.equal(refused[0].type, "warning");
        assert.ok(refused[0].text.includes('"javascript:alert(1)"'), refused[0].text);
        await until("the broken queue looked at", () => lines(game, "is not readable").length > 0);
        assert.equal(lines(game, "is not readable").length, 1, "the broken queue is removed, with one warning");
        assert.deepEqual((await queuedEvents(game)).map((e) => e.event), LOAD_EVENTS);
        for (const r of game.log.requests) assert.ok(r.startsWith(server.origin), `request outside the server: ${r}`);
    });

    it("a collector set up wrong (404) keeps every batch queued, with one line", async () => {
        // The test's static server answers 404 to a POST of a path it has no file for.
        const game = await open(`${server.origin}/no-collector-here`);
        await until("the 404", () => lines(game, "did not take a batch (HTTP 404)").length > 0);
        assert.equal(lines(game, "did not take a batch (HTTP 404); it stays queued").length, 1);
        assert.deepEqual((await queuedEvents(game)).map((e) => e.event), LOAD_EVENTS);
        assert.deepEqual(lines(game, "refused"), []);
    });

    it("a record the collector refuses (400) is the only one dropped, with one warning", async () => {
        const c = await collector();
        const record = (seq, event) => JSON.stringify({ session: "0".repeat(32), seq, sdk: "level", event, level: "1",
            attempt: 0, time: 1767225600000 + seq, build: "earlier", platform: "web" });
        const stored = { v: 1, next: 4, dropped: 0,
            events: [[1, record(1, "level_start")], [2, record(2, "x".repeat(300))], [3, record(3, "level_fail")]] };
        const game = await open(c.url, {
            initScript: `if (!sessionStorage.getItem("filled")) { sessionStorage.setItem("filled", "1");
                localStorage.setItem(${JSON.stringify(OLD_QUEUE_KEY)}, ${JSON.stringify(JSON.stringify(stored))}); }`,
        });
        await until("the earlier records and the load reports", () => c.events().length >= LOAD_EVENTS.length + 2);
        await until("the queue emptied", async () => (await queue(game))?.events.length === 0);
        const events = c.events();
        assert.deepEqual(events.filter((e) => e.build === "earlier").map((e) => e.seq), [1, 3]);
        assert.deepEqual(events.filter((e) => e.build !== "earlier").map((e) => e.event), LOAD_EVENTS);
        const refused = lines(game, "refused a record");
        assert.equal(refused.length, 1, JSON.stringify(game.log.console));
        assert.ok(refused[0].text.startsWith("Analytics: the collector refused a record (HTTP 400); that record is dropped: "));
        assert.equal(refused[0].type, "warning");
    });

    it("two tabs keep a queue each, and a tab takes over the queue of one that is gone, once", async () => {
        const port = await freePort();
        const url = `http://127.0.0.1:${port}/collect`;
        const first = await open(url);
        const a = await queuedWhileDown(first);
        // A second tab of the same site while the first still runs: its own queue, the first's kept.
        const second = await openPage(first.context, `${server.origin}/index.html?apogee-test&analytics-url=${encodeURIComponent(url)}`);
        await waitForFirstFrame(second.cdp);
        const b = await until("the second tab's reports queued", async () => {
            const e = await queuedEvents(second);
            return e.length >= AGAIN_EVENTS.length ? e[0].session : null;
        });
        assert.notEqual(a, b);
        assert.deepEqual((await queuedEvents(second)).map((e) => e.event), AGAIN_EVENTS);
        assert.deepEqual((await queuedEvents(first)).map((e) => e.event), LOAD_EVENTS, "the first tab's queue is intact");
        const keyOf = (game) => evaluate(game.cdp, "window.apogeeAnalyticsQueueKey");
        const firstKey = await keyOf(first);
        assert.notEqual(firstKey, await keyOf(second));

        // The first tab closes: the second takes its records into its own queue and removes its item.
        await first.page.close();
        await until("the first tab's queue taken over", async () => !(await storedKeys(second)).includes(firstKey), 15000);
        const merged = await queuedEvents(second);
        assert.deepEqual(bySession(merged, a).map((e) => e.event), LOAD_EVENTS);
        assert.deepEqual(bySession(merged, b).map((e) => e.event), AGAIN_EVENTS);

        const c = await collector(port);
        await hide(second);
        const events = await until("both tabs' records", () => {
            const e = c.events();
            return e.length >= LOAD_EVENTS.length + AGAIN_EVENTS.length ? e : null;
        }, 8000);
        await until("the queue emptied", async () => (await queue(second))?.events.length === 0);
        assert.equal(c.events().length, LOAD_EVENTS.length + AGAIN_EVENTS.length, "nothing twice");
        assert.deepEqual(bySession(events, a).map((e) => e.seq), [1, 2, 3, 4, 5, 6]);
        assert.deepEqual(bySession(events, b).map((e) => e.seq), [1, 2, 3, 4, 5]);
    });

    it("without Web Locks a queue whose heartbeat stopped 5 minutes ago is taken over, a live one is not", async () => {
        const c = await collector();
        const queueOf = (session) => JSON.stringify({ v: 1, next: 2, dropped: 0, events: [[1, JSON.stringify({
            session, seq: 1, sdk: "level", event: "level_start", level: "7", attempt: 0, time: 1767225600000, build: "other",
            platform: "web" })]] });
        const gone = "a".repeat(32), alive = "b".repeat(32);
        const game = await open(c.url, {
            initScript: `Object.defineProperty(Navigator.prototype, "locks", { configurable: true, get: () => undefined });
                if (!sessionStorage.getItem("filled")) { sessionStorage.setItem("filled", "1");
                localStorage.setItem("apogee.analytics.${gone}", ${JSON.stringify(queueOf(gone))});
                localStorage.setItem("apogee.analytics.${gone}.beat", JSON.stringify({ t: Date.now() - 600000 }));
                localStorage.setItem("apogee.analytics.${alive}", ${JSON.stringify(queueOf(alive))});
                localStorage.setItem("apogee.analytics.${alive}.beat", JSON.stringify({ t: Date.now() + 3600000 })); }`,
        });
        await until("the stopped tab's record", () => bySession(c.events(), gone).length === 1);
        const keys = await storedKeys(game);
        assert.ok(!keys.includes(`apogee.analytics.${gone}`), keys.join(" "));
        assert.ok(keys.includes(`apogee.analytics.${alive}`), "a tab with a fresh heartbeat keeps its queue");
        assert.deepEqual(bySession(c.events(), alive), []);
    });

    it("the page's data-analytics-url attribute names the collector", async () => {
        const c = await collector();
        // The site as a publisher would host it: the same files, the attribute on <html>.
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-site-"));
        try {
            for (const f of ["apogee.js", "apogee.wasm", "apogee.data"]) fs.symlinkSync(path.join(site, f), path.join(dir, f));
            const page = fs.readFileSync(path.join(site, "index.html"), "utf8").replace("<html", `<html data-analytics-url="${c.url}"`);
            fs.writeFileSync(path.join(dir, "index.html"), page);
            const hosted = await startServer(dir);
            try {
                await open(undefined, { origin: hosted.origin });
                const events = await until("the reports", () => {
                    const e = c.events();
                    return e.length >= LOAD_EVENTS.length ? e : null;
                });
                assert.deepEqual(events.map((e) => e.event), LOAD_EVENTS);
            } finally {
                // The browser's open connections would keep the server from closing.
                for (const context of contexts.splice(0)) await context.close().catch(() => {});
                await hosted.close();
            }
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });
});
