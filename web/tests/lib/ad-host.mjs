// A host for the playable-ad pages, as an ad network's container plays them: a host page that
// loads the ad in an iframe sandboxed to allow-scripts only (no same-origin, no popups, no
// storage), the test MRAID container as the frame's mraid.js (fixtures/mraid-container.js), and
// for the networks without MRAID their exits (FbPlayableAd, ExitApi) put first in the ad's page.
// Every request the browser makes is recorded, and every message the ad sends the host.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { withPrelude } from "./prelude.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const CONTAINER = fs.readFileSync(path.join(here, "../fixtures/mraid-container.js"), "utf8");

// The exits of the networks that have no MRAID, each a recorded call to the host.
const NETWORK_EXITS = {
    meta: "window.FbPlayableAd = { onCTAClick: function () { parent.postMessage({ from: 'ad', call: 'onCTAClick' }, '*'); } };",
    google: "window.ExitApi = { exit: function () { parent.postMessage({ from: 'ad', call: 'exit' }, '*'); } };",
};

function hostPage(adPath) {
    return `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #000; } iframe { border: 0; width: 100%; height: 100%; display: block; }</style>
</head><body>
<iframe id="ad" sandbox="allow-scripts" src="${adPath}"></iframe>
<script>
  window.adCalls = [];
  var seq = 0, frame = document.getElementById("ad");
  window.addEventListener("message", function (e) {
    if (e.source === frame.contentWindow && e.data && e.data.from === "ad") window.adCalls.push(e.data);
  });
  window.container = function (message) {
    message.to = "mraid";
    message.seq = ++seq;
    frame.contentWindow.postMessage(message, "*");
    return seq;
  };
</script></body></html>`;
}

// `files`: name -> path of the ad pages it may serve under /ad/<name>. `network`: "meta" or
// "google" puts that network's exit first in every ad page.
export async function startAdHost(files, { network = null } = {}) {
    const requests = [];
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, "http://127.0.0.1");
        requests.push(url.pathname);
        const send = (status, type, body) => res.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" }).end(body);
        if (url.pathname === "/host.html") {
            send(200, "text/html; charset=utf-8", hostPage(`/ad/${url.searchParams.get("ad")}?${url.searchParams.get("q") || ""}`));
        } else if (url.pathname === "/ad/mraid.js") {
            send(200, "text/javascript; charset=utf-8", CONTAINER);
        } else if (url.pathname.startsWith("/ad/") && files[url.pathname.slice(4)]) {
            let html = fs.readFileSync(files[url.pathname.slice(4)], "utf8");
            if (network) html = withPrelude(html, `<script>${NETWORK_EXITS[network]}</script>`);
            send(200, "text/html; charset=utf-8", html);
        } else {
            send(404, "text/plain", "not found");
        }
    });
    await new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", resolve);
    });
    const origin = `http://127.0.0.1:${server.address().port}`;
    return { origin, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

// The ad's frame in a host page: reads inside the frame, and the host's record of the ad's calls.
export class AdFrame {
    constructor(page, frame) {
        this.page = page;
        this.frame = frame;
    }

    static async open(context, origin, adName, query = "apogee-test&dpr=0.5") {
        const page = await context.newPage();
        const log = { console: [], errors: [], requests: [] };
        page.on("console", (m) => log.console.push({ type: m.type(), text: m.text() }));
        page.on("pageerror", (e) => log.errors.push(String(e)));
        context.on("request", (r) => log.requests.push(r.url()));
        await page.goto(`${origin}/host.html?ad=${encodeURIComponent(adName)}&q=${encodeURIComponent(query)}`);
        let frame = null;
        for (const until = Date.now() + 10000; !frame && Date.now() < until; await new Promise((r) => setTimeout(r, 25)))
            frame = page.frames().find((f) => f.url().includes(`/ad/${adName}`)) || null;
        if (!frame) throw new Error(`the ad frame ${adName} did not load`);
        const ad = new AdFrame(page, frame);
        ad.log = log;
        return ad;
    }

    eval(expression) {
        return this.frame.evaluate(expression);
    }
    status() {
        return this.eval("window.apogeeHost ? window.apogeeHost.status() : null");
    }
    game() {
        return this.eval("window.apogeeTest ? window.apogeeTest.state() : null");
    }
    calls(kind) {
        return this.page.evaluate("window.adCalls").then((c) => (kind ? c.filter((m) => m.call === kind) : c));
    }
    // Sends the container a change and waits until the frame has handled it.
    async container(message) {
        const seq = await this.page.evaluate((m) => window.container(m), message);
        await this.until(async () => (await this.calls("ack")).some((c) => c.seq === seq), `the container's change ${JSON.stringify(message)}`);
    }
    async until(predicate, what, timeoutMs = 30000) {
        const until = Date.now() + timeoutMs;
        for (;;) {
            const v = await predicate();
            if (v) return v;
            if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
            await new Promise((r) => setTimeout(r, 25));
        }
    }
    // Waits for `n` more engine frames (the game runs).
    async moreFrames(n, what) {
        const a = (await this.game())?.frames ?? 0;
        await this.until(async () => ((await this.game())?.frames ?? 0) >= a + n, what);
    }
    // Engine frames drawn over `ms` of real time (0 while the game is held).
    async framesOver(ms) {
        const a = (await this.game())?.frames ?? 0;
        await new Promise((r) => setTimeout(r, ms));
        return ((await this.game())?.frames ?? 0) - a;
    }
    // A tap on an element of the ad's page, at its middle, through the touch screen.
    async tap(selector) {
        const box = await this.frame.locator(selector).boundingBox();
        if (!box) throw new Error(`${selector} is not shown`);
        await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    }
}
