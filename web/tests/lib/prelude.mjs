// The script the engine-generic tests put first in the game's page, before the shell's own: a
// test's set-up code (what an init script does where the driver has them), and, for drivers that
// cannot see the page's console, a record of its console lines and uncaught errors in
// window.__apogeeLog.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

function recordConsole() {
    const log = (window.__apogeeLog = { console: [], errors: [] });
    const kinds = { log: "log", info: "info", debug: "debug", warn: "warning", error: "error" };
    const text = (args) => args.map((a) => (a instanceof Error ? String(a) : typeof a === "object" ? safeJson(a) : String(a))).join(" ");
    function safeJson(v) {
        try {
            return JSON.stringify(v);
        } catch {
            return String(v);
        }
    }
    for (const [name, type] of Object.entries(kinds)) {
        const original = console[name].bind(console);
        console[name] = (...args) => {
            log.console.push({ type, text: text(args) });
            original(...args);
        };
    }
    window.addEventListener("error", (e) => log.errors.push(String(e.error || e.message)), true);
    window.addEventListener("unhandledrejection", (e) => log.errors.push(String(e.reason)));
}

// `setUp`: a function (run as the page's first script) or null; `record`: whether to record the
// console in the page.
export function preludeHtml({ setUp = null, record = false } = {}) {
    const parts = [];
    if (record) parts.push(`(${recordConsole})();`);
    if (setUp) parts.push(`(${setUp})();`);
    if (!parts.length) return "";
    return `<script>${parts.join("\n")}</script>`;
}

// The page with the prelude as its first script: after the charset declaration, else after <head>.
export function withPrelude(html, prelude) {
    if (!prelude) return html;
    const anchor = /<meta\s+charset[^>]*>/i.exec(html) || /<head[^>]*>/i.exec(html);
    if (!anchor) return prelude + html;
    const at = anchor.index + anchor[0].length;
    return html.slice(0, at) + prelude + html.slice(at);
}

const copies = [];
process.on("exit", () => {
    for (const dir of copies) fs.rmSync(dir, { recursive: true, force: true });
});

// A copy of a page file with the prelude, in a fresh temporary folder (removed when the process
// ends); returns its file: URL.
export function copyWithPrelude(file, prelude) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "apogee-page-"));
    copies.push(dir);
    const copy = path.join(dir, path.basename(file));
    fs.writeFileSync(copy, withPrelude(fs.readFileSync(file, "utf8"), prelude));
    return pathToFileURL(copy).href;
}
