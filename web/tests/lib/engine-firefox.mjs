// Firefox for the engine-generic tests: Debian's firefox-esr driven over WebDriver BiDi by
// puppeteer-core (pinned in web/package-lock.json; it downloads no browser). Firefox runs in a
// normal window, so it needs a display (scripts/web-test.sh runs it under xvfb-run): headless
// Firefox here has no GL driver and the game rightly stops with its "no WebGL 2" message. Each
// tab gets its own user context (fresh storage) and the PHONE screen through BiDi's viewport
// emulation; touch events are switched on as on a phone's Firefox, and the driver's touch
// actions reach them.
import puppeteer from "puppeteer-core";

import { PHONE } from "./browser.mjs";
import { firstExecutable, onPath } from "./find-binary.mjs";
import { Tab } from "./tab.mjs";

export function findFirefox() {
    return firstExecutable([process.env.APOGEE_FIREFOX, "/usr/lib/firefox-esr/firefox-esr", ...onPath("firefox-esr", "firefox")]);
}

// puppeteer names a warning "warn"; the tests use Chromium's names.
const consoleType = (t) => (t === "warn" ? "warning" : t);

class FirefoxTab extends Tab {
    static async open(engine, url) {
        const context = await engine.browser.createBrowserContext();
        const page = await context.newPage();
        const tab = new FirefoxTab(engine, context, page);
        page.on("console", (m) => tab.log.console.push({ type: consoleType(m.type()), text: m.text() }));
        page.on("pageerror", (e) => tab.log.errors.push(String(e)));
        const { viewport, deviceScaleFactor, hasTouch, isMobile } = PHONE;
        await page.setViewport({ ...viewport, deviceScaleFactor, hasTouch, isMobile });
        await page.goto(url);
        return tab;
    }

    constructor(engine, context, page) {
        super(engine);
        this.context = context;
        this.page = page;
    }

    evaluate(expression) {
        return this.page.evaluate(expression);
    }

    async reload() {
        await this.page.reload();
    }

    down(x, y) {
        return this.page.touchscreen.touchStart(x, y);
    }

    move(x, y) {
        return this.page.touchscreen.touchMove(x, y);
    }

    up() {
        return this.page.touchscreen.touchEnd();
    }

    async screenshot() {
        return Buffer.from(await this.page.screenshot());
    }

    async close() {
        await this.context.close().catch(() => {});
    }
}

export async function launch() {
    const executablePath = findFirefox();
    if (!executablePath) throw new Error("no Firefox found (install Debian's firefox-esr, or set APOGEE_FIREFOX)");
    if (!process.env.DISPLAY)
        throw new Error("Firefox runs in a window (headless Firefox has no WebGL 2 here): run under xvfb-run, as scripts/web-test.sh does");
    const browser = await puppeteer.launch({
        browser: "firefox",
        executablePath,
        headless: false,
        // Window sizes below about 500 px are not honoured; the page's viewport is set per tab.
        args: ["--width=800", "--height=900"],
        extraPrefsFirefox: {
            // Touch events as a phone's Firefox has them (desktop Firefox offers them only with a
            // touch screen attached).
            "dom.w3c_touch_events.enabled": 1,
        },
    });
    return {
        name: "firefox",
        version: `Firefox ${(await browser.version()).replace(/^firefox\//, "")} (${executablePath})`,
        input: "touch",
        browser,
        recordsConsoleInPage: false,
        open(url) {
            return FirefoxTab.open(this, url);
        },
        close: () => browser.close(),
    };
}
