// A static server for the offline web app's tests: one address for the whole test (a service
// worker belongs to its origin), the folder it serves can be switched (a new deploy), and it can
// go "offline": every request's connection is then dropped, as with no network at all.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
};

export async function startSiteServer(root) {
    let folder = root, offline = false;
    const requests = [];
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, "http://127.0.0.1");
        requests.push({ path: url.pathname + url.search, offline });
        if (offline) {
            req.socket.destroy();
            return;
        }
        const name = url.pathname.endsWith("/") ? url.pathname + "index.html" : url.pathname;
        const file = path.resolve(folder, "." + decodeURIComponent(name));
        if (!file.startsWith(path.resolve(folder) + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.readFile(file, (err, data) => {
            if (err) {
                res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
                return;
            }
            res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
            res.end(data);
        });
    });
    await new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", resolve);
    });
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        requests,
        serve: (dir) => {
            folder = dir;
        },
        setOffline: (value) => {
            offline = value;
        },
        close: () => new Promise((resolve) => {
            server.closeAllConnections?.();
            server.close(resolve);
        }),
    };
}
