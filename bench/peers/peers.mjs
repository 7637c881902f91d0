// The game against its references, each pair run in alternation (game, reference, game, ...) for
// several rounds, one line per figure: the game's median, the reference's median, their ratio
// and whether the goal is met. Run by `scripts/bench.sh peers`, which builds everything first and
// pins this process (and so the browsers and programs it starts) to a few cores.
//
//   node bench/peers/peers.mjs --release <build/release> --web <build/web> --out <folder>
//        [--rounds N] [--only NAME,...]
//
// Figures (names for --only): frame (llvmpipe frame mid-run against a bare GLES program with the
// same draws and triangles), native (window start to the first frame against a bare SDL
// window), fps1 and fps2 (web frames per second mid-run at DPR 1 and 2 against a three.js page),
// cold and reload (web first frame against a bare WebGL 2 page, and the three.js page for
// information), size (the single HTML's gzip transfer against the three.js page's).
// Exits 0 when it could measure, whatever the verdicts; 1 when a figure could not be measured.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const { launchBrowser, evaluate } = await import(path.join(root, "web/tests/lib/browser.mjs"));
const { startServer } = await import(path.join(root, "web/tests/lib/server.mjs"));

function parseArgs(argv) {
    const o = { rounds: 5, only: null, release: "build/release", web: "build/web", out: "build/peers" };
    for (let i = 0; i < argv.length; ++i) {
        const [k, v] = [argv[i], argv[i + 1]];
        if (k === "--rounds" && Number(v) >= 1) o.rounds = Number(argv[++i]);
        else if (k === "--only" && v) o.only = new Set(argv[++i].split(","));
        else if (["--release", "--web", "--out"].includes(k) && v) o[k.slice(2)] = path.resolve(argv[++i]);
        else {
            console.error(`peers.mjs: unknown or incomplete option ${k} (see the comment at the top of ${path.join(here, "peers.mjs")})`);
            process.exit(2);
        }
    }
    return o;
}

const opts = parseArgs(process.argv.slice(2));
fs.mkdirSync(opts.out, { recursive: true });
const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const wanted = (name) => !opts.only || opts.only.has(name);
const results = [];
let failed = false;

// One figure: `rounds` pairs measured in turn; `better` says which way the goal points.
async function figure({ name, title, unit, reference, goal, better, apogee, peer, extra }) {
    if (!wanted(name)) return;
    const a = [], b = [], x = [];
    try {
        for (let r = 0; r < opts.rounds; ++r) {
            a.push(await apogee(r));
            b.push(await peer(r));
            if (extra) x.push(await extra.measure(r));
        }
    } catch (e) {
        console.log(`${title}: could not measure: ${e.message}`);
        failed = true;
        return;
    }
    const ma = median(a), mb = median(b), ratio = ma / mb;
    const met = better === "higher" ? ratio >= goal : ratio <= goal;
    const fmt = (v) => (unit === "KiB" ? (v / 1024).toFixed(1) : v.toFixed(1));
    let line = `${title.padEnd(34)} Apogee ${fmt(ma).padStart(7)} ${unit}   ${reference} ${fmt(mb).padStart(7)} ${unit}   ` +
        `ratio ${ratio.toFixed(2)} (goal ${better === "higher" ? ">=" : "<="} ${goal})   ${met ? "goal met" : "goal missed"}`;
    if (extra) line += `   [${extra.title} ${fmt(median(x))} ${unit}, ratio ${(ma / median(x)).toFixed(2)}]`;
    console.log(line);
    results.push({ name, title, unit, apogee: a, reference: b, extra: x, ratio, goal, met });
}

// --- native ------------------------------------------------------------------------------------

const bin = (rel) => {
    const p = path.join(opts.release, rel);
    if (!fs.existsSync(p)) throw new Error(`${p} is missing (build it: scripts/bench.sh peers builds it)`);
    return p;
};

// Whole-process wall time in ms of one run.
function timed(file, args, env = {}) {
    const start = process.hrtime.bigint();
    const r = spawnSync(file, args, { env: { ...process.env, ...env }, encoding: "utf8" });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (r.status !== 0) throw new Error(`${path.basename(file)} ${args.join(" ")} exited ${r.status}: ${(r.stderr || "").slice(-400)}`);
    return { ms, stdout: r.stdout };
}

let frameShape = null;  // the game's draws and triangles, for the bare program
function apogeeFrameMs() {
    const { stdout } = timed(bin("bench/apogee_bench"), ["--benchmark_filter=BM_PlaySceneFrameGl", "--benchmark_format=json"]);
    const run = JSON.parse(stdout).benchmarks[0];
    if (!run || run.error_occurred) throw new Error(`BM_PlaySceneFrameGl: ${run?.error_message || "no result"}`);
    frameShape = { draws: Math.round(run.draw_calls), triangles: Math.round(run.triangles) };
    return run.real_time * (run.time_unit === "ms" ? 1 : run.time_unit === "us" ? 1e-3 : 1e-6);
}
function bareFrameMs() {
    const shape = frameShape || { draws: 23, triangles: 32700 };
    const { stdout } = timed(bin("bench/peers/peer_bare_gles"), ["--draws", String(shape.draws), "--triangles", String(shape.triangles)]);
    const m = /frame_ms ([\d.]+)/.exec(stdout);
    if (!m) throw new Error(`peer_bare_gles printed no frame time: ${stdout}`);
    return Number(m[1]);
}

// The window programs without a display server: SDL's offscreen video driver (EGL).
const offscreen = { SDL_VIDEODRIVER: "offscreen", ALSOFT_DRIVERS: "null" };

// --- web ---------------------------------------------------------------------------------------

function buildThreePage() {
    const require = createRequire(path.join(root, "web/package.json"));
    const esbuild = require("esbuild");
    const bundle = esbuild.buildSync({
        entryPoints: [path.join(here, "three_scene.js")],
        bundle: true,
        minify: true,
        format: "iife",
        target: "es2020",
        write: false,
        nodePaths: [path.join(root, "web/node_modules")],
        logLevel: "error",
    }).outputFiles[0].text;
    const page = fs.readFileSync(path.join(here, "three_page.html"), "utf8").replace("/*BUNDLE*/", () => bundle.replace(/<\/script/gi, "<\\/script"));
    fs.writeFileSync(path.join(opts.out, "three.html"), page);
}

const siteRoot = opts.out;  // served: three.html, bare.html and apogee.html side by side
function preparePages() {
    buildThreePage();
    fs.copyFileSync(path.join(here, "bare_webgl.html"), path.join(siteRoot, "bare.html"));
    const single = path.join(opts.web, "single/apogee.html");
    if (!fs.existsSync(single)) throw new Error(`${single} is missing (the web build makes it)`);
    fs.copyFileSync(single, path.join(siteRoot, "apogee.html"));
}

const phone = (dpr) => ({ viewport: { width: 390, height: 844 }, deviceScaleFactor: dpr, hasTouch: true, isMobile: true });

async function firstFrameOf(page, cdp) {
    const until = Date.now() + 120000;
    for (;;) {
        // Right after a navigation commits the new document's context may not be there yet.
        const v = await evaluate(cdp, "window.apogeeFirstFrameMs === undefined ? null : window.apogeeFirstFrameMs").catch(() => null);
        if (v !== null) return v;
        if (Date.now() > until) throw new Error(`no first frame in ${page.url()}`);
        await new Promise((r) => setTimeout(r, 10));
    }
}

// Frames per second the page's animation frames came at over `ms`.
const countFrames = (ms) => `new Promise((done) => { let n = 0, t0 = 0; function f(t) { if (!t0) t0 = t; else ++n; ` +
    `if (t - t0 < ${ms}) requestAnimationFrame(f); else done(n * 1000 / (t - t0)); } requestAnimationFrame(f); })`;

async function fps(browser, origin, file, dpr, midRun) {
    const context = await browser.newContext(phone(dpr));
    try {
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await page.goto(`${origin}/${file}`, { waitUntil: "commit", timeout: 120000 });
        await firstFrameOf(page, cdp);
        if (midRun) {
            // The greedy pilot has started the run: wait until the rocket is well on its way.
            const until = Date.now() + 60000;
            while (!(await evaluate(cdp, "(() => { const s = apogeeTest.state(); return s.rocket && s.rocket.position[2] > 6; })()"))) {
                if (Date.now() > until) throw new Error("the run did not start");
                await new Promise((r) => setTimeout(r, 50));
            }
        } else {
            await new Promise((r) => setTimeout(r, 1500));
        }
        return await evaluate(cdp, countFrames(3000));
    } finally {
        await context.close();
    }
}

async function coldFirstFrame(origin, file) {
    const browser = await launchBrowser();
    try {
        const context = await browser.newContext(phone(1));
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await page.goto(`${origin}/${file}`, { waitUntil: "commit", timeout: 120000 });
        return await firstFrameOf(page, cdp);
    } finally {
        await browser.close();
    }
}

// The first frame after a reload of a page that has been running for a second.
async function reloadFirstFrame(browser, origin, file) {
    const context = await browser.newContext(phone(1));
    try {
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await page.goto(`${origin}/${file}`, { waitUntil: "commit", timeout: 120000 });
        await firstFrameOf(page, cdp);
        await new Promise((r) => setTimeout(r, 1000));
        // Timed from the new document's start; "load" may come late on a busy machine.
        await page.reload({ waitUntil: "commit", timeout: 120000 });
        return await firstFrameOf(page, cdp);
    } finally {
        await context.close();
    }
}

// --- the run -----------------------------------------------------------------------------------

console.log(`peers: ${opts.rounds} rounds, each pair in turn; CPUs ${execFileSync("sh", ["-c", "taskset -cp $$ | sed 's/.*: //'"]).toString().trim()}`);

await figure({
    name: "frame", title: "llvmpipe frame mid-run, 1080x1920", unit: "ms", reference: "bare GLES program", goal: 1.3, better: "lower",
    apogee: apogeeFrameMs, peer: bareFrameMs,
});
if (frameShape && wanted("frame")) console.log(`    (both ${frameShape.draws} draws, ${frameShape.triangles} triangles)`);
await figure({
    name: "native", title: "native window start to first frame", unit: "ms", reference: "bare SDL window", goal: 2.5, better: "lower",
    apogee: () => timed(bin("src/app/apogee_native"), ["--frames", "1"], offscreen).ms,
    peer: () => timed(bin("bench/peers/peer_bare_sdl_window"), ["--frames", "1"], offscreen).ms,
});

const web = ["fps1", "fps2", "cold", "reload", "size"].some(wanted);
if (web) {
    preparePages();
    const server = await startServer(siteRoot);
    // Frames as fast as they are drawn for the frame rates: no 60 Hz cap hiding the difference.
    // The first frames are timed in a browser as it comes (a page drawing unthrottled delays its
    // own teardown, so a reload there says little).
    const fpsBrowser = await launchBrowser(["--disable-gpu-vsync", "--disable-frame-rate-limit"]);
    const browser = await launchBrowser();
    try {
        for (const dpr of [1, 2])
            await figure({
                name: `fps${dpr}`, title: `web fps mid-run, 390x844 DPR ${dpr}`, unit: "fps", reference: "three.js page", goal: 1.2, better: "higher",
                apogee: () => fps(fpsBrowser, server.origin, "apogee.html?autoplay=1&apogee-test", dpr, true),
                peer: () => fps(fpsBrowser, server.origin, "three.html", dpr, false),
            });
        await figure({
            name: "cold", title: "web first frame, cold browser", unit: "ms", reference: "bare WebGL 2 page", goal: 1.15, better: "lower",
            apogee: () => coldFirstFrame(server.origin, "apogee.html"),
            peer: () => coldFirstFrame(server.origin, "bare.html"),
            extra: { title: "three.js page", measure: () => coldFirstFrame(server.origin, "three.html") },
        });
        await figure({
            name: "reload", title: "web first frame, reload", unit: "ms", reference: "bare WebGL 2 page", goal: 1.5, better: "lower",
            apogee: () => reloadFirstFrame(browser, server.origin, "apogee.html"),
            peer: () => reloadFirstFrame(browser, server.origin, "bare.html"),
            extra: { title: "three.js page", measure: () => reloadFirstFrame(browser, server.origin, "three.html") },
        });
    } finally {
        await fpsBrowser.close();
        await browser.close();
        await server.close();
    }
    if (wanted("size")) {
        const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(siteRoot, f)), { level: 9 }).length;
        const raw = fs.statSync(path.join(siteRoot, "apogee.html")).size;
        const saved = opts.rounds;
        opts.rounds = 1;  // sizes do not vary
        await figure({
            name: "size", title: "single HTML, gzip transfer", unit: "KiB", reference: "three.js page", goal: 1.5, better: "lower",
            apogee: () => gz("apogee.html"), peer: () => gz("three.html"),
        });
        await figure({
            name: "size", title: "single HTML, raw", unit: "KiB", reference: "the limit", goal: 1.0, better: "lower",
            apogee: () => raw, peer: () => 1024 * 1024,
        });
        opts.rounds = saved;
    }
}

fs.writeFileSync(path.join(opts.out, "peers.json"), JSON.stringify(results, null, 2) + "\n");
console.log(`peers: every round's figures in ${path.join(opts.out, "peers.json")}`);
process.exit(failed ? 1 : 0);
