// WebKit for the engine-generic tests: WebKitGTK's MiniBrowser driven by WebKitWebDriver (Debian's
// webkit2gtk-driver) over W3C WebDriver (webdriver.mjs), in a window, so it needs a display
// (scripts/web-test.sh runs it under xvfb-run). One session serves every tab, one page at a
// time. The window cannot be narrower than about 447 px, so the game sees a tall narrow viewport
// at devicePixelRatio 1 rather than the PHONE screen (GDK_SCALE=2 in the environment gives it 2,
// but once in seven runs under load the page then stopped getting animation frames).
// WebKitGTK's driver has no touch input (its "touch" pointer actions arrive as mouse events), so
// input is the mouse. The driver cannot see the console: the page records it itself
// (prelude.mjs).
import { firstExecutable, onPath } from "./find-binary.mjs";
import { Tab } from "./tab.mjs";
import { WebDriverSession } from "./webdriver.mjs";

export const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const DRIVER = "WebKitWebDriver";

class WebKitTab extends Tab {
    static async open(engine, url) {
        const tab = new WebKitTab(engine);
        await engine.session.navigate(url);
        return tab;
    }

    evaluate(expression) {
        // Indirect eval: global scope, and a statement list's last value, as CDP evaluates.
        return this.engine.session.execute("return (0, eval)(arguments[0]);", [expression]);
    }

    // Moves the page's record of console lines and errors into this tab's log.
    async collectLog() {
        const got = await this.evaluate(
            "(() => { const l = window.__apogeeLog; return l ? { console: l.console.splice(0), errors: l.errors.splice(0) } : null; })()"
        ).catch(() => null);
        if (!got) return;
        this.log.console.push(...got.console);
        this.log.errors.push(...got.errors);
    }

    async readLog() {
        await this.collectLog();
        return this.log;
    }

    async reload() {
        await this.collectLog();
        await this.engine.session.refresh();
    }

    // WebDriver takes whole CSS pixels.
    pointer(actions) {
        return this.engine.session.performPointer("finger", "mouse", actions);
    }

    down(x, y) {
        return this.pointer([
            { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport", duration: 0 },
            { type: "pointerDown", button: 0 },
        ]);
    }

    move(x, y) {
        return this.pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport", duration: 0 }]);
    }

    async up() {
        await this.pointer([{ type: "pointerUp", button: 0 }]);
        await this.engine.session.releaseActions();
    }

    screenshot() {
        return this.engine.session.screenshot();
    }

    async close() {
        await this.collectLog();
        // The next page replaces this one; a blank one meanwhile stops the game drawing.
        await this.engine.session.navigate("about:blank").catch(() => {});
    }
}

export async function launch() {
    const driver = firstExecutable([process.env.APOGEE_WEBKIT_DRIVER, ...onPath(DRIVER)]);
    const binary = firstExecutable([process.env.APOGEE_MINIBROWSER || MINIBROWSER]);
    if (!driver) throw new Error(`no ${DRIVER} found (install Debian's webkit2gtk-driver, or set APOGEE_WEBKIT_DRIVER)`);
    if (!binary) throw new Error(`no MiniBrowser at ${process.env.APOGEE_MINIBROWSER || MINIBROWSER} (install Debian's webkit2gtk-driver, or set APOGEE_MINIBROWSER)`);
    if (!process.env.DISPLAY) throw new Error("WebKitGTK's MiniBrowser needs a display: run under xvfb-run, as scripts/web-test.sh does");
    const session = await WebDriverSession.start({
        driver,
        capabilities: {
            browserName: "MiniBrowser",
            // --automation is the one flag the driver needs; others make the new session hang.
            "webkitgtk:browserOptions": { binary, args: ["--automation"] },
        },
    });
    // As narrow as the window goes and tall enough for a portrait play area.
    await session.setWindowRect({ width: 360, height: 860 });
    return {
        name: "webkit",
        version: `WebKitGTK ${session.capabilities.browserVersion} (${binary})`,
        input: "mouse",
        session,
        recordsConsoleInPage: true,
        open(url) {
            return WebKitTab.open(this, url);
        },
        close: () => session.quit(),
    };
}
