// Assertions the browser suites share.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

export function near(actual, expected, what, tolerance = 0.01) {
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected}`);
}

export function consoleErrors(log) {
    return log.console.filter((m) => m.type === "error").map((m) => m.text);
}

// The web build's two forms: build/<web>/site/ and build/<web>/single/apogee.html.
export function checkBuild(build) {
    const site = path.join(build, "site"), singleFile = path.join(build, "single", "apogee.html");
    for (const f of ["index.html", "apogee.js", "apogee.wasm", "apogee.data"])
        assert.ok(fs.existsSync(path.join(site, f)), `${path.join(site, f)} is missing: build the web preset first`);
    assert.ok(fs.existsSync(singleFile), `${singleFile} is missing: build the web preset first`);
    return { site, singleFile };
}
