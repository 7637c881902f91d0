// Chromium for the engine-generic tests: Debian's Chromium headless (browser.mjs's launch), each
// tab in its own context with the PHONE screen (360x640 CSS px at devicePixelRatio 2, touch).
// Touch input through CDP touch events; console and page errors from playwright's events.
import { PHONE, evaluate, findChromium, launchBrowser, touch } from "./browser.mjs";
import { Tab } from "./tab.mjs";

class ChromiumTab extends Tab {
    static async open(engine, url) {
        const context = await engine.browser.newContext(PHONE);
        const page = await context.newPage();
        const tab = new ChromiumTab(engine, context, page, await context.newCDPSession(page));
        page.on("console", (m) => tab.log.console.push({ type: m.type(), text: m.text() }));
        page.on("pageerror", (e) => tab.log.errors.push(String(e)));
        await page.goto(url);
        return tab;
    }

    constructor(engine, context, page, cdp) {
        super(engine);
        this.context = context;
        this.page = page;
        this.cdp = cdp;
        this.point = null;
    }

    evaluate(expression) {
        return evaluate(this.cdp, expression);
    }

    async reload() {
        await this.page.reload();
    }

    async down(x, y) {
        this.point = [x, y];
        await touch(this.cdp, "touchStart", [this.point]);
    }

    async move(x, y) {
        this.point = [x, y];
        await touch(this.cdp, "touchMove", [this.point]);
    }

    async up() {
        this.point = null;
        await touch(this.cdp, "touchEnd", []);
    }

    screenshot() {
        return this.page.screenshot();
    }

    async close() {
        await this.context.close().catch(() => {});
    }
}

export async function launch() {
    const browser = await launchBrowser();
    return {
        name: "chromium",
        version: `Chromium ${browser.version()} (${findChromium()})`,
        input: "touch",
        browser,
        recordsConsoleInPage: false,
        open(url) {
            return ChromiumTab.open(this, url);
        },
        close: () => browser.close(),
    };
}
