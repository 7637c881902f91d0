// A static file server for the browser tests: node's http on 127.0.0.1, on a free port the
// system picks. Serves one folder; every request is recorded so tests can check what a page
// asked for. setPrelude(html) puts a script first in every HTML page it serves from then on;
// setMissing(paths) answers 404 for those paths ("/apogee.data") from then on.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

import { withPrelude } from "./prelude.mjs";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
};

// Answers `res` with the file at `pathname` below `root` (400 for a malformed %-escape, 403 for a
// path that leaves the folder, 404 for none); `transform(file, data)` may rewrite what is sent.
export function serveFile(res, root, pathname, transform = (file, data) => data) {
    let file;
    try {
        file = path.resolve(root, "." + decodeURIComponent(pathname));
    } catch {
        res.writeHead(400, { "Content-Type": "text/plain" }).end("bad address");
        return;
    }
    if (!file.startsWith(path.resolve(root) + path.sep)) {
        res.writeHead(403).end();
        return;
    }
    fs.readFile(file, (err, data) => {
        if (err) {
            res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
            return;
        }
        res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
        res.end(transform(file, data));
    });
}

export async function startServer(root) {
    const requests = [];
    let prelude = "";
    let missing = new Set();
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, "http://127.0.0.1");
        requests.push(url.pathname);
        if (missing.has(url.pathname)) {
            res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
            return;
        }
        serveFile(res, root, url.pathname, (file, data) =>
            path.extname(file) === ".html" && prelude ? withPrelude(data.toString("utf8"), prelude) : data);
    });
    await new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", resolve);
    });
    const { port } = server.address();
    return {
        origin: `http://127.0.0.1:${port}`,
        requests,
        setPrelude: (html) => {
            prelude = html || "";
        },
        setMissing: (paths) => {
            missing = new Set(paths || []);
        },
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}
