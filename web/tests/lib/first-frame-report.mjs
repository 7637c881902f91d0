// The timing half of the web size and timing report: prints each engine's time to first frame
// (first-frame-<engine>.json, written by engines.test.mjs, and Chromium's timings.json from
// game.test.mjs) and adds them to the build's size-report.json as "firstFrameMs".
//
//   node web/tests/lib/first-frame-report.mjs <test output folder> <size-report.json>
import fs from "node:fs";
import path from "node:path";

const [outputDir, sizeReport] = process.argv.slice(2);
if (!outputDir) {
    console.error("usage: first-frame-report.mjs <test output folder> [size-report.json]");
    process.exit(2);
}

function readJson(file) {
    try {
        return JSON.parse(fs.readFileSync(file, "utf8"));
    } catch (e) {
        if (e.code === "ENOENT") return null;
        throw new Error(`${file}: ${e.message}`);
    }
}

const columns = [
    ["siteColdFirstFrameMs", "site, cold"],
    ["siteReloadFirstFrameMs", "site, reload"],
    ["singleFileFirstFrameMs", "single file"],
    ["singleFileReloadFirstFrameMs", "single, reload"],
];
const engines = {};
for (const f of fs.existsSync(outputDir) ? fs.readdirSync(outputDir).sort() : []) {
    const m = /^first-frame-([a-z]+)\.json$/.exec(f);
    if (m) engines[m[1]] = readJson(path.join(outputDir, f));
}
const ms = (v) => (typeof v === "number" ? String(Math.round(v)) : "-");
if (Object.keys(engines).length) {
    console.log(`    ${"engine".padEnd(10)}${columns.map(([, title]) => title.padStart(16)).join("")}   browser, input`);
    for (const [name, t] of Object.entries(engines))
        console.log(`    ${name.padEnd(10)}${columns.map(([key]) => ms(t[key]).padStart(16)).join("")}   ${t.engine}, ${t.input}`);
}
const chromium = readJson(path.join(outputDir, "timings.json"));
if (chromium) {
    console.log("    Chromium suite (game.test.mjs, its own browser):");
    for (const [k, v] of Object.entries(chromium)) console.log(`      ${k.padEnd(30)} ${ms(v)}`);
}
if (!Object.keys(engines).length && !chromium) console.log("    no first-frame figures (the browser tests did not get that far)");

if (sizeReport && fs.existsSync(sizeReport)) {
    const report = readJson(sizeReport);
    report.firstFrameMs = Object.fromEntries(
        Object.entries(engines).map(([name, t]) => [name, Object.fromEntries(Object.entries(t).map(([k, v]) => [k, typeof v === "number" ? Math.round(v) : v]))]));
    if (chromium) report.firstFrameMs.chromiumSuite = Object.fromEntries(Object.entries(chromium).map(([k, v]) => [k, Math.round(v)]));
    fs.writeFileSync(sizeReport, JSON.stringify(report, null, 2) + "\n");
    console.log(`    figures added to ${sizeReport} (firstFrameMs)`);
}
