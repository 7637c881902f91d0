// Regenerates docs/screens/ad-*.png: the playable ad on a 375x667 phone at 2x, in a sandboxed
// frame under the test MRAID container: the small install button during a run, and the end card.
//   node web/ad/docs_screens.mjs [build-dir]     (default build/web; needs web/node_modules)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { AdFrame, startAdHost } from "../tests/lib/ad-host.mjs";
import { launchBrowser } from "../tests/lib/browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const build = path.resolve(process.argv[2] || path.join(root, "build/web"));
const out = path.join(root, "docs/screens");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-ad-screens-"));
const ad = path.join(dir, "ad.html");
execFileSync("python3", [path.join(root, "web/ad/make_ad.py"), "--page", path.join(build, "single/apogee.html"), "--out", ad,
    "--variant", "mraid", "--android-url", "https://play.google.com/store/apps/details?id=example.apogee",
    "--ios-url", "https://apps.apple.com/app/id0000000000", "--end-after-seconds", "6", "--end-after-levels", "0"]);
const host = await startAdHost({ "ad.html": ad });
const browser = await launchBrowser();
try {
    const context = await browser.newContext({ viewport: { width: 375, height: 667 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const frame = await AdFrame.open(context, host.origin, "ad.html", "");
    await frame.until(async () => (await frame.calls("loaded")).length, "the container's script");
    await frame.container({ state: "default", viewable: true });
    await sleep(2000);
    await frame.tap("#canvas");
    await sleep(2500);
    await frame.page.screenshot({ path: path.join(out, "ad-install-750x1334.png") });
    await frame.until(async () => (await frame.status()).ended, "the end card");
    await sleep(600);
    await frame.page.screenshot({ path: path.join(out, "ad-end-card-750x1334.png") });
    console.log(`${out}/ad-install-750x1334.png\n${out}/ad-end-card-750x1334.png`);
} finally {
    await browser.close();
    await host.close();
    fs.rmSync(dir, { recursive: true, force: true });
}
