// One page of the game in any browser engine, as the engine-generic tests see it. Each engine's
// driver (engine-chromium.mjs, engine-webkit.mjs, engine-firefox.mjs) supplies evaluate, reload,
// the pointer (down, move, up: touch where its driver can touch, else the mouse), screenshot and
// close; the game's test hook is read the same way everywhere.

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Tab {
    constructor(engine) {
        this.engine = engine;
        // Console lines ({type, text}, types as Chromium names them: log, warning, error...) and
        // uncaught errors of every document this tab has shown.
        this.log = { console: [], errors: [] };
    }

    // --- what each driver supplies ----------------------------------------------------------
    // evaluate(expression): the value of a page expression (a promise is awaited), no user
    // activation given. reload(): reloads and waits for the load event. down(x, y), move(x, y),
    // up(): one finger (or the mouse's left button) at CSS pixels of the viewport.
    // screenshot(): PNG bytes of the viewport. close().

    // The log so far; drivers that record the console in the page collect it first.
    async readLog() {
        return this.log;
    }

    async tap(x, y) {
        await this.down(x, y);
        await this.up();
    }

    async gameState() {
        return this.evaluate("window.apogeeTest ? window.apogeeTest.state() : null");
    }

    // Polls until `predicate(state)` holds; fails with the last state after `timeoutMs`.
    async waitForState(predicate, what, timeoutMs = 30000) {
        const until = Date.now() + timeoutMs;
        let last = null;
        for (;;) {
            last = await this.gameState();
            if (last && predicate(last)) return last;
            if (Date.now() > until)
                throw new Error(`${this.engine.name}: timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 600)}`);
            await sleep(25);
        }
    }

    async waitForPage(expression, what = expression, timeoutMs = 30000) {
        const until = Date.now() + timeoutMs;
        for (;;) {
            const v = await this.evaluate(expression);
            if (v) return v;
            if (Date.now() > until) throw new Error(`${this.engine.name}: timed out waiting for ${what}`);
            await sleep(25);
        }
    }

    async waitFrames(frames = 2) {
        const s = await this.gameState();
        return this.waitForState((t) => t.frames >= s.frames + frames, `${frames} more frames`);
    }

    // The first frame's state and its time (ms after navigation start, from the page itself).
    async waitForFirstFrame() {
        const state = await this.waitForState((t) => t.firstFrame && t.frames >= 1, "the first frame", 60000);
        const firstFrameMs = await this.evaluate("window.apogeeFirstFrameMs === undefined ? null : window.apogeeFirstFrameMs");
        return { state, firstFrameMs };
    }

    // The canvas's client rect in CSS pixels and its buffer size: where a point lands in the
    // engine's pixels (from the bottom-left).
    async canvasGeometry() {
        const [left, top, width, height, bufferWidth, bufferHeight] = await this.evaluate(
            "(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect(); " +
                "return [r.left, r.top, r.width, r.height, c.width, c.height]; })()");
        const sx = bufferWidth / width, sy = bufferHeight / height;
        return {
            left, top, width, height, bufferWidth, bufferHeight,
            toEngine: ([x, y]) => [(x - left) * sx, (top + height - y) * sy],
        };
    }

    // Every resource the current document loaded (Resource Timing), the page itself first.
    async resources() {
        return this.evaluate("[location.href, ...performance.getEntriesByType('resource').map((e) => e.name)]");
    }
}
