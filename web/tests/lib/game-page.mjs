// A page of the game read through its test hook (pages opened with ?apogee-test): the state,
// scene objects by path, and canvas points as page points for touches.
import { evaluate } from "./browser.mjs";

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
