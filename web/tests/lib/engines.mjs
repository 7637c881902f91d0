// The browser engines the engine-generic tests run on, one per test process: APOGEE_ENGINE names
// it (chromium, the default; webkit; firefox). Each engine's driver is loaded only when asked
// for, so a Chromium run needs neither WebDriver nor puppeteer.
export const ENGINES = ["chromium", "webkit", "firefox"];

// What each engine's tab.down/move/up send: touches where the driver can touch, else the mouse
// (WebKitGTK's driver turns "touch" pointer actions into mouse events).
export const ENGINE_INPUT = { chromium: "touch", webkit: "mouse", firefox: "touch" };

export function engineFromEnv() {
    const name = (process.env.APOGEE_ENGINE || "chromium").trim().toLowerCase();
    if (!ENGINES.includes(name)) throw new Error(`APOGEE_ENGINE=${process.env.APOGEE_ENGINE}: not one of ${ENGINES.join(", ")}`);
    return name;
}

// An engine: {name, version, input ("touch" or "mouse": what tab.down/move/up send),
// recordsConsoleInPage, open(url) -> Tab (tab.mjs), close()}.
export async function launchEngine(name = engineFromEnv()) {
    if (!ENGINES.includes(name)) throw new Error(`unknown browser engine "${name}": not one of ${ENGINES.join(", ")}`);
    const driver = await import(`./engine-${name}.mjs`);
    return driver.launch();
}
