// A static server for the offline web app's tests: one address for the whole test (a service
// worker belongs to its origin), the folder it serves can be switched (a new deploy), and it can
// go "offline": every request's connection is then dropped, as with no network at all.
import http from "node:http";

import { serveFile } from "./server.mjs";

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
        serveFile(res, folder, url.pathname.endsWith("/") ? url.pathname + "index.html" : url.pathname);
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
